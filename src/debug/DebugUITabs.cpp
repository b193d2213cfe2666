// The window's tabs: the tab row, switching between tabs and their frame updates.
#include "debug/DebugUI.h"

#include <tovanui/EventArgs.h>
#include <tovanui/MemberCallbackEvent.h>
#include <tovanui/TextImageButton.h>

#include "debug/DebugTab.h"

DebugTab* DebugUI::getActiveTab() const
{
	for (DebugTab* tab : this->tabs)
	{
		if (tab->isActive())
		{
			return tab;
		}
	}
	return nullptr;
}

DebugTab* DebugUI::getCurrentTab() const
{
	// Tries the shown tab, then the one open when the window last closed, then tabs[1], which the
	// DebugUI constructor fills with the Scene tab. It uses tabs[0] only when there is a single
	// tab, and returns null when there are none.
	DebugTab* tab = this->getActiveTab();
	if (tab == nullptr)
	{
		tab = this->lastTab;
	}
	if (tab == nullptr && this->tabs.size() > 1)
	{
		tab = this->tabs[1];
	}
	if (tab == nullptr && !this->tabs.empty())
	{
		tab = this->tabs[0];
	}
	return tab;
}

void DebugUI::activateTab(DebugTab* tab)
{
	// Other tabs are deactivated before the new one activates, so at most one is active; a null
	// tab just closes them all.
	for (DebugTab* other : this->tabs)
	{
		if (other != tab && other->isActive())
		{
			other->deactivate();
		}
	}
	if (tab != nullptr && !tab->isActive())
	{
		tab->activate();
	}
}

void DebugUI::deactivateTab(DebugTab* tab)
{
	if (tab != nullptr)
	{
		tab->deactivate();
	}
}

void DebugUI::rebuildTab(DebugTab* tab)
{
	// Deactivating and activating again rebuilds the tab's content at the new window size.
	tab->deactivate();
	tab->activate();
}

void DebugUI::createTabButtons()
{
	float x = 5.0f;
	for (DebugTab* tab : this->tabs)
	{
		tovanui::TextImageButton* button = tab->createButton(x, 5.0f, 35.0f, this->root);
		if (button == nullptr)
		{
			continue;
		}
		// Buttons sit 5 units apart: a first button 80 wide at x 5 puts the next one at x 90. A
		// tab without a button takes no space.
		x += button->getWidth() + 5.0f;
		button->registerEvent(tovanui::Event::Click, new tovanui::MemberCallbackEvent<DebugUI>(this, &DebugUI::onTabButtonClick));
	}
}

void DebugUI::forgetTabButtons()
{
	for (DebugTab* tab : this->tabs)
	{
		tab->forgetButton();
	}
}

void DebugUI::onTabButtonClick(tovanui::EventArgs* args)
{
	for (DebugTab* tab : this->tabs)
	{
		// The clicked object is matched against each tab's button pointer; a click on anything
		// else does nothing.
		if (args != nullptr && tab->getButton() != nullptr && (tovanui::BaseObject*)tab->getButton() == args->object)
		{
			this->activateTab(tab);
			return;
		}
	}
}

void DebugUI::updateTabs(float timeDelta)
{
	DebugTab* shown = nullptr;
	if (this->isVisible())
	{
		shown = this->getCurrentTab();
		if (shown != nullptr)
		{
			shown->update(timeDelta);
		}
		this->updateLayout();
	}
	// Every tab except the shown one gets inactiveUpdate, which means all of them while the window
	// is hidden.
	for (DebugTab* tab : this->tabs)
	{
		if (tab != shown)
		{
			tab->inactiveUpdate(timeDelta);
		}
	}
}

void DebugUI::deleteTabs()
{
	for (DebugTab* tab : this->tabs)
	{
		delete tab;
	}
	this->tabs.clear();
}
