// What the debug UI offers objects and scripts before its window exists: the switches, the
// time warp factor and the record of the names the running scene's own code uses.
#include <tovanui/Image.h>
#include <tovanui/tovanuiMain.h>

#include "VariableDictionary.h"
#include "debug/DebugServices.h"
#include "game_support.h"

namespace
{
	// Lua binding for recordItem: it reads the first argument as a string and hands it to
	// DebugTab_Scene::recordItem. It returns 0, so the script call yields no values. Whether the
	// name is kept is decided on the tab's side: the tests below show it must come from the active
	// scene's own code, in debug mode, while the tab is not refreshing.
	int recordItem(lua_State* L)
	{
		DebugTab_Scene::recordItem(LuaInterface::toString(L, 1));
		return 0;
	}

	// Same shape as recordItem, but for variable names; the name is passed on untouched and the
	// script gets no return values.
	int recordVariable(lua_State* L)
	{
		DebugTab_Scene::recordVariable(LuaInterface::toString(L, 1));
		return 0;
	}
}

class DebugStateTest : public GameTest
{
protected:
	// Order matters here: the two bindings are registered under the names the scripts call, debug
	// is switched on, and only then is the scene entered. The tab instance is fetched last and
	// asserted non-null, because every test dereferences it.
	void SetUp() override
	{
		GameTest::SetUp();
		LuaInterface::registerFunction(LuaInterface::luaState, &recordItem, "recordItem");
		LuaInterface::registerFunction(LuaInterface::luaState, &recordVariable, "recordVariable");
		// Every test starts in debug mode; the tests that need it off turn it off themselves.
		this->ui->debug = true;
		this->switchTo("intro.hall");
		ASSERT_EQ(this->active(), "intro.hall");
		this->tab = DebugTab_Scene::instance;
		ASSERT_NE(this->tab, nullptr);
	}

	// Runs the code as the active scene's own.
	void inScene(const std::string& code) { ASSERT_TRUE(Session::activeScene->execute(code, true)) << code; }

	// Names come back in the order they were first recorded, so comparisons with a literal array
	// also check that order.
	qarray<qstr> items() const { return this->tab->sceneItems.getNames(); }
	qarray<qstr> variables() const { return this->tab->sceneVariables.getNames(); }

	DebugTab_Scene* tab = nullptr;
};

TEST_F(DebugStateTest, SwitchesAreOffAndTheFactorFollowsTheHeldKeys)
{
	DebugUI* debug = this->ui->debugUI;
	EXPECT_FALSE(DebugUI::actionMapOverlay);
	EXPECT_FALSE(tovanui::isDebugMode());
	EXPECT_FALSE(debug->spaceDown);
	EXPECT_FALSE(debug->ctrlDown);
	EXPECT_EQ(debug->getSceneTab(), this->tab) << "the debug window holds the one Scene tab";
	EXPECT_FALSE(this->tab->refreshing);

	// Space alone speeds time up by 5, space with ctrl slows it to 0.2, and ctrl alone leaves the
	// factor at 1.
	const struct { bool space; bool ctrl; float factor; } cases[] =
	{
		{ false, false, 1.0f },
		{ true, false, 5.0f },
		{ true, true, 0.2f },
		{ false, true, 1.0f },
	};
	for (const auto& c : cases)
	{
		debug->spaceDown = c.space;
		debug->ctrlDown = c.ctrl;
		EXPECT_EQ(debug->getTimeFactor(), c.factor) << "space " << c.space << ", ctrl " << c.ctrl;
	}
}

TEST_F(DebugStateTest, TheSceneTabPointerLivesWithTheTab)
{
	// Making a second DebugUI moves the static instance to that window's Scene tab, so the
	// fixture's tab pointer is stale from here on.
	DebugUI* other = new DebugUI();
	EXPECT_EQ(DebugTab_Scene::instance, other->getSceneTab());
	delete other;
	// Deleting the window clears the static, and recording with no tab must then do nothing and
	// not crash.
	EXPECT_EQ(DebugTab_Scene::instance, nullptr) << "no dangling pointer once the tab is gone";
	DebugTab_Scene::recordItem("nothing to record into");
}

TEST_F(DebugStateTest, OnlyTheScenesOwnCodeRecordsEachNameOnce)
{
	// Trace: key is kept, door_open is kept, the second key is dropped, Key is kept as a new name
	// because case counts, and the second door_open is dropped. That gives items {key, Key} and
	// variables {door_open}.
	this->inScene("recordItem('key') recordVariable('door_open') recordItem('key') recordItem('Key') recordVariable('door_open')");
	EXPECT_EQ(this->items(), qarray<qstr>({ "key", "Key" })) << "in the order first used, letter case counts";
	EXPECT_EQ(this->variables(), qarray<qstr>({ "door_open" }));

	// Not the scene's own code: the interface scripts, plain interpreter calls, no scene at all.
	this->ui->execute("recordItem('from_ui') recordVariable('from_ui')");
	// Code run straight on the interpreter state, outside any scene, must record nothing.
	LuaInterface::execute(LuaInterface::luaState, "recordItem('global') recordVariable('global')");
	// The active scene is cleared only for one call and then put back, since inScene and the later
	// checks read Session::activeScene.
	Scene* hall = Session::activeScene;
	Session::activeScene = nullptr;
	hall->execute("recordItem('no_scene')", true);
	Session::activeScene = hall;
	// Nor while the tab rebuilds its lists from the record.
	this->tab->refreshing = true;
	// While refreshing is set, even the scene's own code is ignored.
	this->inScene("recordItem('refreshing') recordVariable('refreshing')");
	this->tab->refreshing = false;
	EXPECT_EQ(this->items(), qarray<qstr>({ "key", "Key" }));
	EXPECT_EQ(this->variables(), qarray<qstr>({ "door_open" }));

	// A failing chunk does not leave the scene marked as running its code.
	EXPECT_FALSE(Session::activeScene->execute("recordItem('before') error('stop')", true));
	// 'before' ran ahead of the error and stays recorded; 'after_failure' comes from interface
	// code and must not be, which shows the running-scene marker was cleared when the chunk
	// failed.
	this->ui->execute("recordItem('after_failure')");
	EXPECT_EQ(this->items(), qarray<qstr>({ "key", "Key", "before" }));
}

TEST_F(DebugStateTest, NothingIsRecordedOutsideDebugMode)
{
	// With debug off, the scene's own calls record nothing, so both lists stay at zero.
	this->ui->debug = false;
	this->inScene("recordItem('key') recordVariable('door_open')");
	EXPECT_EQ(this->tab->sceneItems.size(), 0u);
	EXPECT_EQ(this->tab->sceneVariables.size(), 0u);
}

TEST_F(DebugStateTest, EverySceneResetAndChangeStartsAnEmptyRecord)
{
	// Each handler is run with debug both on and off, because the record must be emptied either
	// way.
	for (bool debug : { true, false })
	{
		// Each a call of the interface's own handler as the session makes it.
		const struct { const char* what; void (*call)(UI*); } cases[] =
		{
			{ "reset", [](UI* ui) { ui->UI::onSceneResetting(); } },
			{ "change", [](UI* ui) { ui->UI::onSceneChanging("intro.cellar"); } },
		};
		for (const auto& c : cases)
		{
			// Recording needs debug on, so the record is filled first and only then is debug set
			// to the value under test, just before the handler runs.
			this->ui->debug = true;
			this->inScene("recordItem('key') recordVariable('door_open')");
			ASSERT_EQ(this->tab->sceneItems.size(), 1u);
			this->ui->debug = debug;
			c.call(this->ui);
			EXPECT_EQ(this->tab->sceneItems.size(), 0u) << c.what << ", debug " << debug;
			EXPECT_EQ(this->tab->sceneVariables.size(), 0u) << c.what << ", debug " << debug;
			// The same names count again for the next scene.
			this->ui->debug = true;
			this->inScene("recordItem('key')");
			EXPECT_EQ(this->items(), qarray<qstr>({ "key" })) << c.what;
			// Leaves the record empty, so each case and the test's end start from nothing.
			DebugTab_Scene::clearRecord();
		}
	}
}

TEST_F(DebugStateTest, TheInventoryTableRecordsTheItemNamesTheSceneUses)
{
	// A registered items/ image makes 'key' a known item for the inventory calls.
	this->ui->dataset->registerImage(new tovanui::Image(nullptr, "items/key", vekta::Rectangle(0, 0, 1, 1)));
	VariableDictionary::system()["items"];
	// Every call that takes a name records it: the four key calls leave one key, hasItem adds
	// lamp, and getItemCount adds ghost. pcall keeps the chunk running if that call fails for an
	// unknown name. isItemValid('rope') adds nothing.
	this->inScene("inventory.hasItem('key') inventory.addItem('key') inventory.getItemCount('key') inventory.removeItem('key') "
		"inventory.hasItem('lamp') inventory.isItemValid('rope') pcall(inventory.getItemCount, 'ghost')");
	EXPECT_EQ(this->items(), qarray<qstr>({ "key", "lamp", "ghost" })) << "once each; the validity test records nothing";
}
