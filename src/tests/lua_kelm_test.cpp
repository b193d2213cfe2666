// The kelm table on the test game: log lines, pause, localization, the loading-screen cycle
// drawn within the call, ending the program, delayed calls and the version.
#include <tovanui/tovanuiMain.h>

#include "LogCapture.h"
#include "game_support.h"

// Ordered lines, compared whole, so both the count and the order of journal or log entries are
// checked.
typedef std::vector<std::string> Lines;


class KelmTableTest : public GameTest
{
protected:
	// Returns the journal entries added since index start, used with a mark taken just before the
	// code under test; start is clamped to the size, so a journal of 5 entries read from 7 gives
	// min(7, 5) = 5 and an empty result instead of running past the end.
	Lines journalFrom(size_t start) const
	{
		const Lines& all = gametest::journal();
		return Lines(all.begin() + (long)std::min(start, all.size()), all.end());
	}
};

// Every argument becomes its own line, in call order: no arguments give no line, nil and booleans
// are spelled out, a table is shown by its contents and a function only by its type.
TEST_F(KelmTableTest, LogWritesOneLinePerArgumentInOrder)
{
	struct Case
	{
		const char* code;
		Lines lines;
	};
	const Case cases[] = {
		{ "kelm.log()", {} },
		{ "kelm.log('a', 1, nil, true)", { "a", "1", "nil", "true" } },
		{ "kelm.log(\"it's\", 'x\\ny', false)", { "it's", "x\ny", "false" } },
		{ "kelm.log({ 1 }, print)", { "{ 1 }", "function" } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.code);
		// The capture is built inside the loop body, so it ends with each case, and lines() is
		// read while it is still alive.
		kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "scripting", false, false });
		// An empty text means the script ran without error.
		EXPECT_EQ(this->run(c.code), "");
		EXPECT_EQ(kelmtest::LogCapture::lines(), c.lines);
	}
}

// The session's pause and unpause handlers must run only when the state really flips, so calls
// that repeat the current state leave the journal alone.
TEST_F(KelmTableTest, PauseAndUnpauseCallTheSessionOnlyOnAChange)
{
	this->switchTo("intro.hall");
	size_t mark = gametest::journal().size();
	EXPECT_EQ(this->global("kelm.isPaused()"), "false");
	// Of these three calls only the first pause changes the state: unpausing an unpaused game and
	// pausing twice must add nothing.
	EXPECT_EQ(this->run("kelm.unpause(); kelm.pause(); kelm.pause()"), "");
	EXPECT_EQ(this->global("kelm.isPaused()"), "true");
	EXPECT_EQ(this->journalFrom(mark), Lines{ "ui:onGamePaused" });
	// Debug mode is switched on before the repeated unpause so the test also covers that no
	// warning turns into a script error there.
	this->ui->debug = true;
	EXPECT_EQ(this->run("kelm.pause(); kelm.unpause(); kelm.unpause()"), "") << "no warning reaches the script in debug mode";
	EXPECT_EQ(this->global("kelm.isPaused()"), "false");
	// Read from the same mark, so the first pause is still listed and exactly one unpause has been
	// added.
	EXPECT_EQ(this->journalFrom(mark), (Lines{ "ui:onGamePaused", "ui:onGameUnpaused" }));
}

TEST_F(KelmTableTest, LocalizationChangesThroughTheSessionAndRefusesBadArguments)
{
	// The script handler notes the previous localization, which shows that the session passes the
	// old value on a change.
	LuaInterface::execute(LuaInterface::luaState, "function ui.OnLocalizationChanged(previous) note('was ' .. previous) end");
	// A known starting value makes the expected "was en" certain.
	tovanui::setLocalization("en");
	size_t mark = gametest::journal().size();
	// The apostrophe in the value checks that it reaches the session as a value and is not pasted
	// into code.
	EXPECT_EQ(this->run("kelm.setLocalization(\"it's\")"), "");
	EXPECT_EQ(this->global("kelm.getLocalization()"), "it's");
	EXPECT_EQ(this->journalFrom(mark), Lines{ "lua:was en" });

	struct Case
	{
		const char* code;
		const char* error;
	};
	// Wrong counts and wrong types are refused with these texts; they are matched as substrings
	// because the returned error may carry more around them.
	const Case cases[] = {
		{ "kelm.setLocalization()", "Error calling setLocalization(string) with 0 arguments, function expects 1 argument." },
		{ "kelm.setLocalization('de', 'fr')", "Error calling setLocalization(string) with 2 arguments, function expects 1 argument." },
		{ "kelm.setLocalization({})", "Error calling setLocalization(string), passed argument 1 as a table, expected string" },
		{ "kelm.showLoadingScreen()", "Error calling showLoadingScreen(string) with 0 arguments, function expects 1 argument." },
		{ "kelm.updateLoadingScreen('x')", "Error calling updateLoadingScreen(number), passed argument 1 as a string, expected number" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.code);
		std::string error = this->run(c.code);
		EXPECT_NE(error.find(c.error), std::string::npos) << error;
		// Every refused call, including the loading-screen ones, must leave the localization set
		// above untouched.
		EXPECT_EQ(tovanui::getLocalization(), "it's") << "left as it was";
	}
}

TEST_F(KelmTableTest, ShowLoadingScreenRunsTheWholeCycleAndDrawsWithinTheCall)
{
	// Each handler notes its argument, so the journal shows the order of the session and script
	// calls.
	LuaInterface::execute(LuaInterface::luaState,
		"function ui.OnBeginLoading(name) note('begin ' .. name) end\n"
		"function ui.OnUpdateLoading(progress) note('update ' .. progress) end\n"
		"function ui.OnFinishLoading(name) note('finish ' .. name) end\n");
	size_t mark = gametest::journal().size();
	int presented = this->renderSystem.presented;
	// After C++ and Lua unescaping the name is it's, a backslash, ]] and a newline, characters
	// that would break a name pasted into code, so they check that it travels as a value.
	EXPECT_EQ(this->run("kelm.showLoadingScreen(\"it's \\\\ ]] \\n\")"), "");
	// A single call runs begin, an update to exactly 1 and finish, each session hook followed by
	// its script handler.
	EXPECT_EQ(this->journalFrom(mark), (Lines{ "ui:onBeginLoading(it's \\ ]] \n)", "lua:begin it's \\ ]] \n", "lua:update 1",
		"ui:onFinishLoading(it's \\ ]] \n)", "lua:finish it's \\ ]] \n" }));
	// The presented counter is read before the call, so the difference counts only the frames
	// drawn within it.
	EXPECT_EQ(this->renderSystem.presented - presented, 2) << "one frame after the begin, one after the update";
	EXPECT_FALSE(this->ui->loading);

	// The cycle already reached 1: a lower progress is refused and nothing ends.
	kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "ui", false, false });
	mark = gametest::journal().size();
	EXPECT_EQ(this->run("kelm.updateLoadingScreen(0.5)"), "");
	EXPECT_TRUE(log.contains("loading screen update trying to set progress lower than the one alredy set: 1.000 -> 0.500"));
	EXPECT_EQ(this->journalFrom(mark), Lines{});

	// Progress moves up, and exactly 1 ends the cycle under the stored name.
	this->ui->onBeginLoading("second");
	mark = gametest::journal().size();
	EXPECT_EQ(this->run("kelm.updateLoadingScreen(0.25); kelm.updateLoadingScreen(1)"), "");
	EXPECT_EQ(this->journalFrom(mark), (Lines{ "lua:update 0.25", "lua:update 1", "ui:onFinishLoading(it's \\ ]] \n)",
		"lua:finish it's \\ ]] \n" }));
}

TEST_F(KelmTableTest, EndProgramLeavesTheMainLoopAndVersionIsSet)
{
	EXPECT_EQ(this->global("kelm.version"), "3.7.0");
	EXPECT_EQ(this->global("type(kelm.isDebugModeEnabled())"), "boolean");
	this->ui->debug = true;
	EXPECT_EQ(this->global("kelm.isDebugModeEnabled()"), "true");
	EXPECT_EQ(this->global("select('#', kelm.getCursorPos())"), "2");
	// Forces the running flag on first, so the false read afterwards can only come from
	// endProgram.
	this->window.setRunning(true);
	EXPECT_EQ(this->run("kelm.endProgram()"), "");
	EXPECT_FALSE(this->window.isRunning());
}

TEST_F(KelmTableTest, DelayedCallsOnTheInterfaceRootSurviveSceneSwitches)
{
	this->switchTo("intro.hall");
	tovanui::Object* root = this->ui->getRootObject();
	size_t children = root->getChildObjects().size();
	// The function form takes its delay as the string '2' and passes 10 and 20 on as arguments;
	// the code form has delay 1; each call adds one child to the interface root.
	ASSERT_EQ(this->run("kelm.delayedCall(function(a, b) note('got ' .. a .. ' ' .. b) end, '2', 10, 20)\n"
		"kelm.delayedCall(\"note('code ran ' .. tostring(root_object))\", 1)"), "");
	ASSERT_EQ(root->getChildObjects().size(), children + 2);
	// rfind at position 0 is a prefix test: the newest child's name starts with "DelayedCall".
	EXPECT_EQ(std::string(root->getChildObjects().back()->getName()).rfind("DelayedCall", 0), 0u);
	// The scene switch comes between scheduling and firing, so the calls must live on the
	// interface root to fire at all.
	this->switchTo("forest.glade");
	size_t mark = gametest::journal().size();
	// Frames and event processing are stepped together until both delays have run out.
	for (int i = 0; i < 25; ++i)
	{
		this->frame();
		tovanui::processEvents();
	}
	Lines notes;
	for (const std::string& line : this->journalFrom(mark))
	{
		// Only script notes are kept, which drops the session entries the frames also journal.
		if (line.rfind("lua:", 0) == 0)
		{
			notes.push_back(line);
		}
	}
	// The delay-1 code fires before the delay-2 function, and root_object is nil in the global
	// scope the code runs in.
	EXPECT_EQ(notes, (Lines{ "lua:code ran nil", "lua:got 10 20" })) << "code runs globally, the function gets its arguments";
	// Fired calls take their children off the root again.
	EXPECT_EQ(root->getChildObjects().size(), children);

	// A missing delay, a table in place of code and a delay that is not a number are all refused,
	// whereas the numeric string '2' above was accepted.
	for (const char* code : { "kelm.delayedCall(print)", "kelm.delayedCall({}, 1)", "kelm.delayedCall(print, 'later')" })
	{
		SCOPED_TRACE(code);
		std::string error = this->run(code);
		EXPECT_NE(error.find("error calling delayedCall(), must be called with either a string or a function argument, folowed by a float delay"),
			std::string::npos) << error;
		// A refused call must not leave a child on the root.
		EXPECT_EQ(root->getChildObjects().size(), children);
	}
}
