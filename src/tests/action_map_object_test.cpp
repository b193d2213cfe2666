// Hotspot objects over a running scene: clicks on regions of the scene's action map become
// calls of the scene script's colour-named handler tables, queued behind the click event.

#include <string>
#include <vector>

#include <tovanui/CallbackEvent.h>
#include <tovanui/Container.h>
#include <tovanui/ImageBox.h>
#include <tovanui/Label.h>

#include "LogCapture.h"
#include "action_map_support.h"
#include "debug/DebugServices.h"
#include "game_support.h"
#include "ui_support.h"

namespace
{
	// The C++ click handler writes "click" to the journal, so the tests can see it land before or
	// after the Lua handler's "lua:" lines.
	void noteClick(tovanui::EventArgs*)
	{
		gametest::journal().push_back("click");
	}

	void noteDoubleClick(tovanui::EventArgs*)
	{
		gametest::journal().push_back("double");
	}

	// Set by a test before the action runs and nulled by destroyHotspot. A null afterwards shows
	// that the Lua call happened.
	ActionMapObject* destroyTarget = nullptr;

	// Registered as a Lua function. It destroys the target through the target's own dataset, from
	// inside a running hotspot action.
	int destroyHotspot(lua_State*)
	{
		destroyTarget->getDataset()->destroyObjects(destroyTarget);
		destroyTarget = nullptr;
		return 0;
	}

	// Map pixels of the test map (amptest::sceneRegions): red alone, red over green, green
	// alone, blue, the hole in red and a blue-less checker square (only black: no region).
	struct Pixel
	{
		int x;
		int y;
	};
	// The map pixels that at() turns into GUI points, each in the middle of the 2 x 2 block the
	// pixel covers on the object.
	const Pixel red = { 3, 2 };
	const Pixel redOverGreen = { 10, 6 };
	const Pixel green = { 14, 10 };
	const Pixel blue = { 16, 2 };
	const Pixel hole = { 5, 3 };
	const Pixel blackOnly = { 17, 2 };
}

class ActionMapObjectTest : public GameTest
{
protected:
	void SetUp() override
	{
		GameTest::SetUp();
		// The press colour is static and the selected item is global, so one test could leave
		// either set for the next; both are reset here and again in TearDown.
		ActionMapObject::pressedColor = 0;
		UI::instance->selectItem("");
		// The map is written before the scene is entered, so that the scene's chapter reads this
		// map as hall.amp.
		this->writeFile("data/chapters/intro/action_maps/hall.amp", amptest::encode(amptest::sceneWidth, amptest::sceneHeight, amptest::sceneRegions()));
		this->switchTo("intro.hall");
		ASSERT_EQ(this->active(), "intro.hall");
		// Each global table is named by a region's colour as _RRGGBB. Its first element is the
		// handler a click on that region runs.
		this->inScene(
			"_FF0000 = { function() note('red') end }\n"
			"_00FF00 = { function() note('green') end }\n"
			"_0000FF = { function() note('blue') end }\n");
		// selectItem and OnUseItemFail are replaced so that they only note their argument. That
		// lets the item-use tests see which of the two the generated Lua calls, and with what.
		LuaInterface::execute(LuaInterface::luaState,
			"ui = ui or {}\n"
			"function ui.selectItem(name) note('select:' .. name) end\n"
			"function ui.OnUseItemFail(name) note('fail:' .. name) end\n");
		this->hotspots = this->make("hotspots", "hall");
		// Set-up's own notes are dropped, so each test checks only its own lines.
		gametest::journal().clear();
	}

	void TearDown() override
	{
		UI::instance->selectItem("");
		ActionMapObject::pressedColor = 0;
		GameTest::TearDown();
	}

	void inScene(const std::string& code)
	{
		// The code runs in the environment named "intro.hall". This test expects a hotspot action
		// with no environment of its own to look its tables up there.
		ASSERT_NO_THROW(LuaInterface::execute(LuaInterface::luaState, code, "intro.hall")) << code;
	}

	// At (100, 50) in the scene, twice the map's size, with the click noted.
	ActionMapObject* make(const char* name, const char* file)
	{
		ActionMapObject* object = new ActionMapObject(name);
		// The object is twice the map's size, so each map pixel covers 2 x 2 GUI units. With the
		// pivot at (0, 0), the rectangle starts at (100, 50).
		object->setRect(100.0f, 50.0f, 2.0f * amptest::sceneWidth, 2.0f * amptest::sceneHeight);
		object->setCenter(vekta::Vector2(0.0f, 0.0f));
		Session::activeScene->attachObject(object);
		if (file != nullptr)
		{
			object->setProperty("file", file);
		}
		object->registerEvent(tovanui::Event::Click, new tovanui::CallbackEvent(&noteClick));
		return object;
	}

	// The GUI point in the middle of a map pixel of the object.
	vekta::Vector2 at(Pixel pixel, ActionMapObject* object = nullptr)
	{
		object = (object != nullptr ? object : this->hotspots);
		// Pixel (3, 2) becomes local (7, 5): the middle of the block from 6 to 8 across and 4 to 6
		// down. getDerivedPoint then carries it to the GUI.
		return object->getDerivedPoint(vekta::Vector2(2.0f * pixel.x + 1.0f, 2.0f * pixel.y + 1.0f));
	}

	void moveTo(const vekta::Vector2& point)
	{
		// Each dataset's cached child under the cursor is cleared. The next dispatch then searches
		// at the new point instead of the old hit.
		tovanui::setCursorPosition(point);
		for (const auto& entry : tovanui::getDatasets())
		{
			entry.second->clearChildUnderCursor();
		}
	}

	bool press(Pixel pixel)
	{
		this->moveTo(this->at(pixel));
		// The pointer is marked down before the press is dispatched. release clears it only after
		// its own dispatch.
		this->ui->primaryPointerDown = true;
		return this->ui->root->dispatchMouseDown(1);
	}

	bool release(Pixel pixel)
	{
		this->moveTo(this->at(pixel));
		bool handled = this->ui->root->dispatchMouseUp(1);
		this->ui->primaryPointerDown = false;
		return handled;
	}

	// A press and release, then a frame of the given length that runs what they queued.
	bool click(Pixel pixel, float seconds = 0.1f)
	{
		this->press(pixel);
		bool handled = this->release(pixel);
		this->step(seconds);
		return handled;
	}

	// A frame as the user-interface object runs it: the queued events first.
	void step(float seconds = 0.1f)
	{
		tovanui::processEvents();
		this->frame(seconds);
	}

	std::vector<std::string> takeJournal()
	{
		std::vector<std::string> lines = gametest::journal();
		gametest::journal().clear();
		return lines;
	}

	std::string errorText()
	{
		// The text of the error screen's label in the interface's chapter, where a failed action's
		// message shows.
		return this->uiChapter->getObject<tovanui::Label>("kelm_ui_error_bg/label")->getText();
	}

	ActionMapObject* hotspots = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(ActionMapObjectTest, AClickQueuesTheClickThenTheHandlerOfTheRegionUnderThePointer)
{
	const struct { const char* what; Pixel pixel; bool handled; Lines expected; } cases[] =
	{
		{ "red", red, true, { "click", "lua:red" } },
		{ "overlap: the earlier region", redOverGreen, true, { "click", "lua:red" } },
		{ "green", green, true, { "click", "lua:green" } },
		{ "blue", blue, true, { "click", "lua:blue" } },
		{ "the hole in red", hole, false, { } },
		{ "only the black region", blackOnly, false, { } },
	};
	for (const auto& c : cases)
	{
		// A one-second frame after each click keeps two cases on the same region from falling
		// within the half-second double-click window.
		EXPECT_EQ(this->click(c.pixel, 1.0f), c.handled) << c.what;
		EXPECT_EQ(this->takeJournal(), c.expected) << c.what;
		// Outside every region the pointer reaches what lies below.
		bool found = (this->ui->root->getChildUnderPoint(this->at(c.pixel)) == this->hotspots);
		EXPECT_EQ(found, c.handled) << c.what;
	}
}

TEST_F(ActionMapObjectTest, APressCountsOnlyOnTheRegionWhereItBegan)
{
	// Press on red, release on green: nothing.
	EXPECT_TRUE(this->press(red));
	// Both dispatches report handled, yet the journal stays empty: the release lands on a region
	// other than the pressed one.
	EXPECT_TRUE(this->release(green));
	this->step();
	EXPECT_EQ(this->takeJournal(), Lines());
	// While held, the colour query answers 0 for other regions; the raw colour still answers.
	this->press(red);
	// The query takes the GUI point as "x,y" and answers the colour as RRGGBBAA hex.
	EXPECT_EQ(std::string(this->hotspots->getProperty(qsprintf("color:%f,%f", this->at(green).x, this->at(green).y))), "00000000");
	EXPECT_EQ(std::string(this->hotspots->getProperty(qsprintf("raw_color:%f,%f", this->at(green).x, this->at(green).y))), "00FF00FF");
	EXPECT_EQ(std::string(this->hotspots->getProperty(qsprintf("color:%f,%f", this->at(red).x, this->at(red).y))), "FF0000FF");
	this->release(red);
	// The one-second frame lets the press expire, and takeJournal throws away the click's own
	// lines.
	this->step(1.0f);
	this->takeJournal();
	// The first frame after the release forgets the press.
	EXPECT_EQ(ActionMapObject::pressedColor, 0u);

	// With an item selected the release on another region uses the item there.
	this->inScene("_00FF00 = { function() note('green') return true end, allow_items = 1 }");
	UI::instance->selectItem("key");
	this->press(red);
	this->release(green);
	this->step(1.0f);
	EXPECT_EQ(this->takeJournal(), Lines({ "click", "lua:green", "lua:select:key" }));
	UI::instance->selectItem("");

	// A press outside every region, released on red, is a click on red.
	EXPECT_FALSE(this->press(hole));
	// The press outside every region reports unhandled; the release on red is handled and runs
	// red's handler.
	EXPECT_TRUE(this->release(red));
	this->step();
	EXPECT_EQ(this->takeJournal(), Lines({ "click", "lua:red" }));
}

TEST_F(ActionMapObjectTest, DoubleClicksWithinHalfASecondTriggerTheRegionsDoubleClickEvent)
{
	const struct { const char* what; bool withEvent; float gap; Lines expected; } cases[] =
	{
		{ "no double-click event: both run", false, 0.2f, { "click", "lua:red", "click", "lua:red", "click", "lua:red" } },
		{ "with the event", true, 0.2f, { "click", "lua:red", "click", "double", "click", "lua:red" } },
		{ "too slow", true, 0.6f, { "click", "lua:red", "click", "lua:red", "click", "lua:red" } },
	};
	for (const auto& c : cases)
	{
		// Each case first drops the previous case's double-click event.
		this->hotspots->unregisterEvent("DoubleClick_FF0000");
		if (c.withEvent)
		{
			this->hotspots->registerEvent("DoubleClick_FF0000", new tovanui::CallbackEvent(&noteDoubleClick));
		}
		for (int i = 0; i < 3; ++i)
		{
			// Three clicks 0.2 s apart. With the event, the second click becomes the double click
			// and the third begins a new pair, so red's handler runs for clicks one and three.
			this->click(red, c.gap);
		}
		EXPECT_EQ(this->takeJournal(), c.expected) << c.what;
		// Another region in between is no double click.
		this->step(1.0f);
	}
	// Red, green, red at 0.1 s apart: all three handlers run, none as a double click.
	this->click(red);
	this->click(green);
	this->click(red);
	EXPECT_EQ(this->takeJournal(), Lines({ "click", "lua:red", "click", "lua:green", "click", "lua:red" }));
}

TEST_F(ActionMapObjectTest, ItemUseRunsTheHandlerOnlyWhereTheTableAllowsItems)
{
	// Quotes in the name are just characters.
	const std::string item = "it's \"odd\"";
	// The handler's answer decides the selection: true re-selects the item, anything else selects
	// "". Without allow_items = 1, or without the table, the selection goes and OnUseItemFail
	// hears the item's name.
	const struct { const char* what; const char* handler; Lines expected; } cases[] =
	{
		{ "allowed, keeps the item", "_FF0000 = { function() note('red') return true end, allow_items = 1 }", { "click", "lua:red", "lua:select:" + item } },
		{ "allowed, lets it go", "_FF0000 = { function() note('red') end, allow_items = 1 }", { "click", "lua:red", "lua:select:" } },
		{ "not allowed", "_FF0000 = { function() note('red') end }", { "click", "lua:select:", "lua:fail:" + item } },
		{ "allow_items 0", "_FF0000 = { function() note('red') end, allow_items = 0 }", { "click", "lua:select:", "lua:fail:" + item } },
		{ "no handler table", "_FF0000 = nil", { "click", "lua:select:", "lua:fail:" + item } },
	};
	UI::instance->selectItem(item);
	for (const auto& c : cases)
	{
		this->inScene(c.handler);
		this->click(red, 1.0f);
		EXPECT_EQ(this->takeJournal(), c.expected) << c.what;
		// The quotes in the name reach the generated Lua without breaking it, so no error screen
		// appears.
		EXPECT_FALSE(this->ui->isErrorScreenShown()) << c.what;
	}
	// A name that reads as false is no item.
	this->inScene("_FF0000 = { function() note('red') end }");
	UI::instance->selectItem("0");
	// With "0" the plain handler runs alone: no select and no fail call follow.
	this->click(red, 1.0f);
	EXPECT_EQ(this->takeJournal(), Lines({ "click", "lua:red" }));
}

TEST(ActionMapObjectTextTest, GeneratedLuaTexts)
{
	// The nil check lets a region whose table is missing be clicked with no script error.
	EXPECT_EQ(std::string(ActionMapObject::makeClickText("_FF0000")), "if _FF0000 ~= nil then _FF0000[1]() end");
	// Items become double-quoted Lua literals. An apostrophe stays as it is, while a quote, a
	// backslash and a newline are escaped: a"b\c, newline, d becomes "a\"b\\c\nd".
	const struct { const char* item; const char* literal; } cases[] =
	{
		{ "key", "\"key\"" },
		{ "it's", "\"it's\"" },
		{ "a\"b\\c\nd", "\"a\\\"b\\\\c\\nd\"" },
	};
	for (const auto& c : cases)
	{
		std::string expected = std::string("if _00FF00 ~= nil and _00FF00['allow_items'] == 1 then\n") +
			"ret=_00FF00[1]()\n\t\t\tif ret ~= true then \t\t\tui.selectItem('') \t\t\telse \t\t\tui.selectItem(" + c.literal +
			") \t\t\tend\n\t\t\telse \t\t\tui.selectItem('') \t\t\tif ui.OnUseItemFail ~= nil then ui.OnUseItemFail(" + c.literal +
			") end \t\t\tend";
		EXPECT_EQ(std::string(ActionMapObject::makeItemUseText("_00FF00", c.item)), expected) << c.item;
	}
}

TEST_F(ActionMapObjectTest, ActionsRunInTheObjectsEnvironmentOrTheActiveScene)
{
	// The __index on _G lets the custom handler still reach the global note function.
	LuaInterface::execute(LuaInterface::luaState, "custom = setmetatable({ _FF0000 = { function() note('custom red') end } }, { __index = _G })");
	this->hotspots->setProperty("environment", "custom");
	this->click(red, 1.0f);
	EXPECT_EQ(this->takeJournal(), Lines({ "click", "lua:custom red" }));
	// An empty environment sends the action back to the active scene's table.
	this->hotspots->setProperty("environment", "");
	this->click(red, 1.0f);
	EXPECT_EQ(this->takeJournal(), Lines({ "click", "lua:red" }));

	// A failing action shows the error screen naming the environment.
	LuaInterface::execute(LuaInterface::luaState, "custom._FF0000 = { function() error('broken hotspot') end }");
	this->hotspots->setProperty("environment", "custom");
	{
		// The capture is limited to this block, so it holds only this click's log.
		kelmtest::LogCapture log;
		this->click(red, 1.0f);
		EXPECT_TRUE(log.contains("scripting error: "));
	}
	ASSERT_TRUE(this->ui->isErrorScreenShown());
	EXPECT_NE(this->errorText().find("Error while executing ActionMap action in namespace 'custom':"), std::string::npos) << this->errorText();
	EXPECT_NE(this->errorText().find("broken hotspot"), std::string::npos) << this->errorText();
	// The error screen is hidden, so that later steps see no leftover error.
	this->ui->hideScriptingError(nullptr);
}

TEST_F(ActionMapObjectTest, AnObjectDestroyedBeforeItsActionRunsNeverRunsIt)
{
	this->press(red);
	this->release(red);
	// The action is already queued by the release, and the object goes before the frame that would
	// run it; the frame then runs nothing.
	Session::activeScene->getChapter()->destroyObjects(this->hotspots);
	this->hotspots = nullptr;
	this->step();
	EXPECT_EQ(this->takeJournal(), Lines());

	// An action that destroys its own object and then fails still reports the failure.
	this->hotspots = this->make("hotspots2", "hall");
	this->hotspots->setProperty("environment", "custom");
	// The action below destroys its own object through destroyHotspot and then raises an error.
	LuaInterface::registerFunction(LuaInterface::luaState, &destroyHotspot, "destroyHotspot");
	LuaInterface::execute(LuaInterface::luaState, "custom = setmetatable({ _FF0000 = { function() destroyHotspot() error('gone') end } }, { __index = _G })");
	destroyTarget = this->hotspots;
	this->click(red);
	// destroyTarget being null proves the action ran before it failed.
	EXPECT_EQ(destroyTarget, nullptr);
	EXPECT_EQ(Session::activeScene->getChapter()->tryGetObject("hotspots2"), nullptr);
	// The error still names the namespace, although the object that owned it is gone.
	ASSERT_TRUE(this->ui->isErrorScreenShown());
	EXPECT_NE(this->errorText().find("namespace 'custom'"), std::string::npos) << this->errorText();
	this->ui->hideScriptingError(nullptr);
}

TEST_F(ActionMapObjectTest, AClonesActionsAreItsOwn)
{
	this->hotspots->setProperty("color", "00FF00");
	this->hotspots->setProperty("shape", "ellipse");
	this->hotspots->setProperty("environment", "custom");
	// file, color and shape go with the copy; environment does not, so the copy's action looks in
	// the active scene.
	std::unique_ptr<ActionMapObject> copy(this->hotspots->clone());
	EXPECT_EQ(std::string(copy->getProperty("file")), "hall");
	EXPECT_EQ(std::string(copy->getProperty("color")), "00FF00");
	EXPECT_EQ(std::string(copy->getProperty("shape")), "ellipse");
	EXPECT_EQ(std::string(copy->getProperty("environment")), "");
	// The original goes; the copy's action must not reach it.
	Session::activeScene->getChapter()->destroyObjects(this->hotspots);
	this->hotspots = copy.release();
	Session::activeScene->attachObject(this->hotspots);
	this->click(red);
	EXPECT_EQ(this->takeJournal(), Lines({ "click", "lua:red" }));
}

TEST_F(ActionMapObjectTest, PropertiesWithAMap)
{
	vekta::Vector2 point = this->at(green);
	const struct { std::string name; const char* value; } reads[] =
	{
		{ qsprintf("color:%f,%f", point.x, point.y), "00FF00FF" },
		{ qsprintf("raw_color:%f,%f", point.x, point.y), "00FF00FF" },
		{ "color:0,0", "00000000" },
		{ "color_rect:FF0000", "2,1,10,7" },
		{ "color_rect:0x0000FF", "15,0,5,3" },
		{ "color_rect:123456", "0,0,0,0" },
		// The own colour 000000 is the black region's.
		{ "color_rect", "0,0,20,12" },
		{ "colors", "FF0000,00FF00,000000,0000FF" },
		{ "center:00FF00", "13,8" },
		{ "file", "hall" },
		{ "shape", "none" },
		{ "color", "000000" },
		{ "select_mode", "0" },
		{ "environment", "" },
	};
	for (const auto& c : reads)
	{
		EXPECT_EQ(std::string(this->hotspots->getProperty(c.name)), c.value) << c.name;
	}
	// The object's own colour picks the rectangle that bare "color_rect" answers: here blue's, the
	// same as color_rect:0000FF above.
	this->hotspots->setProperty("color", "0000FF");
	EXPECT_EQ(std::string(this->hotspots->getProperty("color_rect")), "15,0,5,3");

	// Centres move in the map; a value that is not "X,Y" is refused.
	EXPECT_TRUE(this->hotspots->setProperty("center:00FF00", "3,4"));
	EXPECT_EQ(std::string(this->hotspots->getProperty("center:00FF00")), "3,4");
	// A value without exactly two comma-separated parts throws a quarn::exception quoting that
	// value.
	for (const char* bad : { "3", "1,2,3", "" })
	{
		try
		{
			this->hotspots->setProperty("center:00FF00", bad);
			ADD_FAILURE() << bad;
		}
		catch (const quarn::exception& e)
		{
			EXPECT_NE(e.getMessage().find(std::string("Error while setting action map object center property, expecting value in format 'X,Y', got: ") + bad), std::string::npos) << e.getMessage();
		}
	}
	try
	{
		this->hotspots->setProperty("shape", "circle");
		ADD_FAILURE() << "circle";
	}
	catch (const quarn::exception& e)
	{
		EXPECT_NE(e.getMessage().find("Unknown ActionMapObject shape: circle"), std::string::npos) << e.getMessage();
	}
	EXPECT_THROW(this->hotspots->setProperty("color", "red"), quarn::exception);
	// A file that cannot be loaded throws and leaves the previous map in place.
	EXPECT_THROW(this->hotspots->setProperty("file", "nowhere"), quarn::exception);
	EXPECT_EQ(std::string(this->hotspots->getProperty("file")), "hall");

	// An empty file removes the map: the object's own colour and size answer.
	this->hotspots->setProperty("file", "");
	this->hotspots->setCenter(vekta::Vector2(5.7f, 6.2f));
	EXPECT_EQ(std::string(this->hotspots->getProperty("file")), "");
	EXPECT_EQ(std::string(this->hotspots->getProperty("colors")), "0000FF");
	EXPECT_EQ(std::string(this->hotspots->getProperty("color_rect:FF0000")), "0,0,42,26");
	EXPECT_EQ(std::string(this->hotspots->getProperty("center:FF0000")), "5,6");
	// Setting a centre with no map moves the object's pivot, fractions kept.
	this->hotspots->setProperty("center:FF0000", "1.5,2.5");
	EXPECT_EQ(this->hotspots->getCenter().x, 1.5f);
	EXPECT_EQ(this->hotspots->getCenter().y, 2.5f);
}

TEST_F(ActionMapObjectTest, ShapesWithoutAMapAndFlatObjects)
{
	// make gives 42 x 26, with the pivot at the top-left corner.
	ActionMapObject* shape = this->make("shape", nullptr);
	shape->setProperty("color", "FF8000");
	// A rect holds [0, 42) by [0, 26). The ellipse is centred on (21, 13) with radii 21 and 13.
	// (1, 13) gives (20/21)^2 = 0.91, inside; (1, 1) gives 0.91 + (12/13)^2 = 1.76, outside. Hits
	// answer the colour with alpha FF.
	const struct { const char* shape; float x; float y; uint32_t expected; } cases[] =
	{
		{ "rect", 0.0f, 0.0f, 0xFF8000FF },
		{ "rect", 41.9f, 25.9f, 0xFF8000FF },
		{ "rect", 42.0f, 10.0f, 0 },
		{ "rect", -0.1f, 10.0f, 0 },
		{ "ellipse", 21.0f, 13.0f, 0xFF8000FF },
		{ "ellipse", 1.0f, 1.0f, 0 },
		{ "ellipse", 41.0f, 25.0f, 0 },
		{ "ellipse", 1.0f, 13.0f, 0xFF8000FF },
		{ "none", 21.0f, 13.0f, 0 },
	};
	for (const auto& c : cases)
	{
		shape->setProperty("shape", c.shape);
		EXPECT_EQ(std::string(shape->getProperty("shape")), c.shape);
		vekta::Vector2 point = shape->getDerivedPoint(vekta::Vector2(c.x, c.y));
		EXPECT_EQ(shape->getRegionColorAt(point.x, point.y), c.expected) << c.shape << " " << c.x << "," << c.y;
	}
	// A flat object holds no point, with or without a map.
	for (ActionMapObject* object : { shape, this->hotspots })
	{
		for (const auto& size : { vekta::Vector2(0.0f, 26.0f), vekta::Vector2(42.0f, 0.0f) })
		{
			// A zero width or height leaves no area: both points answer 0.
			object->setSize(size);
			vekta::Vector2 point = object->getDerivedPoint(vekta::Vector2(0.0f, 0.0f));
			EXPECT_EQ(object->getRegionColorAt(point.x, point.y), 0u) << object->getName();
			EXPECT_EQ(object->getRegionColorAt(point.x + 3.0f, point.y + 3.0f), 0u) << object->getName();
		}
	}
}

TEST_F(ActionMapObjectTest, SelectModeMakesTheRegionsTheParentsHitArea)
{
	// The holder covers the same 42 x 26 as the child, so the child's regions decide hits inside
	// it.
	tovanui::Container* holder = new tovanui::Container("holder");
	holder->setRect(100.0f, 50.0f, 42.0f, 26.0f);
	Session::activeScene->attachObject(holder);
	ActionMapObject* child = new ActionMapObject("child");
	child->setRect(0.0f, 0.0f, 42.0f, 26.0f);
	// Select mode before there is a parent takes effect when attached.
	child->setProperty("select_mode", "1");
	// Attaching the child installs the callback on its parent and turns the child's own hit test
	// off, with its children.
	holder->registerChild(child);
	child->setProperty("file", "hall");
	EXPECT_EQ(holder->getPointInsideCallback(), &ActionMapObject::isPointInsideCallback);
	EXPECT_EQ(std::string(child->getProperty("hit_test")), "disabled_recursive");

	const struct { const char* color; Pixel pixel; bool inside; } cases[] =
	{
		{ "FF0000", red, true },
		{ "FF0000", green, false },
		{ "FF0000", hole, false },
		// Alpha must be FF to match a map's answer.
		{ "FF000080", red, false },
		{ "00000000", green, true },
		{ "00000000", blue, true },
		{ "00000000", blackOnly, false },
	};
	for (const auto& c : cases)
	{
		// The colour chooses the region that counts as the parent's area. With 00000000, the cases
		// expect any coloured region to count, and the black-only pixel not to.
		child->setProperty("color", c.color);
		vekta::Vector2 point = this->at(c.pixel, child);
		EXPECT_EQ(holder->isPointInside(point), c.inside) << c.color << " " << c.pixel.x << "," << c.pixel.y;
	}
	// The child itself takes no input in select mode.
	EXPECT_NE(this->ui->root->getChildUnderPoint(this->at(red, child)), child);

	// Leaving select mode removes the parent's callback and turns the child's hit test back on.
	child->setProperty("select_mode", "0");
	EXPECT_EQ(holder->getPointInsideCallback(), nullptr);
	EXPECT_EQ(std::string(child->getProperty("hit_test")), "enabled");

	// Destroying a child in select mode gives the parent its own test back.
	child->setProperty("select_mode", "1");
	Session::activeScene->getChapter()->destroyObjects(child);
	EXPECT_EQ(holder->getPointInsideCallback(), nullptr);

	// A parent without action-map children keeps its rectangle, with a warning.
	kelmtest::LogCapture log;
	// With no action-map child left, the callback falls back to the holder's 42 x 26 rectangle.
	// Local (41, 25) is inside; two units right lies at 43, outside.
	vekta::Vector2 inside = holder->getDerivedPoint(vekta::Vector2(41.0f, 25.0f));
	EXPECT_TRUE(ActionMapObject::isPointInsideCallback(holder, inside.x, inside.y));
	EXPECT_FALSE(ActionMapObject::isPointInsideCallback(holder, inside.x + 2.0f, inside.y));
	EXPECT_TRUE(log.contains("ActionMapObject::isPointInsideCallback - no ActionMapObject found in children of object 'holder'"));
}

TEST_F(ActionMapObjectTest, AMapOfAnotherChapterIsLetGoWhenThatChapterUnloads)
{
	ActionMapObject* overlay = new ActionMapObject("overlay");
	overlay->setRect(0.0f, 0.0f, 21.0f, 13.0f);
	// The overlay lives in the interface's chapter, not the scene's, and names its map as
	// "chapter.map".
	this->uiChapter->registerObjects(overlay);
	overlay->setProperty("file", "intro.hall");
	// Read back, the file property holds the map name without the chapter.
	EXPECT_EQ(std::string(overlay->getProperty("file")), "hall");
	EXPECT_EQ(std::string(overlay->getProperty("raw_color:3,2")), "FF0000FF");
	this->switchTo("forest.glade");
	ASSERT_EQ(this->active(), "forest.glade");
	ASSERT_FALSE(this->chapter("intro")->isLoaded());
	// When intro unloads, the overlay lets its map go: the file reads empty and every colour
	// answers zero.
	EXPECT_EQ(std::string(overlay->getProperty("file")), "");
	EXPECT_EQ(std::string(overlay->getProperty("raw_color:3,2")), "00000000");
	// Back again, the name finds the newly loaded map.
	this->switchTo("intro.hall");
	// The remembered chapter and map name finds the reloaded map again.
	EXPECT_EQ(std::string(overlay->getProperty("raw_color:3,2")), "FF0000FF");
}

TEST_F(ActionMapObjectTest, ABrokenMapFileAnswersNoRegionAndSaysSoOnce)
{
	// The new bytes are written over the map file.
	this->writeFile("data/chapters/intro/action_maps/hall.amp", "ZentakAMPv3 and nothing else");
	// Unloading the unused resources makes the next use read the broken file.
	this->chapter("intro")->unloadUnusedResources();
	kelmtest::LogCapture log;
	EXPECT_FALSE(this->click(red));
	EXPECT_FALSE(this->click(green));
	EXPECT_EQ(this->takeJournal(), Lines());
	// Two clicks on the broken map log its error once.
	EXPECT_EQ(log.count("ActionMapObject 'intro.hotspots': "), 1);
}

namespace
{
	// The overlay as debug mode shows it, over a window: a chapter with one map beside the
	// interface's dataset.
	class ActionMapObjectPicture : public uitest::PictureUITest
	{
	protected:
		void SetUp() override
		{
			uitest::PictureUITest::SetUp();
			// A 64 x 40 map: a disc, a triangle and a bar crossing both.
			std::vector<amptest::Region> regions(3);
			// The disc's test accepts points within 11 pixels (121 = 11^2) of (15, 15). The
			// triangle's accepts x + y >= 65. The bar has no test function.
			regions[0] = { 0xE04040, 4, 4, 27, 27, 15, 15, [](int x, int y) { return (x - 15) * (x - 15) + (y - 15) * (y - 15) <= 121; } };
			regions[1] = { 0x40C040, 30, 6, 59, 35, 45, 25, [](int x, int y) { return x + y >= 65; } };
			regions[2] = { 0x4060E0, 0, 30, 63, 36, 32, 33, nullptr };
			std::string bytes = amptest::encode(64, 40, regions);
			qdir::create(this->folder + "/data/chapters/pics/action_maps");
			qdir::create(this->folder + "/data/chapters/pics/scenes");
			ASSERT_TRUE(quarn::File::writeAtomically(this->folder + "/data/chapters/pics/action_maps/room.amp", bytes.data(), bytes.size()));
			ASSERT_TRUE(quarn::File::writeAtomically(this->folder + "/data/chapters/pics/pics.datadef", "<Dataset/>", 10));
			this->chapter = new Chapter("data/chapters/pics/pics.datadef");
			// Loading would put up the interface's loading screen.
			UI* ui = UI::instance;
			// The interface is restored at once, before anything else uses it.
			UI::instance = nullptr;
			this->chapter->load();
			UI::instance = ui;
			// The viewport is set as the session's, with the root's size.
			this->viewport = new KelmViewportObject("kelm");
			this->viewport->setSize(RootWidth, RootHeight);
			Session::viewport = this->viewport;
			// The debug overlay is turned on, and TearDown turns it off again.
			DebugUI::actionMapOverlay = true;
			// Grey behind, so that black rims show.
			tovanui::ImageBox* backdrop = new tovanui::ImageBox("backdrop");
			backdrop->setRect(0.0f, 0.0f, RootWidth, RootHeight);
			backdrop->setCenter(vekta::Vector2(0.0f, 0.0f));
			this->root->registerChild(backdrop);
			backdrop->setImageByName("0x808080");
		}

		void TearDown() override
		{
			DebugUI::actionMapOverlay = false;
			Session::viewport = nullptr;
			delete this->viewport;
			uitest::PictureUITest::TearDown();
		}

		// A child of parent (the root when null) in the chapter; the pivot in the middle.
		ActionMapObject* add(const char* name, float x, float y, float width, float height, tovanui::Object* parent = nullptr)
		{
			ActionMapObject* object = new ActionMapObject(name);
			object->setRect(x, y, width, height);
			object->setCenter(vekta::Vector2(width / 2.0f, height / 2.0f));
			// The object is registered in the picture's chapter, then attached to its parent.
			// Select mode works on a parent, so select-mode objects get a holder.
			this->chapter->registerObjects(object);
			(parent != nullptr ? parent : this->root)->addChild(object);
			return object;
		}

		tovanui::Object* holder(const char* name)
		{
			// A container as large as the root, registered in the chapter, to act as a select-mode
			// object's parent.
			tovanui::Container* container = new tovanui::Container(name);
			container->setRect(0.0f, 0.0f, RootWidth, RootHeight);
			container->setCenter(vekta::Vector2(0.0f, 0.0f));
			this->chapter->registerObjects(container);
			this->root->addChild(container);
			return container;
		}

		Chapter* chapter = nullptr;
		KelmViewportObject* viewport = nullptr;
	};
}

TEST_F(ActionMapObjectPicture, TheOverlayShowsRegionsShapesAndCentres)
{
	// Maps at five times their size: every region with its centre, then only the triangle
	// in select mode (white inside, a black rim, no centres).
	this->add("all", 20.0f, 20.0f, 320.0f, 200.0f)->setProperty("file", "room");
	ActionMapObject* triangle = this->add("triangle", 380.0f, 20.0f, 320.0f, 200.0f, this->holder("triangle_holder"));
	triangle->setProperty("file", "room");
	triangle->setProperty("color", "40C040");
	triangle->setProperty("select_mode", "1");
	// Without a map: an orange rectangle and a magenta ellipse with their pivots, and a
	// select-mode ellipse in white with a black outline.
	ActionMapObject* box = this->add("box", 20.0f, 260.0f, 200.0f, 120.0f);
	box->setProperty("shape", "rect");
	box->setProperty("color", "FF8000");
	ActionMapObject* ellipse = this->add("ellipse", 260.0f, 260.0f, 200.0f, 120.0f);
	ellipse->setProperty("shape", "ellipse");
	ellipse->setProperty("color", "FF00FF");
	ActionMapObject* chosen = this->add("chosen", 500.0f, 260.0f, 200.0f, 120.0f, this->holder("chosen_holder"));
	chosen->setProperty("shape", "ellipse");
	chosen->setProperty("select_mode", "1");

	std::unique_ptr<tovan::Image> shot = this->drawFrame("action_map_overlay.png");
	ASSERT_NE(shot, nullptr);
	// Four bytes per pixel in rows of the image's width. The alpha is set to 255, since only the
	// colour is compared.
	auto pixel = [&shot](int x, int y) {
		const unsigned char* p = shot->data + ((size_t)y * shot->width + x) * 4;
		return tovan::Color(p[0], p[1], p[2], 255);
	};
	// Half-transparent colours over the grey backdrop.
	auto near = [](tovan::Color c, int r, int g, int b) {
		// A tolerance of 3 per channel allows for rounding when the colours are blended.
		return std::abs(c.r - r) <= 3 && std::abs(c.g - g) <= 3 && std::abs(c.b - b) <= 3;
	};
	// Map pixel (x, y) of each map in the middle of its 5 x 5 block.
	auto left = [&](int x, int y) { return pixel(20 + 5 * x + 2, 20 + 5 * y + 2); };
	auto right = [&](int x, int y) { return pixel(380 + 5 * x + 2, 20 + 5 * y + 2); };
	// The expected values are half of each colour over the 808080 backdrop. The disc's E04040
	// gives (224 + 128) / 2 = 176 and (64 + 128) / 2 = 96. Select-mode white gives 191, and a
	// black rim gives 64.
	const struct { const char* what; tovan::Color seen; int r, g, b; } cases[] =
	{
		{ "the disc", left(10, 10), 176, 96, 96 },
		{ "the triangle", left(50, 20), 96, 160, 96 },
		{ "the bar over the disc", left(10, 33), 96, 112, 176 },
		{ "the bar's last column and row", left(63, 36), 96, 112, 176 },
		{ "outside every region", left(40, 10), 128, 128, 128 },
		{ "the disc's centre marker", pixel(20 + 5 * 15, 20 + 5 * 15), 88, 48, 48 },
		{ "inside the chosen triangle", right(50, 20), 191, 191, 191 },
		{ "the chosen triangle's rim", right(59, 20), 64, 64, 64 },
		{ "no centre marker in select mode", right(45, 25), 191, 191, 191 },
		{ "other regions left out", right(10, 10), 128, 128, 128 },
		{ "the rectangle", pixel(40, 280), 192, 128, 64 },
		{ "the rectangle's pivot marker", pixel(120, 320), 96, 64, 32 },
		{ "near the ellipse's middle", pixel(340, 300), 192, 64, 192 },
		{ "the ellipse's corner", pixel(265, 265), 128, 128, 128 },
		{ "the chosen ellipse", pixel(600, 300), 192, 192, 192 },
		{ "the chosen ellipse's corner", pixel(505, 265), 128, 128, 128 },
	};
	for (const auto& c : cases)
	{
		EXPECT_TRUE(near(c.seen, c.r, c.g, c.b)) << c.what << ": " << c.seen.hex();
	}

	// Off, nothing is drawn.
	DebugUI::actionMapOverlay = false;
	// Map pixel (10, 10) of the left map, the disc's place, must now show the bare grey backdrop.
	std::unique_ptr<tovan::Image> plain = this->drawFrame("action_map_overlay_off.png");
	ASSERT_NE(plain, nullptr);
	// Byte offset of screen pixel (72, 72): row 72 times the width, plus column 72, times 4.
	const unsigned char* p = plain->data + ((size_t)(20 + 5 * 10 + 2) * plain->width + 20 + 5 * 10 + 2) * 4;
	EXPECT_EQ(qsprintf("%02X%02X%02X", p[0], p[1], p[2]), "808080");
}
