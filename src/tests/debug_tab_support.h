#pragma once
// Fixture of the debug tab tests: the test game with debug mode on, the debug font and a
// window root "debugui_root" over the whole user-interface root, as the debug window makes it.

#include <panelkit/ListBox.h>
#include <tovanui/ImageBox.h>
#include <tovanui/Label.h>
#include <tovanui/TextImageButton.h>

#include "debug/DebugServices.h"
#include "debug/DebugTab.h"
#include "game_support.h"

class DebugTabTest : public GameTest
{
protected:
	void SetUp() override
	{
		GameTest::SetUp();
		this->beforeDebugFont();
		this->ui->debug = true;
		DebugUI::createDebugFont();
		this->windowRoot = new tovanui::ImageBox("debugui_root");
		this->windowRoot->setRect(0.0f, 0.0f, 800.0f, 600.0f);
		this->uiChapter->registerObjects(this->windowRoot);
		this->windowRoot->setImageByName("0x00000060");
		this->windowRoot->setZOrder(10000);
		this->ui->root->addChild(this->windowRoot);
	}

	void TearDown() override
	{
		for (DebugTab* tab : this->tabs)
		{
			tab->deactivate();
			delete tab;
		}
		this->tabs.clear();
		GameTest::TearDown();
	}

	// Picture tests put a real render system in place here, before any font texture exists.
	virtual void beforeDebugFont() { }

	// The tab with its button in the window root, as the window's tab row makes it.
	template <class T> T* make()
	{
		T* tab = new T();
		this->tabs.push_back(tab);
		tab->createButton(5.0f + 110.0f * (float)(this->tabs.size() - 1), 5.0f, 35.0f, this->windowRoot);
		return tab;
	}

	tovanui::Dataset* dataset() const { return this->uiChapter; }
	template <class T> T* object(const qstr& name) const { return this->uiChapter->getObject<T>(name); }
	bool has(const qstr& name) const { return this->uiChapter->tryGetObject(name) != nullptr; }

	tovanui::ImageBox* windowRoot = nullptr;
	std::vector<DebugTab*> tabs;
};
