// The Lua console over the running test game: the log it shows, the lines it evaluates and
// the history it keeps.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <quarn/File.h>
#include <quarn/qdir.h>
#include <quarn/qlog.h>
#include <tovanui/Dataset.h>
#include <tovanui/EditBox.h>
#include <tovanui/tovanuiMain.h>

#include "debug/DebugServices.h"
#include "debug/DebugUI_Console.h"
#include "game_support.h"

// Fixture that opens the test game on the intro.hall scene, turns the debug UI on and routes the
// log through the console's hook. Tests then drive the console frame by frame through open,
// settle, enter and newLines.
class DebugConsoleTest : public GameTest
{
protected:
	void SetUp() override
	{
		GameTest::SetUp();
		// The scene is switched first because typed statements run in its environment, and tests
		// read their results back as intro.hall.* globals.
		this->switchTo("intro.hall");
		ASSERT_EQ(this->active(), "intro.hall");
		this->ui->debug = true;
		Session::cfg["target"] = "pc";
		this->debug = this->ui->debugUI;
		// From here on every qlog line reaches the console's hook. TearDown clears the hook, so it
		// does not stay installed after the fixture.
		qlog::logCallback = &DebugUI_Console::logHook;
		this->console = this->debug->getConsole();
		// The user folder is created before the history path is taken. The history tests read,
		// write and replace the file at that path.
		qdir::create(Session::getUserFolder());
		this->historyPath = DebugUI_Console::getHistoryPath();
	}

	void TearDown() override
	{
		// Cleared before the base teardown, so lines logged while the game shuts down no longer
		// reach the console's hook.
		qlog::logCallback = nullptr;
		GameTest::TearDown();
	}

	// Shows the panel and then runs settle's 30 frames. This finishes the opening and moves lines
	// logged while the panel was closed into the view before a test reads them.
	void open()
	{
		this->console->show();
		ASSERT_TRUE(DebugUI_Console::isShown());
		this->settle();
	}

	// Frames of the debug UI and the GUI until the panel has stopped moving.
	void settle(int frames = 30)
	{
		// With the defaults, 30 frames of 0.05 s advance the debug UI and the GUI by 1.5 s in all.
		for (int i = 0; i < frames; ++i)
		{
			float step = 0.05f;
			this->debug->update(step);
			tovanui::update(0.05f);
			tovanui::processEvents();
		}
	}

	// Looked up by name on every call rather than kept in a field.
	tovanui::EditBox* input() { return this->uiChapter->getObject<tovanui::EditBox>("kelm_debug_console/input"); }

	// Typed and submitted with Enter, then the frame that runs it.
	void enter(const std::string& text)
	{
		this->input()->setText(text);
		// Called directly instead of sending an Enter key; whatever was set in the edit box just
		// above is what gets run.
		this->console->onSubmit(nullptr);
		// One frame runs it, the next shows what it gave.
		this->settle(2);
	}

	// The view's lines added since the last call.
	std::vector<std::string> newLines()
	{
		// The slice starts at the count already handed out. Example: with 10 lines seen and 13 in
		// the view, the three newest are returned and seen becomes 13.
		std::vector<std::string> result(this->console->lines.begin() + (long)this->seen, this->console->lines.end());
		this->seen = this->console->lines.size();
		return result;
	}

	DebugUI* debug = nullptr;
	DebugUI_Console* console = nullptr;
	std::string historyPath;
	// Starts at 0, so the first call to newLines returns every line in the view.
	size_t seen = 0;
};

// Stored lines read "[tag] text". The sorn lines with WARNING and DEBUG prefixes are dropped,
// while scripting lines with the same prefixes are kept, and an error keeps the brackets in its
// message.
TEST_F(DebugConsoleTest, TheLogHookKeepsErrorsAndPlainLinesAndColoursTheirTags)
{
	DebugUI_Console::logHook("kelm", "started");
	DebugUI_Console::logHook("sorn", "WARNING: no clipboard");
	DebugUI_Console::logHook("sorn", "DEBUG: detail");
	DebugUI_Console::logHook("scripting", "WARNING: a script warning");
	DebugUI_Console::logHook("scripting", "DEBUG: a script note");
	DebugUI_Console::logHook("DebugUI", "ERROR: failed [twice]");
	EXPECT_EQ(this->console->getPendingLines(), qarray<qstr>({ "[kelm] started", "[scripting] WARNING: a script warning",
		"[scripting] DEBUG: a script note", "[DebugUI] ERROR: failed [twice]" }));

	// The tag loses its brackets and gains a colon. Only the first "]" closes the tag, so "a]b"
	// stays in the text. A line that already starts with colour markup, or has no tag, is returned
	// unchanged.
	const struct { const char* line; const char* shown; } cases[] =
	{
		// The tag's colour comes from the sum of (index + 1) x character over "[tag".
		{ "[kelm] started", "[c:00FF7F]kelm:[/c] started" },
		{ "[scripting] x", "[c:7FFF00]scripting:[/c] x" },
		{ "[sorn] x", "[c:FF0000]sorn:[/c] x" },
		{ "[DebugUI] a]b", "[c:00FF00]DebugUI:[/c] a]b" },
		{ "[c:FF0000]marked up", "[c:FF0000]marked up" },
		{ "plain", "plain" },
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(std::string(DebugUI_Console::colorLogLine(c.line)), c.shown) << c.line;
	}

	// Opening moves the pending lines into the view, coloured and oldest first, and empties the
	// pending list.
	this->open();
	std::vector<std::string> shown = this->newLines();
	ASSERT_GE(shown.size(), 4u);
	EXPECT_EQ(shown[0], "[c:00FF7F]kelm:[/c] started") << "lines logged while closed show when it opens";
	EXPECT_TRUE(this->console->getPendingLines().empty());
}

TEST_F(DebugConsoleTest, ThePendingListAndTheViewKeepTheNewestLines)
{
	// The hook is called by hand here, so the log callback is unset to keep other log output out
	// of the counts.
	qlog::logCallback = nullptr;
	DebugUI::createDebugFont();
	for (int i = 0; i < 150; ++i)
	{
		DebugUI_Console::logHook("kelm", qsprintf("line %d", i));
	}
	qarray<qstr> pending = this->console->getPendingLines();
	ASSERT_EQ(pending.size(), 100u) << "bounded while the panel is closed";
	EXPECT_EQ(std::string(pending.front()), "[kelm] line 50");
	EXPECT_EQ(std::string(pending.back()), "[kelm] line 149");

	this->open();
	// Opening carries all 100 into the view on the pc target.
	EXPECT_EQ(this->console->lines.size(), 100u);
	EXPECT_EQ(std::string(this->console->lines.back()), "[c:00FF7F]kelm:[/c] line 149");

	// The mobile idiom keeps 40.
	LuaInterface::execute(LuaInterface::luaState, "ui = ui or {} function ui.getUIIdiomOverride() return 'mobile' end");
	// Advanced along with the Lua idiom override. After the next two frames the view holds 40
	// lines, with the newest last.
	this->ui->frameCount += 1;
	DebugUI_Console::logHook("kelm", "mobile");
	this->settle(2);
	EXPECT_EQ(this->console->lines.size(), 40u);
	EXPECT_EQ(std::string(this->console->lines.back()), "[c:00FF7F]kelm:[/c] mobile");
}

TEST_F(DebugConsoleTest, LinesRunAsExpressionsOrAsStatements)
{
	this->open();
	// Defines two helpers in the scene's environment: one returns no value and the other returns
	// two values.
	LuaInterface::execute(LuaInterface::luaState, "function nothing() end function two() return 1, 'a' end", "intro.hall");
	// Discards what is already in the view, so each case sees only its own echo and result.
	this->newLines();
	// Each result is coloured by its type. Strings that read as numbers, even padded or in hex,
	// take the number colour. Nil, no result and assignments add nothing after the echo.
	const struct { const char* typed; std::vector<std::string> shown; } cases[] =
	{
		{ "1+1", { "[c:FFCC00][b]2[/b][/c]" } },
		{ "'abc'", { "[c:FF5FFF][b]abc[/b][/c]" } },
		{ "'12'", { "[c:FFCC00][b]12[/b][/c]" } },
		{ "' 0x1F '", { "[c:FFCC00][b] 0x1F [/b][/c]" } },
		{ "1 == 1", { "[c:7FFF00][b]true[/b][/c]" } },
		{ "nil", { } },
		{ "nothing()", { } },
		// The parentheses keep the first result only.
		{ "two()", { "[c:FFCC00][b]1[/b][/c]" } },
		{ "x = 5", { } },
		{ "x", { "[c:FFCC00][b]5[/b][/c]" } },
	};
	for (const auto& c : cases)
	{
		this->enter(c.typed);
		std::vector<std::string> shown = this->newLines();
		ASSERT_FALSE(shown.empty()) << c.typed;
		EXPECT_EQ(shown[0], "[c:CCFF00][b]>>> " + std::string(c.typed) + "[/b][/c]") << "the echo comes first";
		EXPECT_EQ(std::vector<std::string>(shown.begin() + 1, shown.end()), c.shown) << c.typed;
	}
	EXPECT_EQ(this->global("intro.hall.x"), "5") << "the statement ran in the scene's environment";

	// An empty table gives one result line. Only its colour prefix is compared, because the rest
	// of the text is not fixed.
	this->enter("{}");
	std::vector<std::string> table = this->newLines();
	ASSERT_EQ(table.size(), 2u);
	EXPECT_EQ(table[1].substr(0, 13), "[c:FFFFFF][b]") << table[1];

	// Errors are red, with their brackets turned into angle brackets; statements other than
	// an assignment do not run.
	for (const char* typed : { "print(", "for i = 1, 2 do y = i end", "local z = 1", "a, b = 1, 2" })
	{
		this->enter(typed);
		std::vector<std::string> shown = this->newLines();
		ASSERT_EQ(shown.size(), 2u) << typed;
		EXPECT_EQ(shown[1].substr(0, 13), "[c:FF3F00][b]") << typed;
		// The first "[" after the 13-character prefix must be the one that opens "[/b][/c]", 8
		// characters from the end. Any bracket left in the message would be found earlier.
		EXPECT_EQ(shown[1].find('[', 13), shown[1].size() - 8) << "only the colour's own brackets: " << shown[1];
	}
	// Still nil, since the for loop was refused and never ran.
	EXPECT_EQ(this->global("intro.hall.y"), "nil");
	// A runtime error also gives the echo plus one line.
	this->enter("undefinedFunction()");
	EXPECT_EQ(this->newLines().size(), 2u);
}

TEST_F(DebugConsoleTest, HistoryIsRecalledWithUpAndDownAndKeptInTheFile)
{
	this->open();
	// The same line entered twice in a row is stored in history once, but each entry is still
	// appended to the file.
	for (const char* typed : { "a", "b", "c", "c" })
	{
		this->enter(typed);
	}
	EXPECT_EQ(this->console->history, qarray<qstr>({ "a", "b", "c" })) << "a repeated line is kept once";
	EXPECT_EQ(std::string(quarn::File::read(this->historyPath)), "a\nb\nc\nc\n") << "but written each time";

	std::vector<std::string> recalled;
	// Each press of 38 steps one entry back from the newest, and 40 steps one entry forward, which
	// gives c, b and then c again. Neither key is reported as consumed.
	for (int key : { 38, 38, 40 })
	{
		EXPECT_FALSE(this->debug->onKeyDown(key));
		recalled.push_back(this->input()->getText());
	}
	EXPECT_EQ(recalled, std::vector<std::string>({ "c", "b", "c" }));
	// The caret sits after the recalled text, and "c" is one character long.
	EXPECT_EQ(this->input()->getCaretIndex(), 1);
	// Three spaces count as blank, so no history entry is added.
	this->enter("   ");
	EXPECT_EQ(this->console->history.size(), 3u) << "blank lines are not entered";
}

TEST_F(DebugConsoleTest, TheHistoryFileIsReadOnceAndTrimmed)
{
	std::string text;
	// 101 entries, line0 to line100, each ended by a line feed.
	for (int i = 0; i < 101; ++i)
	{
		text += qsprintf("line%d\n", i);
	}
	ASSERT_TRUE(quarn::File::writeAtomically(this->historyPath, text));
	// The first opening reads the file, keeps the newest 100 (line1 to line100) and rewrites the
	// file with them.
	this->open();
	ASSERT_EQ(this->console->history.size(), 100u) << "a trailing line feed is no entry";
	EXPECT_EQ(std::string(this->console->history.front()), "line1");
	EXPECT_EQ(std::string(this->console->history.back()), "line100");
	EXPECT_EQ(std::string(quarn::File::read(this->historyPath)), text.substr(text.find('\n') + 1)) << "the file keeps the newest 100";

	// Read once: a later change of the file is not read again.
	this->console->hide();
	// Closing is run to the end before the file is replaced, so the next call to open is a new
	// opening.
	this->settle();
	ASSERT_FALSE(DebugUI_Console::isShown());
	ASSERT_TRUE(quarn::File::writeAtomically(this->historyPath, "other\n"));
	this->open();
	// Still the 100 entries read the first time; "other" is not loaded.
	EXPECT_EQ(this->console->history.size(), 100u);
	this->enter("new");
	EXPECT_EQ(std::string(quarn::File::read(this->historyPath)), "other\nnew\n") << "entries are appended";
}

TEST_F(DebugConsoleTest, AHistoryFileThatCannotBeWrittenIsLoggedAndTheLineStillRuns)
{
	// A directory at the history path makes writing the history file fail.
	qdir::create(this->historyPath);
	this->open();
	this->enter("z = 7");
	EXPECT_EQ(this->global("intro.hall.z"), "7");
	// Even though the write failed, the line ran, was added to history and cleared the input, and
	// the failure appears in the view.
	EXPECT_EQ(this->console->history, qarray<qstr>({ "z = 7" }));
	EXPECT_EQ(std::string(this->input()->getText()), "");
	bool logged = false;
	for (const qstr& line : this->console->lines)
	{
		logged = logged || line.find("Unable to add the line to the console history") != qstr::npos;
	}
	EXPECT_TRUE(logged);
}

TEST_F(DebugConsoleTest, ThePanelOpensAnimatedAndClosesThroughItsDestructor)
{
	// Shown without settling, so the panel is still animating.
	this->console->show();
	tovanui::Object* panel = this->uiChapter->getObject("kelm_debug_console");
	EXPECT_TRUE(panel->isAnimated());
	this->console->hide();
	EXPECT_EQ(this->uiChapter->tryGetObject("kelm_debug_console/destructor"), nullptr) << "an opening panel cannot be closed";
	this->settle();
	// Once settled, the height is 49 percent of 600, which is 294.
	EXPECT_FLOAT_EQ(panel->getHeight(), 600.0f * 0.49f);
	EXPECT_EQ(panel->getAlpha(), 255);
	// All six parts exist once the panel has finished opening.
	for (const char* part : { "/log_container", "/log_scrollarea", "/log_scrollbar", "/log", "/input", "/ok" })
	{
		EXPECT_NE(this->uiChapter->tryGetObject(std::string("kelm_debug_console") + part), nullptr) << part;
	}
	EXPECT_TRUE(this->input()->isFocused());
	// This second hide comes after the opening has finished, so it creates the destructor object.
	// The panel reports as shown until settle's frames have closed it.
	this->console->hide();
	EXPECT_NE(this->uiChapter->tryGetObject("kelm_debug_console/destructor"), nullptr);
	EXPECT_TRUE(DebugUI_Console::isShown()) << "still shown while it closes";
	this->settle();
	EXPECT_FALSE(DebugUI_Console::isShown());
}

// Many threads log while the main thread runs the console's frames; nothing is lost beyond
// the bound, nothing deadlocks.
TEST_F(DebugConsoleTest, ALoggingThreadAndTheConsoleFrame)
{
	qlog::logCallback = &DebugUI_Console::logHook;
	this->open();
	std::atomic<bool> done{ false };
	// Writes 100000 lines through qlog from a second thread while the main thread runs one frame
	// at a time.
	std::thread writer([&done] {
		for (int i = 0; i < 100000; ++i)
		{
			qlog::write("worker", qsprintf("line %d", i));
		}
		done = true;
	});
	int frames = 0;
	// Frames run until the writer has finished, and at least two run in any case, so the console
	// takes in lines while they are still arriving.
	while (!done || frames < 2)
	{
		this->settle(1);
		++frames;
	}
	writer.join();
	// One more frame takes in the lines logged after the last frame that ran.
	this->settle(1);
	ASSERT_FALSE(this->console->lines.empty());
	EXPECT_EQ(std::string(this->console->lines.back()), std::string(DebugUI_Console::colorLogLine("[worker] line 99999")));
	EXPECT_LE(this->console->lines.size(), 100u);
}
