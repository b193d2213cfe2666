// The debug window: a dimmed layer over the whole screen at a pixel-independent size, with
// the tab row at the top and the shown tab's content below.
#include "debug/DebugUI.h"

#include <tovan/Window.h>
#include <tovan/tovanMain.h>
#include <tovanui/Container.h>
#include <tovanui/Dataset.h>
#include <tovanui/ImageBox.h>

#include "debug/DebugTab.h"
#include "debug/DebugUI_Console.h"
#include "ui/CodeObjects.h"
#include "ui/UI.h"

namespace
{
	const char* const windowName = "debugui_root";
}

bool DebugUI::isVisible() const
{
	// A window faded to alpha 0 counts as hidden even while its objects still exist.
	return (this->root != nullptr && this->root->isVisible() && this->root->getAlpha() > 0);
}

void DebugUI::show()
{
	if (DebugUI_Console::isShown())
	{
		// Only one of the window and the console is open at a time.
		this->console->hide();
	}
	this->createWindow();
	DebugTab* tab = this->getCurrentTab();
	if (tab != nullptr)
	{
		this->activateTab(tab);
	}
}

void DebugUI::createWindow()
{
	UI* ui = UI::instance;
	tovanui::Dataset* dataset = (ui != nullptr ? ui->getDataset() : nullptr);
	tovanui::Container* uiRoot = (ui != nullptr ? ui->getRootObject() : nullptr);
	// Does nothing when an object of this name already exists, so a repeated show only reactivates
	// the tab.
	if (dataset == nullptr || uiRoot == nullptr || dataset->tryGetObject(windowName) != nullptr)
	{
		return;
	}
	DebugUI::createDebugFont();
	tovanui::ImageBox* window = UIObjects::create<tovanui::ImageBox>(dataset, windowName, 0.0f, 0.0f, 1.0f, 1.0f);
	window->setImageByName("0x00000060");
	window->setZOrder(10000);
	window->setCenter(vekta::Vector2(0.0f, 0.0f));
	UIObjects::anchorAllSides(window);
	uiRoot->addChild(window);
	this->root = window;
	// The window is laid out before the line is added, so the line gets the window's width in
	// scaled units.
	this->updateLayout();

	// The separator under the tab row, whose buttons span y 5 to 40.
	tovanui::ImageBox* line = UIObjects::create<tovanui::ImageBox>(dataset, "debugui_line", 0.0f, 44.0f, window->getWidth(), 3.0f);
	line->setImageByName("0xFFCC00A0");
	line->setAnchorLeft(true);
	line->setAnchorRight(true);
	line->setAnchorTop(true);
	line->setAnchorBottom(false);
	window->addChild(line);
	this->createTabButtons();
}

void DebugUI::updateLayout()
{
	UI* ui = UI::instance;
	tovanui::Container* uiRoot = (ui != nullptr ? ui->getRootObject() : nullptr);
	// Layout is skipped while the program window has no focus.
	if (this->root == nullptr || uiRoot == nullptr || (tovan::window != nullptr && !tovan::window->isFocused()))
	{
		return;
	}
	vekta::Vector2 scale = DebugTab::getScale();
	// The window fills the screen in scaled units: a 1920 by 1080 root at scale 2 gives 960 by
	// 540.
	vekta::Vector2 size(uiRoot->getWidth() / scale.x, uiRoot->getHeight() / scale.y);
	// An unchanged size and scale mean no rebuild, so calling this every frame from updateTabs
	// costs little.
	if (this->root->getScale() == scale && this->root->getSize() == size)
	{
		return;
	}
	DebugTab* active = this->getActiveTab();
	this->root->setSize(size);
	this->root->setScale(scale);
	if (active != nullptr)
	{
		this->rebuildTab(active);
	}
}

void DebugUI::hide()
{
	if (!this->isVisible())
	{
		return;
	}
	// The current tab is remembered so the next show reopens it.
	this->lastTab = this->getCurrentTab();
	this->deactivateTab(this->lastTab);
	tovanui::ImageBox* window = this->root;
	// root is cleared before the objects are destroyed; from here on, isVisible and getWindow
	// report the window as closed.
	this->root = nullptr;
	UI::instance->getDataset()->destroyObjects(window);
	// The tabs' buttons went with the window, so every tab drops its pointer.
	this->forgetTabButtons();
}
