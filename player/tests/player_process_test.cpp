// The player as its own process on the engine's test game: start and stop in order, the
// command line as it arrives, and one instance at a time. Every test has its own lock folder,
// so parallel runs never meet.

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "FileBytes.h"
#include "PlayerProcess.h"
#include "TextOrder.h"
#include "TestFiles.h"
#include "WaitFor.h"
#include "XDesktop.h"
#include "XServer.h"
#include "startup_game.h"

namespace
{
	// The player's exit code when it ended in time, else -1 (it is killed then).
	int waitFor(kelmtest::ChildProcess& player) { return player.wait(kelmtest::mustHappenSeconds); }
}

class PlayerProcessTest : public ::testing::Test
{
protected:
	std::string folder;
	std::string game;
	std::string locks;
	// A player a failed test left running goes with it.
	std::vector<std::unique_ptr<kelmtest::ChildProcess>> started;

	void SetUp() override
	{
		this->folder = kelmtest::testFolder("player");
		this->game = this->folder + "/game";
		this->locks = this->folder + "/run";
		startupgame::prepare(std::string(KELM_TEST_DATA) + "/scenes/game", this->game);
		std::filesystem::create_directories(this->locks);
		chmod(this->locks.c_str(), 0700);
		// Tells the test it runs once the first scene is up; ends once told to.
		std::ofstream(this->game + "/data/lib/01_player.lua") <<
			"activated = false\n"
			"function ui.OnSceneActivated(name)\n"
			"  note('activated ' .. name)\n"
			"  activated = true\n"
			"  local file = assert(io.open('running.txt', 'w'))\n"
			"  file:write(name)\n"
			"  file:close()\n"
			"end\n"
			"function ui.update(dt)\n"
			"  local stop = io.open('stop.txt', 'r')\n"
			"  if activated and stop then stop:close() kelm.endProgram() end\n"
			"end\n";
	}

	// Starts the player in the game folder with these words after the program path; its
	// output goes to "<name>.out" and "<name>.err" there. Without a display it also has no
	// test answer for its message boxes.
	kelmtest::ChildProcess& start(const std::string& name, const std::vector<std::string>& words = {}, const std::string& program = KELM_PLAYER,
		bool display = true)
	{
		kelmtest::ChildProcess::Options options;
		options.folder = this->game;
		options.output = this->game + "/" + name;
		options.environment = { { "XDG_DATA_HOME", this->folder + "/home" }, { "XDG_RUNTIME_DIR", this->locks }, { "USER", "tester" },
			{ "KELM_MESSAGEBOX_ANSWER", display ? "ok" : "" } };
		if (!display)
		{
			options.environment["DISPLAY"] = "";
			options.environment["WAYLAND_DISPLAY"] = "";
		}
		std::vector<std::string> command = { program };
		command.insert(command.end(), words.begin(), words.end());
		this->started.emplace_back(new kelmtest::ChildProcess());
		EXPECT_TRUE(this->started.back()->start(command, options)) << program;
		return *this->started.back();
	}

	// True once the running player has its first scene up; false when it ended or never got there.
	bool waitUntilRunning(kelmtest::ChildProcess& player)
	{
		bool up = false;
		kelmtest::waitFor("the player's first scene or its end", [&]() {
			up = std::filesystem::exists(this->game + "/running.txt");
			return up || !player.running();
		});
		return up;
	}

	void allowToEnd() { std::ofstream(this->game + "/stop.txt") << "stop"; }

	// Asks the player's window to close from outside, as a person does; or, with destroy, has
	// another program destroy it outright. True once that was done.
	static bool closeWindowOf(const kelmtest::ChildProcess& player, bool destroy)
	{
		std::string command = std::string(KELM_CLOSE_WINDOW) + (destroy ? " --destroy " : " ") + std::to_string(player.pid()) + " 20000";
		return std::system(command.c_str()) == 0;
	}

	std::string output(const std::string& name, const char* stream = ".out") const
	{
		return kelmtest::readFileBytes(this->game + "/" + name + stream);
	}
};

TEST_F(PlayerProcessTest, StartsAndStopsInOrderWithTheWordsAsGiven)
{
	// Accented and outside the basic plane, in the program path and in the words.
	std::string program = this->folder + "/spi\xC3\xA9l-kelm";
	std::filesystem::create_symlink(KELM_PLAYER, program);
	std::vector<std::string> words = { "caf\xC3\xA9", "\xF0\x9F\x8E\xB2 dice", "\xE6\x97\xA5\xE6\x9C\xAC" };
	this->allowToEnd();

	int code = waitFor(this->start("only", words, program));
	std::string out = this->output("only");
	ASSERT_EQ(code, 0) << out << this->output("only", ".err");

	std::string commandLine = "command line: '" + program + "' 'caf\xC3\xA9' '\xF0\x9F\x8E\xB2 dice' '\xE6\x97\xA5\xE6\x9C\xAC'\n";
	EXPECT_EQ(kelmtest::missingInOrder(out, { "Configuration loaded; " + commandLine, "Initializing KELM (v3.7.0",
		"Starting project 'Kelm Test'", "activating scene hall", "KELM destroyed" }), "") << out;
	// The log file keeps the same road, from the configuration on.
	std::string log = kelmtest::readFileBytes(this->folder + "/home/Zentak Games/Kelm Test/tester/game.log");
	EXPECT_EQ(kelmtest::missingInOrder(log, { commandLine, "Initializing KELM", "activating scene hall", "KELM destroyed" }), "") << log;
	EXPECT_TRUE(std::filesystem::exists(this->locks + "/KELM.lock"));
}

TEST_F(PlayerProcessTest, TheWindowsCloseButtonOrItsDestructionEndsThePlayerInOrder)
{
	// As a person presses it: the window system's close request from outside the process; or
	// another program destroys the window outright, as a window manager's kill may.
	struct Case
	{
		const char* name;
		bool destroy;
	};
	const Case cases[] = { { "closed", false }, { "destroyed", true } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		std::filesystem::remove(this->game + "/running.txt");
		kelmtest::ChildProcess& player = this->start(c.name);
		ASSERT_TRUE(this->waitUntilRunning(player)) << this->output(c.name) << this->output(c.name, ".err");
		ASSERT_TRUE(closeWindowOf(player, c.destroy));
		int code = waitFor(player);
		std::string out = this->output(c.name);
		ASSERT_EQ(code, 0) << out << this->output(c.name, ".err");
		// The player's progress is kept as at every ordinary quit (the test game's profile says so).
		EXPECT_EQ(kelmtest::missingInOrder(out, { "Initializing KELM", "activating scene hall", "saveToFile() called.",
			"Achievements saved successfully.", "KELM destroyed" }), "") << out;
	}
}

TEST_F(PlayerProcessTest, AWindowDestroyedWhileTheGameStartsEndsItAsACloseDoes)
{
	// Another program destroys the window amid the first chapter's load: the load holds there
	// until the test has done it, notices it at its next step, and the player ends from there.
	std::ofstream(this->game + "/data/lib/02_destroy.lua") <<
		"function ui.OnUpdateLoading(progress)\n"
		"  if progress < 0.4 or held then return end\n"
		"  held = true\n"
		"  assert(io.open('loading.txt', 'w')):close()\n"
		"  local deadline = os.time() + 60\n"
		"  while os.time() < deadline do\n"
		"    local done = io.open('destroyed.txt', 'r')\n"
		"    if done then done:close() return end\n"
		"  end\n"
		"end\n";
	kelmtest::ChildProcess& player = this->start("loading");
	ASSERT_TRUE(kelmtest::waitFor("the load to reach its step", [&] { return std::filesystem::exists(this->game + "/loading.txt") || !player.running(); }));
	EXPECT_TRUE(closeWindowOf(player, true));
	std::ofstream(this->game + "/destroyed.txt") << "done";
	int code = waitFor(player);
	std::string out = this->output("loading");
	ASSERT_EQ(code, 0) << out << this->output("loading", ".err");
	EXPECT_EQ(kelmtest::missingInOrder(out, { "Loading chapter intro", "The window was destroyed by another program.",
		"activating scene hall", "saveToFile() called.", "Achievements saved successfully.", "KELM destroyed" }), "") << out;
}

TEST_F(PlayerProcessTest, ALostDisplayKeepsWhatACloseKeepsAndSaysSo)
{
	// Progress the game made and has not written: a close would keep it.
	std::ofstream(this->game + "/data/lib/02_progress.lua") <<
		"vars.create('gold', 0)\n"
		"function ui.update(dt)\n"
		"  if activated and not progressed then\n"
		"    progressed = true\n"
		"    profile.change(profile.create('Tester'))\n"
		"    vars.set('gold', 7)\n"
		"    profile.sync()\n"
		"    assert(io.open('progress.txt', 'w')):close()\n"
		"  end\n"
		"end\n";
	struct Case
	{
		const char* name;
		// Takes the display from the player.
		std::function<void(kelmtest::XServer&, kelmtest::PlayerProcess&)> lose;
	};
	const Case cases[] = {
		// The X server ends, as at a logout.
		{ "server_ends", [](kelmtest::XServer& server, kelmtest::PlayerProcess&) { server.stop(); } },
		// The server cuts the player off, as xkill does.
		{ "client_killed", [](kelmtest::XServer& server, kelmtest::PlayerProcess& player) {
			kelmtest::XDesktop desktop;
			ASSERT_TRUE(desktop.connect(server.display()));
			unsigned long window = desktop.waitForWindow(player.pid(), kelmtest::mustHappenSeconds);
			ASSERT_NE(window, 0u);
			desktop.killClient(window);
		} },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		std::filesystem::remove(this->game + "/progress.txt");
		const std::string run = this->folder + "/" + c.name;
		kelmtest::XServer server;
		std::string error;
		ASSERT_TRUE(server.start(run + "/x", 800, 600, error)) << error;
		kelmtest::PlayerProcess player(KELM_PLAYER, this->game, run);
		ASSERT_TRUE(player.start(server.display()));
		ASSERT_TRUE(kelmtest::waitFor("the game's progress", [&] { return std::filesystem::exists(this->game + "/progress.txt") || !player.running(); }));
		ASSERT_TRUE(player.running()) << player.log();
		c.lose(server, player);
		EXPECT_EQ(player.wait(kelmtest::mustHappenSeconds), 1) << player.log();

		// One plain line, on the terminal and in the log file, which is written out whole.
		const std::string line = "The display " + server.display() + " went away";
		EXPECT_NE(kelmtest::readFileBytes(run + "/player.err").find(line), std::string::npos) << kelmtest::readFileBytes(run + "/player.err");
		const std::string log = kelmtest::readFileBytes(player.userFolder() + "game.log");
		EXPECT_NE(log.find(line), std::string::npos) << log;
		EXPECT_EQ(kelmtest::countOf(kelmtest::readFileBytes(run + "/player.err") + player.log(), "went away"), 2) << "said once on each";
		// What a close keeps.
		const std::string saved = kelmtest::readFileBytes(player.userFolder() + "Tester/vars.diff");
		EXPECT_NE(saved.find("gold: 7\n"), std::string::npos) << saved << player.log();
		EXPECT_NE(log.find("Achievements saved successfully.", log.find(line)), std::string::npos) << log;
		server.stop();
	}
}

TEST_F(PlayerProcessTest, ASecondPlayerIsTurnedAwayUntilTheFirstIsGone)
{
	kelmtest::ChildProcess& first = this->start("first");
	ASSERT_TRUE(this->waitUntilRunning(first)) << this->output("first") << this->output("first", ".err");

	// The second gets the warning (here the test answer) and leaves at once, without an engine,
	// with a status that says it did not run.
	EXPECT_EQ(waitFor(this->start("second")), 1);
	std::string second = this->output("second");
	EXPECT_NE(second.find("Cannot launch 'KELM', already running!"), std::string::npos) << second;
	EXPECT_EQ(second.find("Initializing KELM"), std::string::npos) << second;
	// Without a display the warning goes to the error output.
	EXPECT_EQ(waitFor(this->start("headless", {}, KELM_PLAYER, false)), 1);
	EXPECT_NE(this->output("headless", ".err").find("[Warning] Cannot launch 'KELM', already running!"), std::string::npos)
		<< this->output("headless", ".err");

	EXPECT_TRUE(first.running()) << "the first player keeps running";

	// Killed, it leaves no lock behind: the next player starts and ends as usual.
	kill(first.pid(), SIGKILL);
	first.wait(kelmtest::mustHappenSeconds);
	std::filesystem::remove(this->game + "/running.txt");
	this->allowToEnd();
	kelmtest::ChildProcess& next = this->start("next");
	int code = waitFor(next);
	ASSERT_EQ(code, 0) << this->output("next") << this->output("next", ".err");
	EXPECT_EQ(kelmtest::missingInOrder(this->output("next"), { "Initializing KELM", "activating scene hall", "KELM destroyed" }), "")
		<< this->output("next");
}
