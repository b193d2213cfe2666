// The engine test program as its own process on the test game: a played list of inputs at a
// fixed frame step, then what the scripts noted, the log and the files left behind.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Clipboard.h"
#include "FileBytes.h"
#include "InputScript.h"
#include "TextOrder.h"
#include "TestFiles.h"
#include "WaitFor.h"
#include "XServer.h"
#include "action_map_support.h"
#include "startup_game.h"

namespace
{
	// The lines of the text, without those that begin with the prefix.
	std::vector<std::string> linesWithout(const std::string& text, const std::string& prefix)
	{
		std::vector<std::string> lines;
		std::istringstream stream(text);
		for (std::string line; std::getline(stream, line); )
		{
			if (line.compare(0, prefix.size(), prefix) != 0)
			{
				lines.push_back(line);
			}
		}
		return lines;
	}
}

class SessionRunnerTest : public ::testing::Test
{
protected:
	std::string folder;
	std::string game;
	std::string user;

	void SetUp() override
	{
		this->folder = kelmtest::testFolder("runner");
		this->game = this->folder + "/game";
		startupgame::prepare(std::string(KELM_TEST_DATA) + "/scenes/game", this->game);
		// Keys switch scenes through the queued switch, a close writes the journal and ends.
		std::ofstream(this->game + "/data/lib/01_runner.lua") <<
			"pending = nil\n"
			"function ui.OnKeyDown(key)\n"
			"  note('key ' .. key)\n"
			"  if key == 67 then pending = 'intro.cellar'\n"
			"  elseif key == 70 then pending = 'forest.glade'\n"
			"  elseif key == 69 then error('broken on purpose') end\n"
			"end\n"
			"function ui.update(dt)\n"
			"  if math.abs(dt - 0.05) > 0.0001 then note('odd step ' .. dt) end\n"
			"  if pending then local target = pending; pending = nil; scene._queued_switchScene(target, 0, '') end\n"
			"end\n"
			"function ui.OnTouch(points) note('touch ' .. #points) end\n"
			"function ui.updateCursorPosition(x, y) cursorX, cursorY = x, y end\n"
			"function ui.OnPointerPressed() note(string.format('press %d %d', cursorX or -1, cursorY or -1)) end\n"
			"function ui.OnWindowClose()\n"
			"  note('close')\n"
			"  local file = assert(io.open('journal.txt', 'w'))\n"
			"  file:write(table.concat(journal, '\\n'), '\\n')\n"
			"  file:close()\n"
			"  kelm.endProgram()\n"
			"end\n";
		this->user = this->folder + "/home/Zentak Games/Kelm Test/tester/";
	}

	// Runs the program in the game folder on the inputs; its exit code, or -1. env: more
	// variable assignments ("NAME='value' ...").
	int run(const std::string& inputs, const std::string& options = "", const std::string& env = "")
	{
		std::ofstream(this->game + "/inputs.txt") << inputs;
		std::string command = "cd '" + this->game + "' && XDG_DATA_HOME='" + this->folder + "/home' USER=tester " + env +
			" KELM_MESSAGEBOX_ANSWER=ok '" + std::string(KELM_RUNNER) + "' --inputs inputs.txt " + options +
			" > stdout.txt 2> stderr.txt";
		int status = std::system(command.c_str());
		return (status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1);
	}

	std::string log() const { return kelmtest::readFileBytes(this->user + "game.log"); }
};

TEST_F(SessionRunnerTest, PlaysInputsSwitchesScenesAndSavesOnClose)
{
	// An X server of its own: another test's window taking the focus while the touch is held
	// would cancel the touch, a journal line more.
	kelmtest::XServer server;
	std::string error;
	ASSERT_TRUE(server.start(this->folder + "/x", 1280, 1024, error)) << error;
	int code = this->run(
		"5 profile Tester\n"
		"10 move 100 100\n"
		"11 click 100 100\n"
		"15 key C\n"
		"25 touch-down 200 200\n"
		"26 touch-up 200 200\n"
		"30 focus 0\n"
		"31 focus 1\n"
		"35 key F\n"
		"50 close\n", "", "DISPLAY='" + server.display() + "'");
	std::string log = this->log();
	ASSERT_EQ(code, 0) << kelmtest::readFileBytes(this->game + "/stderr.txt") << log;

	// Focus lines are left out: the window system may move the focus as the window shows.
	std::vector<std::string> journal = linesWithout(kelmtest::readFileBytes(this->game + "/journal.txt"), "focus");
	std::vector<std::string> expected = {
		"ui.init", "script intro.hall", "OnActivate intro.hall", "activated intro.hall",
		"press 100 100", "key 67", "OnDeactivate intro.hall", "script intro.cellar", "OnActivate intro.cellar", "activated intro.cellar",
		// A touch on a desktop presses the pointer too.
		"press 200 200", "touch 1", "touch 0",
		"key 70", "OnDeactivate intro.cellar", "script forest.glade", "OnActivate forest.glade", "activated forest.glade",
		"close",
	};
	EXPECT_EQ(journal, expected) << kelmtest::readFileBytes(this->game + "/journal.txt");
	std::string focus = kelmtest::readFileBytes(this->game + "/journal.txt");
	EXPECT_NE(focus.find("focus false\nfocus true"), std::string::npos) << focus;

	// Start-up, the switches and shutdown, in order.
	std::vector<std::string> order = {
		"Initializing KELM", "Starting project 'Kelm Test'", "Loading chapter ui", "Loading chapter intro",
		"activating scene hall", "activating scene cellar", "Unloading chapter intro", "Loading chapter forest",
		"activating scene glade", "Saving profile Tester", "Profile saved!", "KELM destroyed",
	};
	size_t at = 0;
	for (const std::string& line : order)
	{
		size_t found = log.find(line, at);
		EXPECT_NE(found, std::string::npos) << "'" << line << "' not after what came before it";
		at = (found != std::string::npos ? found : at);
	}

	// What is left behind: the profile with the scene the game ended in, and the settings.
	std::string profile = kelmtest::readFileBytes(this->user + "Tester/vars.diff");
	EXPECT_NE(profile.find("active_scene: forest.glade\n"), std::string::npos) << profile;
	EXPECT_NE(profile.find("profile_dir: Tester\n"), std::string::npos) << profile;
	EXPECT_EQ(kelmtest::readFileBytes(this->user + "kelm.cfg"), "fx_volume: 70\n");
	EXPECT_NE(kelmtest::readFileBytes(this->game + "/stdout.txt").find("first frame presented "), std::string::npos);
}

TEST_F(SessionRunnerTest, StartsWithoutTheLibrariesOnlyVideosAndSocketScriptsNeed)
{
	// The dynamic loader names every object it opens. The Theora decoder (with the cairo and
	// pixman it brings) and LuaSocket are opened when a clip or a script first asks for them.
	std::string loaderLog = this->folder + "/loader";
	ASSERT_EQ(this->run("", "--first-frame", "LD_DEBUG=files LD_DEBUG_OUTPUT='" + loaderLog + "'"), 0)
		<< kelmtest::readFileBytes(this->game + "/stderr.txt");
	std::string opened;
	for (const auto& entry : std::filesystem::directory_iterator(this->folder))
	{
		if (entry.path().filename().string().rfind("loader.", 0) == 0)
		{
			opened += kelmtest::readFileBytes(entry.path().string());
		}
	}
	ASSERT_NE(opened.find("libSDL2"), std::string::npos) << "the loader's list was not written";
	for (const char* library : {"libtheoradec", "libcairo", "libpixman", "liblua5.1-socket"})
	{
		EXPECT_EQ(opened.find(library), std::string::npos) << library << " is opened at start";
	}
}

TEST_F(SessionRunnerTest, PlacesPointerStepsAtGamePointsAndObjectsAndFailsOnAMissingObject)
{
	std::ofstream(this->game + "/data/lib/02_target.lua") <<
		"local previous = ui.OnSceneActivated\n"
		"function ui.OnSceneActivated(name)\n"
		"  previous(name)\n"
		"  if name == 'intro.hall' and not targetMade then\n"
		"    targetMade = true\n"
		"    object.create('ImageBox', 'target', nil, { x = 300, y = 200, w = 40, h = 20 })\n"
		"    object.create('ImageBox', 'hiddenTarget', nil, { x = 10, y = 10, w = 4, h = 4, visible = false })\n"
		"  end\n"
		"end\n";
	int code = this->run("0 await intro.hall\n10 click game:100,120\n12 click @intro.target\n14 close\n");
	ASSERT_EQ(code, 0) << kelmtest::readFileBytes(this->game + "/stderr.txt") << this->log();
	// Focus lines go: other tests' windows on the same display take the focus at any time.
	std::string journal = kelmtest::readFileBytes(this->game + "/journal.txt");
	std::vector<std::string> presses = linesWithout(journal, "focus");
	std::vector<std::string> last = { "press 100 120", "press 320 210", "close" };
	ASSERT_GE(presses.size(), last.size()) << journal;
	EXPECT_EQ(std::vector<std::string>(presses.end() - 3, presses.end()), last) << journal;

	// An object that is not there, or not shown, ends the run loudly instead of clicking nothing.
	struct Case
	{
		const char* target;
		const char* logged;
	};
	const Case failing[] = {
		{ "@intro.moved", "'click' goes to 'intro.moved', which does not exist; the run ends" },
		{ "@intro.hiddenTarget", "'click' goes to 'intro.hiddenTarget', which is hidden; the run ends" },
		{ "@nowhere.target", "'click' goes to 'nowhere.target', which does not exist; the run ends" },
	};
	for (const Case& c : failing)
	{
		SCOPED_TRACE(c.target);
		EXPECT_EQ(this->run(std::string("10 click ") + c.target + "\n14 close\n"), 3);
		std::string log = this->log();
		EXPECT_NE(log.find(c.logged), std::string::npos) << log;
		EXPECT_NE(log.find("KELM destroyed"), std::string::npos) << "the session still ends in order";
	}
}

TEST_F(SessionRunnerTest, AFailingScriptShowsTheErrorScreenAndTheGameStillEnds)
{
	int code = this->run("10 key E\n20 close\n");
	std::string log = this->log();
	ASSERT_EQ(code, 0) << kelmtest::readFileBytes(this->game + "/stderr.txt") << log;
	EXPECT_NE(log.find("Scripting Error: "), std::string::npos) << log;
	EXPECT_NE(log.find("broken on purpose"), std::string::npos) << log;
	EXPECT_NE(log.find("KELM destroyed"), std::string::npos) << log;
}

TEST_F(SessionRunnerTest, TheErrorScreensQuitEndsTheGameWhenTheProfileCannotBeSaved)
{
	// The disk fills, then the scene switch leaves progress to save and a script fails. The disk
	// fills first: a save on losing the focus (another window on the display) would otherwise
	// keep the switch before the disk is full.
	int code = this->run("5 profile Tester\n8 disk full\n10 key C\n25 key E\n30 click @ui.kelm_ui_error_bg/quit\n");
	std::string log = this->log();
	ASSERT_EQ(code, 0) << kelmtest::readFileBytes(this->game + "/stderr.txt") << log;
	EXPECT_EQ(kelmtest::countOf(log, "Scripting Error: "), 1) << "only the script's own fault: " << log;
	EXPECT_EQ(kelmtest::countOf(log, "Quitting without saving the latest progress (write: No space left on device)."), 1) << log;
	EXPECT_NE(log.find("KELM destroyed"), std::string::npos) << log;
	// The profile as it was saved before, whole.
	std::string profile = kelmtest::readFileBytes(this->user + "Tester/vars.diff");
	EXPECT_NE(profile.find("profile_dir: Tester\n"), std::string::npos) << profile;
	EXPECT_EQ(profile.find("intro.cellar"), std::string::npos) << profile;
}

TEST_F(SessionRunnerTest, AUserFolderDeletedWhilePlayingIsMadeAgainAtTheNextSave)
{
	int code = this->run("5 profile Tester\n10 key C\n15 remove-user-folder\n20 key F\n30 close\n");
	std::string log = this->log();
	ASSERT_EQ(code, 0) << kelmtest::readFileBytes(this->game + "/stderr.txt") << log;
	EXPECT_NE(log.find("Profile folder '" + this->user + "Tester' was gone; made it again"), std::string::npos) << log;
	EXPECT_NE(log.find("KELM destroyed"), std::string::npos) << "the log is whole: " << log;
	std::string profile = kelmtest::readFileBytes(this->user + "Tester/vars.diff");
	EXPECT_NE(profile.find("active_scene: forest.glade\n"), std::string::npos) << profile;
}

TEST_F(SessionRunnerTest, AFailingStartEndsAfterTheErrorBoxWithOne)
{
	struct Case
	{
		const char* name;
		const char* file;
		const char* text;
		const char* logged;
	};
	const Case cases[] = {
		{ "unknown object type", "data/ui/ui.dts", "<Dataset><Object type='NoSuchType' name='x'/></Dataset>", "NoSuchType" },
		{ "title the user folder cannot take", "cfg/kelm.cfg", "title: ../up\nscene: intro.hall\n", "Invalid 'title' property" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		this->SetUp();
		std::ofstream(this->game + "/" + c.file) << c.text;
		EXPECT_EQ(this->run("100 close\n"), 1) << kelmtest::readFileBytes(this->game + "/stderr.txt");
		// Before the user folder exists the error goes to standard error as well.
		std::string said = this->log() + kelmtest::readFileBytes(this->game + "/stderr.txt") + kelmtest::readFileBytes(this->game + "/stdout.txt");
		EXPECT_NE(said.find(c.logged), std::string::npos) << said;
	}
}

TEST_F(SessionRunnerTest, EndsWithTwoOnBadOptionsAndWhenTheInputsNeverClose)
{
	EXPECT_EQ(this->run("1 jump\n"), 2);
	EXPECT_NE(kelmtest::readFileBytes(this->game + "/stderr.txt").find("line 1: unknown action 'jump'"), std::string::npos);
	EXPECT_EQ(this->run("", "--frames 20"), 2);
	EXPECT_NE(this->log().find("did not close the window within 20 frames"), std::string::npos);
}

TEST_F(SessionRunnerTest, CtrlCInTheDebugWindowPutsTheColourUnderThePointerOnTheClipboard)
{
	// Debug mode, and a hall whose action map is one region of a known colour.
	std::ofstream(this->game + "/cfg/kelm.cfg", std::ios::app) << "debug_mode: 1\n";
	amptest::Region region;
	region.rgb = 0x12AB34;
	region.right = 99;
	region.bottom = 99;
	std::filesystem::create_directories(this->game + "/data/chapters/intro/action_maps");
	std::ofstream(this->game + "/data/chapters/intro/action_maps/hall.amp", std::ios::binary) << amptest::encode(100, 100, { region });
	// The game runs until the test has read the clipboard, as a developer pastes while it runs.
	std::ofstream(this->game + "/data/lib/02_clipboard.lua") <<
		"local activated = ui.OnSceneActivated\n"
		"function ui.OnSceneActivated(name)\n"
		"  activated(name)\n"
		"  if name == 'intro.hall' then scene.ActionMap('hall') end\n"
		"end\n"
		"local update = ui.update\n"
		"function ui.update(dt)\n"
		"  update(dt)\n"
		"  local pasted = io.open('pasted', 'r')\n"
		"  if pasted then pasted:close(); kelm.endProgram() end\n"
		"end\n";
	ASSERT_TRUE(kelmtest::clipboardReader());
	int code = -1;
	std::thread game([this, &code] {
		code = this->run("0 await intro.hall\n5 move game:40,40\n10 key \"Left Ctrl\" C\n", "--frames 1000000");
	});
	std::string pasted;
	kelmtest::waitFor("the colour on the clipboard", [&pasted] {
		pasted = kelmtest::readClipboard();
		return pasted == "_12AB34";
	});
	std::ofstream(this->game + "/pasted") << "done\n";
	game.join();
	std::string log = this->log();
	ASSERT_EQ(code, 0) << kelmtest::readFileBytes(this->game + "/stderr.txt") << log;
	EXPECT_NE(log.find("Copied _12AB34 to system clipboard."), std::string::npos) << log;
	EXPECT_EQ(pasted, "_12AB34") << "read back from outside the game";
}

TEST_F(SessionRunnerTest, TypesASentenceWithBlanksIntoAnEditBox)
{
	std::filesystem::create_directories(this->game + "/data/ui/fonts");
	std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", this->game + "/data/ui/fonts/DejaVuSans.ttf");
	std::ofstream(this->game + "/data/lib/02_entry.lua") <<
		"local activated = ui.OnSceneActivated\n"
		"function ui.OnSceneActivated(name)\n"
		"  activated(name)\n"
		"  if name == 'intro.hall' then\n"
		"    font.create('DejaVuSans.ttf', 'body', 20, 1)\n"
		"    object.setFocus(object.create('EditBox', 'entry', nil, { x = 10, y = 10, w = 600, h = 40, font = 'body' }))\n"
		"  end\n"
		"end\n"
		"local close = ui.OnWindowClose\n"
		"function ui.OnWindowClose()\n"
		"  note('typed [' .. object.getProperty('intro.entry', 'text') .. ']')\n"
		"  close()\n"
		"end\n";
	// Longer than one text event holds, with a quote, a "#" and a two-byte letter.
	int code = this->run("0 await intro.hall\n"
		"5 text \"The quick brown fox # jumps over the \\\"lazy\\\" dog, d\xC3\xA9j\xC3\xA0 vu\"   # typed at once\n"
		"10 close\n");
	ASSERT_EQ(code, 0) << kelmtest::readFileBytes(this->game + "/stderr.txt") << this->log();
	std::string journal = kelmtest::readFileBytes(this->game + "/journal.txt");
	EXPECT_NE(journal.find("typed [The quick brown fox # jumps over the \"lazy\" dog, d\xC3\xA9j\xC3\xA0 vu]\n"), std::string::npos) << journal;
}

TEST(InputScriptTest, ReadsStepsAndRefusesWhatIsNoStep)
{
	std::vector<kelmrunner::InputStep> steps;
	std::string error;
	ASSERT_TRUE(kelmrunner::parseInputScript("# start\n20 close\n\n3 click 10 20   # the button\n3 key Return\n", steps, error)) << error;
	ASSERT_EQ(steps.size(), 3u);
	EXPECT_EQ(steps[0].action, "click");
	EXPECT_EQ(steps[0].words, (std::vector<std::string>{ "10", "20" }));
	EXPECT_EQ(steps[1].action, "key") << "steps of one frame keep their order";
	EXPECT_EQ(steps[2].frame, 20);
	EXPECT_EQ(steps[0].place, kelmrunner::InputStep::Place::Window);

	// One word may place a pointer or touch step; the words after it keep their meaning.
	steps.clear();
	ASSERT_TRUE(kelmrunner::parseInputScript("1 press @intro.lamp.big 2\n2 touch-down game:3.5,-4 1\n", steps, error)) << error;
	ASSERT_EQ(steps.size(), 2u);
	EXPECT_EQ(steps[0].place, kelmrunner::InputStep::Place::Object);
	EXPECT_EQ(steps[0].object, "intro.lamp.big");
	EXPECT_EQ(steps[0].words.at(steps[0].restFrom()), "2");
	EXPECT_EQ(steps[1].place, kelmrunner::InputStep::Place::Game);
	EXPECT_EQ(steps[1].x, 3.5f);
	EXPECT_EQ(steps[1].y, -4.0f);
	EXPECT_EQ(steps[1].words.at(steps[1].restFrom()), "1");

	// Quoted words keep their blanks and "#"; a chord names several keys.
	steps.clear();
	ASSERT_TRUE(kelmrunner::parseInputScript("1 key \"Left Ctrl\" C   # copy\n"
		"2 text \"two words # kept\"\n"
		"3 text \"a \\\"quote\\\" and a \\\\ back\"\n"
		"4 screenshot \"/tmp/a b.png\"\n"
		"5 text \"\"\n", steps, error)) << error;
	ASSERT_EQ(steps.size(), 5u);
	EXPECT_EQ(steps[0].words, (std::vector<std::string>{ "Left Ctrl", "C" }));
	EXPECT_EQ(steps[1].words, (std::vector<std::string>{ "two words # kept" }));
	EXPECT_EQ(steps[2].words, (std::vector<std::string>{ "a \"quote\" and a \\ back" }));
	EXPECT_EQ(steps[3].words, (std::vector<std::string>{ "/tmp/a b.png" }));
	EXPECT_EQ(steps[4].words, (std::vector<std::string>{ "" }));

	struct Case
	{
		const char* text;
		const char* error;
	};
	const Case refused[] = {
		{ "1 text \"open", "line 1: a quote is not closed" },
		{ "1 text two words", "line 1: 'text' takes 1 arguments" },
		{ "1 key A B C D E", "line 1: 'key' takes 1 to 4 arguments" },
		{ "1 keydown \"Left Ctrl\" C", "line 1: 'keydown' takes 1 arguments" },
		{ "x close", "line 1: 'x' is no frame number" },
		{ "-1 close", "line 1: '-1' is no frame number" },
		{ "1\n", "line 1: no action" },
		{ "\n2 hop", "line 2: unknown action 'hop'" },
		{ "1 click 10", "line 1: 'click' takes 2 arguments" },
		{ "1 press 1 2 3 4", "line 1: 'press' takes 2 to 3 arguments" },
		{ "1 move ten 20", "line 1: 'move' takes numbers" },
		{ "1 move nan 20", "line 1: 'move' takes numbers" },
		{ "1 click 1e99 0", "line 1: 'click' takes numbers" },
		{ "1 click @target", "line 1: '@target' names no object: @<dataset>.<name>" },
		{ "1 click @intro.", "line 1: '@intro.' names no object: @<dataset>.<name>" },
		{ "1 click game:1", "line 1: 'game:1' is no point: game:X,Y" },
		{ "1 click game:1,x", "line 1: 'game:1,x' is no point: game:X,Y" },
		{ "1 click @intro.lamp 2", "line 1: 'click' takes 2 arguments" },
		{ "1 press @intro.lamp two", "line 1: 'press' takes numbers" },
		{ "1 wheel @intro.lamp", "line 1: 'wheel' takes 2 arguments" },
		{ "1 await", "line 1: 'await' takes 1 arguments" },
		{ "1 disk broken", "line 1: 'disk' takes full, read-only or ok" },
	};
	for (const Case& c : refused)
	{
		steps.clear();
		EXPECT_FALSE(kelmrunner::parseInputScript(c.text, steps, error)) << c.text;
		EXPECT_EQ(error, c.error) << c.text;
	}
}
