// An item dragged out of the inventory pane into a running scene: released on a hotspot
// whose handler table allows items, the hotspot takes it; elsewhere the failed use is told.

#include <string>
#include <vector>

#include <tovanui/tovanuiMain.h>

#include "action_map_support.h"
#include "game_support.h"
#include "objects/InventoryPane.h"
#include "ui_support.h"

class InventoryPaneDropTest : public GameTest
{
protected:
	// The pointer input reads the cursor from the window.
	gametest::Window cursorWindow;
	InventoryPane* pane = nullptr;
	ActionMapObject* hotspots = nullptr;

	void SetUp() override
	{
		GameTest::SetUp();
		tovan::window = &this->cursorWindow;
		Session::cfg["target"] = "pc";
		VariableDictionary::create("items", "", true);
		this->uiChapter->registerImage(new uitest::FillImage("items/key", tovan::Color("C0A000")));
		this->writeFile("data/chapters/intro/action_maps/hall.amp", amptest::encode(amptest::sceneWidth, amptest::sceneHeight, amptest::sceneRegions()));
		this->switchTo("intro.hall");
		ASSERT_EQ(this->active(), "intro.hall");
		ASSERT_NO_THROW(LuaInterface::execute(LuaInterface::luaState,
			"_FF0000 = { function() note('red') end }\n"
			"_00FF00 = { function() note('green') return true end, allow_items = 1 }\n", "intro.hall"));
		this->run("function ui.OnUseItemFail(name) note('fail:' .. name) end");
		// The hotspots at (100, 50), twice the map's size.
		this->hotspots = new ActionMapObject("hotspots");
		this->hotspots->setRect(100.0f, 50.0f, 2.0f * amptest::sceneWidth, 2.0f * amptest::sceneHeight);
		this->hotspots->setCenter(vekta::Vector2(0.0f, 0.0f));
		Session::activeScene->attachObject(this->hotspots);
		this->hotspots->setProperty("file", "hall");
		this->pane = new InventoryPane("inventory");
		this->pane->setRect(100.0f, 480.0f, 300.0f, 100.0f);
		this->uiChapter->registerObjects(this->pane);
		this->ui->root->addChild(this->pane);
		Inventory::addItem("key");
		gametest::journal().clear();
	}

	void TearDown() override
	{
		UI::instance->selectItem("");
		ActionMapObject::pressedColor = 0;
		GameTest::TearDown();
	}

	// The middle of a map pixel of the hotspots.
	vekta::Vector2 at(int x, int y) { return this->hotspots->getDerivedPoint(vekta::Vector2(2.0f * x + 1.0f, 2.0f * y + 1.0f)); }

	void moveTo(const vekta::Vector2& point)
	{
		this->cursorWindow.pointAt(point);
		tovanui::setCursorPosition(point);
		for (const auto& entry : tovanui::getDatasets())
		{
			entry.second->clearChildUnderCursor();
		}
	}

	void step(int frames = 1)
	{
		for (int i = 0; i < frames; ++i)
		{
			tovanui::processEvents();
			this->frame(0.02f);
		}
	}

	// Drags the key from its slot to the point and lets go there.
	void dragKeyTo(const vekta::Vector2& point)
	{
		vekta::Vector2 slot(150.0f, 530.0f);
		this->moveTo(slot);
		this->ui->onPointerPressed(slot, 1);
		this->step(20);
		ASSERT_EQ(this->ui->getSelectedItem(), "key");
		this->moveTo(point);
		this->step(2);
		this->ui->onPointerReleased(point, 1);
		this->step(3);
	}

	std::vector<std::string> lines()
	{
		std::vector<std::string> result;
		for (const std::string& line : gametest::journal())
		{
			if (line.rfind("lua:", 0) == 0)
			{
				result.push_back(line);
			}
		}
		gametest::journal().clear();
		return result;
	}
};

TEST_F(InventoryPaneDropTest, AHotspotThatAllowsItemsTakesTheDraggedItem)
{
	// Green allows items; its handler keeps the item selected by answering true.
	this->dragKeyTo(this->at(14, 10));
	EXPECT_EQ(this->lines(), std::vector<std::string>({ "lua:green" }));
	EXPECT_EQ(this->ui->getSelectedItem(), "key");
	this->ui->selectItem("");
	// Red does not: the use fails and the item is put down.
	this->dragKeyTo(this->at(3, 2));
	EXPECT_EQ(this->lines(), std::vector<std::string>({ "lua:fail:key" }));
	EXPECT_EQ(this->ui->getSelectedItem(), "");
}
