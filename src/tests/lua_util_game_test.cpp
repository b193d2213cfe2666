// The util and debug functions that need a running game: file inclusion into the scene's
// namespace with its failures shown rather than raised, and the debug name registrations.
#include "LogCapture.h"
#include "debug/DebugTab_Scene.h"
#include "game_support.h"

class LuaUtilGameTest : public GameTest
{
protected:
	// Each test starts in the scene intro.hall. The assertion ends the test early if the switch
	// did not take, because every check below reads that scene's namespace.
	void SetUp() override
	{
		GameTest::SetUp();
		this->switchTo("intro.hall");
		ASSERT_EQ(this->active(), "intro.hall");
	}

	// Runs code as the active scene's own script. A false result from execute fails the test and
	// prints the code.
	void inScene(const std::string& code) { ASSERT_TRUE(Session::activeScene->execute(code, true)) << code; }
};

TEST_F(LuaUtilGameTest, IncludeRunsInTheScenesNamespaceOrTheNamedOne)
{
	// The file adds one to a global on each run. Its value therefore counts how many times it ran
	// in the namespace that received it: 1 after the first include, 2 after the second.
	this->writeFile("data/lib/extra.lua", "included_value = (included_value or 0) + 1");
	this->inScene("util.include('data/lib/extra.lua')");
	EXPECT_EQ(this->global("intro.hall.included_value"), "1");
	// rawget on _G shows that the scene's include left the real global table untouched.
	EXPECT_EQ(this->global("tostring(rawget(_G, 'included_value'))"), "nil");
	// Run from the interpreter's global state, the second argument names the scene namespace to
	// load into.
	LuaInterface::execute(LuaInterface::luaState, "util.include('data/lib/extra.lua', 'intro.hall')");
	EXPECT_EQ(this->global("intro.hall.included_value"), "2");
	EXPECT_FALSE(UI::instance->isErrorScreenShown());
}

TEST_F(LuaUtilGameTest, IncludeFailuresAreShownAndTheCallerGoesOn)
{
	this->writeFile("data/lib/broken.lua", "this is not lua");
	this->writeFile("data/lib/failing.lua", "error('inside the file')");
	// A missing file, a syntax error and a runtime error must each be logged and shown on the
	// error screen. The assignment after the include must still run in every case.
	for (const char* path : { "data/lib/missing.lua", "data/lib/broken.lua", "data/lib/failing.lua" })
	{
		kelmtest::LogCapture log;
		this->inScene(std::string("util.include('") + path + "') after_include = '" + path + "'");
		EXPECT_EQ(this->global("intro.hall.after_include"), path);
		EXPECT_TRUE(log.contains("Scripting error: ")) << path;
		EXPECT_TRUE(UI::instance->isErrorScreenShown()) << path;
		// Hiding the screen and advancing a frame lets the next path start with no error screen
		// shown.
		UI::instance->hideScriptingError(nullptr);
		this->frame();
	}
}

TEST_F(LuaUtilGameTest, DebugRegistrationsRecordOnlyInDebugMode)
{
	DebugTab_Scene* tab = DebugTab_Scene::instance;
	ASSERT_NE(tab, nullptr);
	// With debug off, both registrations must leave the tab's lists empty.
	this->ui->debug = false;
	this->inScene("debug.registerItem('key') debug.registerVar('door_open')");
	EXPECT_EQ(tab->sceneItems.size(), 0u);
	EXPECT_EQ(tab->sceneVariables.size(), 0u);

	this->ui->debug = true;
	// A number is recorded as its text "12". A table given to registerVar and a call with no
	// argument add nothing.
	this->inScene("debug.registerItem('key') debug.registerVar('door_open') debug.registerItem(12) debug.registerVar({}) debug.registerItem()");
	EXPECT_EQ(tab->sceneItems.getNames(), qarray<qstr>({ "key", "12" }));
	EXPECT_EQ(tab->sceneVariables.getNames(), qarray<qstr>({ "door_open" }));
	// Not the scene's own code.
	LuaInterface::execute(LuaInterface::luaState, "debug.registerVar('global')");
	EXPECT_EQ(tab->sceneVariables.getNames(), qarray<qstr>({ "door_open" }));
}
