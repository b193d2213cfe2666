// The window's tabs: the tab row, switching between tabs and their frame updates.
#include "debug/DebugUI.h"

DebugTab* DebugUI::getActiveTab() const { return nullptr; }
DebugTab* DebugUI::getCurrentTab() const { return this->lastTab; }
void DebugUI::activateTab(DebugTab*) { }
void DebugUI::deactivateTab(DebugTab*) { }
void DebugUI::rebuildTab(DebugTab*) { }
void DebugUI::createTabButtons() { }
void DebugUI::forgetTabButtons() { }
void DebugUI::deleteTabs() { }
void DebugUI::onTabButtonClick(tovanui::EventArgs*) { }

void DebugUI::updateTabs(float)
{
	if (this->isVisible())
	{
		this->updateLayout();
	}
}
