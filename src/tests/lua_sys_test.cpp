// The sys table: game data listing and reading, texture settings, the window state, native
// message boxes answered by the test mode (nested ones and errors midway included), URLs
// through a stand-in opener, LuaSocket, and the read-only system facts.
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <tovan/SystemInfo.h>
#include <tovanui/tovanuiMain.h>

#include "LogCapture.h"
#include "ScopedEnv.h"
#include "WaitFor.h"
#include "game_support.h"
#include "lua/LuaStringLiteral.h"
#include "lua_support.h"

// Each test in this group starts with a running interpreter, and the base SetUp must come first.
// The interpreter is started only after the base has made the folder with an empty data/lib and
// pointed the resource working directory at it; the base TearDown destroys it again.
class LuaSysTest : public LuaTest
{
protected:
	void SetUp() override
	{
		LuaTest::SetUp();
		this->start();
	}
};

TEST_F(LuaSysTest, GameDataIsListedProbedAndReadWithoutCarriageReturns)
{
	// writeScript creates the missing parent folders, such as data/texts/sub, before it writes
	// each file.
	this->writeScript("data/texts/a.txt", "one\r\ntwo\r\n");
	this->writeScript("data/texts/b.txt", "");
	this->writeScript("outside.txt", "disk\r\n");
	this->writeScript("data/texts/sub/c.txt", "");
	// The expected list puts the folder "sub" before the files, so the test fixes that order as
	// well as the contents. The empty b.txt is listed like any other file.
	EXPECT_EQ(this->global("table.concat(sys.listdir('data/texts'), ',')"), "sub,a.txt,b.txt");
	// Each CR LF pair in a.txt comes back as a bare newline.
	EXPECT_EQ(this->global("sys.readFile('data/texts/a.txt')"), "one\ntwo\n");
	// A disk path that is no game data is read too.
	EXPECT_EQ(this->global("sys.readFile('" + this->folder + "/outside.txt')"), "disk\n");
	EXPECT_EQ(this->global("sys.resourceExists('data/texts/a.txt')"), "true");
	// A folder counts as an existing resource, just as a file does.
	EXPECT_EQ(this->global("sys.resourceExists('data/texts')"), "true");
	EXPECT_EQ(this->global("sys.resourceExists('data/texts/A.txt')"), "false") << "the test is case-sensitive";
	EXPECT_EQ(this->global("sys.resourceExists('data/none')"), "false");

	// An unknown folder gives an empty table instead of an error, so its length reads "0".
	EXPECT_EQ(this->global("#sys.listdir('data/none')"), "0");
	// Each text is checked behind the chunk prefix [string "code"]:1:. readFile and resourceExists
	// raise the interpreter's standard bad-argument text, while listdir raises the engine's own
	// count message.
	this->expectRawErrors({
		{ "sys.readFile('data/none.txt')", "sys.readFile(): unable to open file 'data/none.txt', file not found." },
		{ "sys.readFile({})", "bad argument #1 to 'readFile' (string expected, got table)" },
		{ "sys.listdir()", "Error calling sys.listdir(string) with 0 arguments, function expects 1 arguments)" },
		{ "sys.resourceExists()", "bad argument #1 to 'resourceExists' (string expected, got no value)" },
	});
}

TEST_F(LuaSysTest, TextureSettingsAndWindowStateWithoutAWindow)
{
	// The capture collects log lines while the test runs, so the setter's log line can be looked
	// up.
	kelmtest::LogCapture log;
	// A numeric string such as '2.5' passes the number check, while 'soon' below fails it.
	EXPECT_EQ(this->errorOf("sys.setTextureIdleUnloadTime('2.5')"), "");
	EXPECT_FLOAT_EQ(tovanui::getTextureIdleUnloadTime(), 2.5f);
	EXPECT_TRUE(log.contains("Setting idle texture unload time to: 2.5 seconds"));
	// select('#', ...) counts the returned values, so "0" means the call returns nothing at all,
	// not even nil.
	EXPECT_EQ(this->global("select('#', sys.getTextureExtensions('png'))"), "0");
	EXPECT_EQ(this->global("sys.isFullscreen()"), "false");
	EXPECT_EQ(this->global("sys.isWindowFocused()"), "false");
	// With no window, setting fullscreen raises nothing, and both window states read false.
	EXPECT_EQ(this->errorOf("sys.setFullscreen(false)"), "");
	this->expectRawErrors({
		{ "sys.setTextureIdleUnloadTime('soon')", "bad argument #1 to 'setTextureIdleUnloadTime' (number expected, got string)" },
		{ "sys.setFullscreen(1)", "Error calling sys.setFullscreen(boolean), passed argument 1 as a number, expected boolean" },
		{ "sys.getTextureExtensions()", "Error calling sys.getTextureExtensions(string) with 0 arguments, function expects 1 arguments)" },
	});
}

TEST_F(LuaSysTest, SystemFactsAreReadOnly)
{
	// The expected values are those of the Linux run these tests make. arch is compared with the
	// engine's own answer instead of a literal.
	EXPECT_EQ(this->global("sys.info.platform"), "linux");
	EXPECT_EQ(this->global("sys.info.name"), "Linux");
	EXPECT_EQ(this->global("sys.info.displayDpi"), "96");
	EXPECT_EQ(this->global("sys.info.arch"), tovan::getPlatformArchitecture());
	EXPECT_EQ(this->global("sys.info.appId"), "");
	EXPECT_EQ(this->global("sys.info.inputMode"), "unknown") << "no window";
	EXPECT_EQ(this->global("sys.info.windowResolution.x"), "0");
	// Values that differ from machine to machine are checked only for their type.
	for (const char* key : { "osVersion", "cpuCores", "ram", "maxTextureSize", "displayDpi" })
	{
		EXPECT_EQ(this->global(std::string("type(sys.info.") + key + ")"), "number") << key;
	}
	for (const char* key : { "name", "arch", "locale", "localeVariant", "appId", "inputMode", "platform" })
	{
		EXPECT_EQ(this->global(std::string("type(sys.info.") + key + ")"), "string") << key;
	}
	EXPECT_EQ(this->global("type(sys.info.displayResolution.y)"), "number");
	// sys._info_index must not be reachable from scripts; it reads as nil.
	EXPECT_EQ(this->global("type(sys._info_index)"), "nil");
	// Reading an unknown key raises an error instead of giving nil, and any assignment raises too.
	this->expectRawErrors({
		{ "local v = sys.info.bits", "Invalid sys.info param: bits" },
		{ "sys.info.platform = 'windows'", "Setting properties to sys.info is not allowed!" },
	});
	// The refused assignment left the value unchanged.
	EXPECT_EQ(this->global("sys.info.platform"), "linux");
}

TEST_F(LuaSysTest, LuaSocketOpensOnce)
{
	kelmtest::LogCapture log;
	EXPECT_EQ(this->errorOf("sys.initLuaSocket()"), "");
	EXPECT_EQ(this->global("type(socket.gettime)"), "function");
	// log.count counts the captured lines that hold the text, so one line means sockets were set
	// up exactly once.
	EXPECT_EQ(log.count("initializing luasocket"), 1);
	EXPECT_EQ(this->errorOf("sys.initLuaSocket()"), "");
	EXPECT_EQ(log.count("initializing luasocket"), 1) << "a second call does nothing";
}

TEST_F(LuaSysTest, OnlyTrimmedWebAndMailUrlsReachTheOpener)
{
	// A stand-in opener first on PATH records each argument vector: the count, then every
	// argument ended by a zero byte.
	std::string script = this->folder + "/bin/xdg-open";
	// The script appends to the file named by KELM_TEST_RECORDS. It writes the argument count with
	// a newline, then each argument ended by a NUL byte, so arguments holding spaces or newlines
	// stay apart.
	this->writeScript("bin/xdg-open", "#!/bin/sh\n{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } >> \"$KELM_TEST_RECORDS\"\n");
	// The script must be executable, or the PATH search would pass over it.
	chmod(script.c_str(), 0755);
	const char* path = getenv("PATH");
	// Putting the bin folder first on PATH makes this script answer to the opener's name. An unset
	// PATH falls back to /usr/bin:/bin.
	kelmtest::ScopedEnv pathEnv("PATH", this->folder + "/bin:" + (path != nullptr ? path : "/usr/bin:/bin"));
	std::string records = this->folder + "/records";
	kelmtest::ScopedEnv recordsEnv("KELM_TEST_RECORDS", records);

	// Refused inputs: empty or blank text; text starting with "-", even behind leading spaces that
	// trimming removes; file and javascript schemes; a bare path; and a web URL followed by a
	// newline and a second URL. Each call returns without an error, so the script never sees the
	// refusal.
	for (const char* refused : { "", "   ", "-h", " -https://example.com", "file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm",
		"https://example.com/\nfile:///x" })
	{
		// makeStringLiteral turns each text into a Lua literal, so its newline and quotes reach
		// the call unchanged.
		EXPECT_EQ(this->errorOf(std::string("sys.openUrl(") + LuaInterface::makeStringLiteral(refused) + ")"), "") << refused;
	}
	// The opener runs on its own: each record is awaited before the next URL goes out.
	auto readRecords = [&records]()
	{
		std::ifstream in(records, std::ios::binary);
		std::stringstream bytes;
		bytes << in.rdbuf();
		return bytes.str();
	};
	auto waitForRecords = [&readRecords](size_t size)
	{
		// The file is polled until it holds at least the given number of bytes. The whole content
		// is then returned so the exact bytes can be compared.
		kelmtest::waitFor("the opener's record", [&]() { return readRecords().size() >= size; });
		return readRecords();
	};
	// One record is "1\n" for a single argument, then the URL, then its NUL byte.
	std::string expected = std::string("1\nhttps://example.com/a b") + '\0';
	EXPECT_EQ(this->errorOf("sys.openUrl('  https://example.com/a b  \\n')"), "");
	EXPECT_EQ(waitForRecords(expected.size()), expected);
	// mailto: is the only scheme besides https among the accepted cases.
	expected += std::string("1\nmailto:someone@example.com") + '\0';
	EXPECT_EQ(this->errorOf("sys.openUrl('mailto:someone@example.com')"), "");
	EXPECT_EQ(waitForRecords(expected.size()), expected);
	// The pause gives any late start of a refused URL time to append a record before the final
	// comparison.
	std::this_thread::sleep_for(std::chrono::milliseconds(50));
	EXPECT_EQ(readRecords(), expected) << "the refused ones never started it";
}

// ---- Message boxes, with the user-interface object and the session's pause ----

class LuaSysBoxTest : public GameTest
{
protected:
	// The cases answer the boxes their own way; the test program's answer comes back after.
	kelmtest::ScopedEnv answer{ "KELM_MESSAGEBOX_ANSWER", "ok" };

	void SetUp() override
	{
		GameTest::SetUp();
		// Entries left by the base setup are dropped, so each test reads only its own.
		gametest::journal().clear();
	}


	// Joins the journal entries with single spaces and no leading space. For example, ["a", "b"]
	// becomes "a b", and an empty journal gives "".
	static std::string journalText()
	{
		std::string text;
		for (const std::string& line : gametest::journal())
		{
			text += (text.empty() ? "" : " ") + line;
		}
		return text;
	}
};

TEST_F(LuaSysBoxTest, ButtonsFollowTheEventsAndTheChosenCodeRunsWhilePaused)
{
	struct Case
	{
		const char* events;
		const char* answer;
		// The code that ran; a button the box does not offer closes it as its frame would.
		const char* ran;
	};
	// Rows three, five and seven fix the fallbacks. An ok answer to a box with yes and no runs
	// no's code. A cancel to an ok-only box runs ok's code. An unknown key beside ok is ignored.
	const Case cases[] = {
		{ "{ yes = 'note(\"yes\")', no = 'note(\"no\")' }", "no", "no" },
		{ "{ yes = 'note(\"yes\")', no = 'note(\"no\")' }", "yes", "yes" },
		{ "{ ok = 'note(\"ok\")', yes = 'note(\"yes\")', no = 'note(\"no\")' }", "ok", "no" },
		{ "{ ok = 'note(\"ok\")', cancel = 'note(\"cancel\")' }", "cancel", "cancel" },
		{ "{ ok = 'note(\"ok\")' }", "cancel", "ok" },
		{ "{ yes = 'note(\"yes\")', no = 'note(\"no\")', cancel = 'note(\"cancel\")' }", "cancel", "cancel" },
		{ "{ ok = 'note(\"ok\")', extra = 'note(\"extra\")' }", "ok", "ok" },
	};
	for (const Case& c : cases)
	{
		gametest::journal().clear();
		// Each case sets its answer before its box opens.
		setenv("KELM_MESSAGEBOX_ANSWER", c.answer, 1);
		EXPECT_EQ(this->run(std::string("sys.messageBox('Title', 'Text', ") + c.events + ")"), "") << c.events;
		// The chosen code runs between the pause and the unpause, so it always runs while the game
		// is paused.
		EXPECT_EQ(journalText(), std::string("ui:onGamePaused lua:") + c.ran + " ui:onGameUnpaused") << c.events << " " << c.answer;
	}
	// Titles are checked against the events and otherwise only passed on.
	gametest::journal().clear();
	setenv("KELM_MESSAGEBOX_ANSWER", "yes", 1);
	// The title table has the same keys as the event table. no = '' is empty code, so only yes's
	// note shows.
	EXPECT_EQ(this->run("sys.messageBox('T', 'X', { yes = 'note(\"y\")', no = '' }, { yes = 'Sure', no = 'Never' })"), "");
	EXPECT_EQ(journalText(), "ui:onGamePaused lua:y ui:onGameUnpaused");

	// Already paused: the box leaves it paused.
	Session::paused = true;
	gametest::journal().clear();
	EXPECT_EQ(this->run("sys.messageBox('T', 'X', { ok = 'note(\"ok\")' })"), "");
	EXPECT_EQ(journalText(), "lua:ok");
	EXPECT_TRUE(Session::isPaused());
}

TEST_F(LuaSysBoxTest, RefusedBoxesShowNothingAndLeaveNothingBehind)
{
	// The cancel answer is set in case one of the refused boxes opens anyway.
	setenv("KELM_MESSAGEBOX_ANSWER", "cancel", 1);
	struct Case
	{
		const char* code;
		const char* error;
	};
	const Case cases[] = {
		{ "sys.messageBox('T', 'X', { yes = '' })", "sys.messageBox(): invalid button configuration, allowed combinations are: yes-no-cancel, yes-no, ok-cancel, ok" },
		{ "sys.messageBox('T', 'X', {})", "sys.messageBox(): invalid button configuration" },
		{ "sys.messageBox('T', 'X', { ok = '' }, { cancel = 'No way' })", "sys.messageBox(): invalid button title given: 'cancel', button not defined in event table." },
		{ "sys.messageBox('T', 'X', { ok = '', cancel = '' }, { ok = 'Fine' })", "sys.messageBox(): event table and title table must have the same number of elements." },
		{ "sys.messageBox('T', 'X', nil)", "bad argument #3 to 'messageBox' (table expected, got nil)" },
		{ "sys.messageBox('T', 'X')", "table>) with 2 arguments, function expects 3 to 4 arguments)" },
		// A conversion error midway through the events.
		{ "sys.messageBox('T', 'X', { ok = 'note(\"ok\")', cancel = {} })", "Unable to convert table to string" },
	};
	for (const Case& c : cases)
	{
		std::string error = this->run(c.code);
		// The message is matched as a substring, because the run's text puts a position prefix
		// before it.
		EXPECT_NE(error.find(c.error), std::string::npos) << c.code << "\n" << error;
	}
	// No refused call reached the interface or paused the session, including the one that failed
	// on a conversion midway through its events.
	EXPECT_EQ(journalText(), "") << "no box, no pause";
	EXPECT_FALSE(Session::isPaused());
	// The cancel of the failed box above is not carried over: this box offers OK only.
	EXPECT_EQ(this->run("sys.messageBox('T', 'X', { ok = 'note(\"ok\")' })"), "");
	EXPECT_EQ(journalText(), "ui:onGamePaused lua:ok ui:onGameUnpaused");
}

TEST_F(LuaSysBoxTest, ABoxOpenedByAButtonsCodeRunsItsOwnCode)
{
	setenv("KELM_MESSAGEBOX_ANSWER", "yes", 1);
	// The \\' escapes keep single quotes inside the inner Lua code; makeStringLiteral then quotes
	// the whole inner code as the outer yes value.
	std::string inner = "sys.messageBox('Inner', 'X', { yes = 'note(\\'inner yes\\')', no = 'note(\\'inner no\\')' }); note('outer yes')";
	EXPECT_EQ(this->run("sys.messageBox('Outer', 'X', { yes = " + std::string(LuaInterface::makeStringLiteral(inner)) + ", no = 'note(\"outer no\")' })"), "");
	// There is only one pause and unpause pair: the inner box opens while the game is already
	// paused and leaves it paused. Its yes code runs before the rest of the outer button's code.
	EXPECT_EQ(journalText(), "ui:onGamePaused lua:inner yes lua:outer yes ui:onGameUnpaused");

	// A refused inner box fails the outer button's code; the outer box still ends cleanly.
	gametest::journal().clear();
	std::string failing = "sys.messageBox('Inner', 'X', { maybe = '' })";
	// The outer call still returns no error: the inner box's failure stays inside the button's
	// code and is not passed up to the outer call.
	EXPECT_EQ(this->run("sys.messageBox('Outer', 'X', { yes = " + std::string(LuaInterface::makeStringLiteral(failing)) + ", no = '' })"), "");
	EXPECT_EQ(journalText(), "ui:onGamePaused ui:onGameUnpaused");
	EXPECT_FALSE(Session::isPaused());
}
