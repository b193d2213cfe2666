// Start errors as a person on a desktop meets them, with the real player: started outside a
// game's folder it says so and how a game is started, in one message; without a display its
// last lines say so and what to do; an error that ends the start shows a real box on an X
// server of the test's own, with only the X fonts the install script brings and a window
// manager, and Return pressed on the keyboard answers it and ends the player. While such a box
// is up (nothing is played yet), SIGINT, SIGTERM or SIGHUP ends the player as it ends any program, and
// its box with it.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FileBytes.h"
#include "PlayerProcess.h"
#include "TestFiles.h"
#include "WaitFor.h"
#include "XDesktop.h"
#include "XServer.h"

namespace
{
	void writeSettings(const std::string& game)
	{
		std::filesystem::create_directories(game + "/cfg");
		std::ofstream(game + "/cfg/kelm.cfg") << "title: Kelm Test\nwidth: 640\nheight: 480\ntarget: pc\naudio_mute: 1\n";
	}

	// The player's box of that title once it shows; 0 when the player ended first.
	unsigned long boxOf(kelmtest::XDesktop& desktop, kelmtest::PlayerProcess& player, const std::string& title)
	{
		unsigned long box = 0;
		kelmtest::waitFor("a box titled '" + title + "' or the player's end", [&]() {
			box = desktop.waitForTitle(title, 0);
			return box != 0 || !player.running();
		});
		return box;
	}

	// The last lines of a text that are not empty, the last one last.
	std::vector<std::string> lastLines(const std::string& text, size_t count)
	{
		std::vector<std::string> lines;
		std::istringstream in(text);
		for (std::string line; std::getline(in, line);)
		{
			if (!line.empty())
			{
				lines.push_back(line);
			}
		}
		if (lines.size() > count)
		{
			lines.erase(lines.begin(), lines.end() - (std::ptrdiff_t)count);
		}
		return lines;
	}
}

class PlayerStartErrorTest : public ::testing::Test
{
protected:
	std::string folder;
	std::string game;

	void SetUp() override
	{
		this->folder = kelmtest::testFolder("player_start_error");
		this->game = this->folder + "/game";
		std::filesystem::create_directories(this->game);
	}
};

TEST_F(PlayerStartErrorTest, OutsideAGameFolderOneMessageSaysSoAndHowAGameIsStarted)
{
	kelmtest::PlayerProcess player(KELM_PLAYER, this->game, this->folder);
	// No display and no test answer: a box would print its text to the terminal.
	player.environment("KELM_MESSAGEBOX_ANSWER", "");
	ASSERT_TRUE(player.start(""));
	EXPECT_EQ(player.wait(kelmtest::mustHappenSeconds), 1) << player.log();
	std::string where = std::filesystem::canonical(this->game).string();
	std::string program = std::filesystem::canonical(KELM_PLAYER).string();
	std::string hint = "This folder (" + where + "/) holds no game: start the player in a game's folder, the one with cfg/kelm.cfg, "
		"as in: cd <game folder> && " + program;
	// The hint once: the file's own error says less and is not said first.
	std::string terminal = player.log() + kelmtest::readFileBytes(this->folder + "/player.err");
	size_t said = terminal.find(hint + "\n");
	EXPECT_NE(said, std::string::npos) << terminal;
	EXPECT_EQ(terminal.find("holds no game", said + hint.size()), std::string::npos) << terminal;
	EXPECT_EQ(terminal.find("could not be opened"), std::string::npos) << terminal;
	EXPECT_EQ(terminal.find("Initializing KELM"), std::string::npos) << terminal;
}

TEST_F(PlayerStartErrorTest, WithoutADisplayTheLastLinesSayWhatToDo)
{
	writeSettings(this->game);
	struct Case
	{
		const char* name;
		const char* display;
		const char* why;
	};
	const Case cases[] = {
		{ "unset", "", "No X display found: DISPLAY is not set." },
		// No server listens there.
		{ "unreachable", ":4999", "No X display found: the display ':4999' (DISPLAY) cannot be opened." },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		std::string run = this->folder + "/" + c.name;
		kelmtest::PlayerProcess player(KELM_PLAYER, this->game, run);
		player.environment("KELM_MESSAGEBOX_ANSWER", "");
		ASSERT_TRUE(player.start(c.display));
		EXPECT_EQ(player.wait(kelmtest::mustHappenSeconds), 1) << player.log();
		std::string log = player.log();
		std::vector<std::string> last = lastLines(log, 2);
		ASSERT_EQ(last.size(), 2u) << log;
		EXPECT_NE(last[0].find(c.why), std::string::npos) << log;
		EXPECT_NE(last[1].find("start it from an X11 desktop (or a Wayland desktop with XWayland), or over ssh with X forwarding"),
			std::string::npos) << log;
		// Nothing about the drawing side's failure, and no box's text after them.
		std::string everything = log + kelmtest::readFileBytes(run + "/player.err");
		for (const char* noise : { "Direct3D", "Tech Support", "EXCEPTION" })
		{
			EXPECT_EQ(everything.find(noise), std::string::npos) << noise << "\n" << everything;
		}
	}
}

TEST_F(PlayerStartErrorTest, AnErrorThatEndsTheStartShowsARealBoxThatReturnAnswers)
{
	kelmtest::XServer server;
	std::string error;
	ASSERT_TRUE(server.start(this->folder + "/x", 1024, 768, error, "/usr/share/fonts/X11/misc,built-ins")) << error;
	// As on a desktop: the window manager gives the new box the keyboard (without one, the
	// game's window keeps it).
	ASSERT_TRUE(server.startWindowManager(error)) << error;
	kelmtest::XDesktop desktop;
	ASSERT_TRUE(desktop.connect(server.display()));
	struct Case
	{
		const char* name;
		// Fills the game folder.
		std::function<void(const std::string&)> prepare;
		const char* title;
		const char* logged;
	};
	const Case cases[] = {
		// Before any window: the box stands alone.
		{ "no_game", [](const std::string&) {}, "KELM ERROR", "holds no game" },
		// After the game's window opened: the box shows over it.
		{ "settings_only", writeSettings, "KELM ERROR!", "'data/ui/ui.dts' could not be opened!" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		std::filesystem::remove_all(this->game);
		std::filesystem::create_directories(this->game);
		c.prepare(this->game);
		kelmtest::PlayerProcess player(KELM_PLAYER, this->game, this->folder + "/" + c.name);
		player.environment("KELM_MESSAGEBOX_ANSWER", "");
		ASSERT_TRUE(player.start(server.display()));
		const unsigned long box = boxOf(desktop, player, c.title);
		ASSERT_NE(box, 0u) << player.log();

		// Its frame, the text and the button once drawn: more than a blank area, all of it on
		// the screen (long lines, such as a deep folder's path, wrap).
		kelmtest::XDesktop::Place at = desktop.origin(box);
		kelmtest::XDesktop::Place size = desktop.size(box);
		EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x + size.x <= desktop.screenWidth() && at.y + size.y <= desktop.screenHeight())
			<< at.x << "," << at.y << " " << size.x << "x" << size.y;
		std::set<uint32_t> colours;
		EXPECT_TRUE(kelmtest::waitFor("the box drawn", [&]() {
			kelmtest::Picture picture = desktop.grab(at.x, at.y, size.x, size.y);
			colours.clear();
			colours.insert(picture.pixels.begin(), picture.pixels.end());
			return colours.size() > 2;
		})) << colours.size() << " colours";
		std::string screenshot = this->folder + "/" + c.name + ".png";
		EXPECT_TRUE(desktop.grabScreen().writePng(screenshot));
		EXPECT_TRUE(player.running()) << "the box waits for its answer";

		// Return once it goes to the box: the window manager gives the box the focus.
		ASSERT_TRUE(desktop.key("Return", box, kelmtest::mustHappenSeconds));
		EXPECT_EQ(player.wait(kelmtest::mustHappenSeconds), 1) << player.log();
		EXPECT_EQ(desktop.waitForTitle(c.title, 0), 0u);
		EXPECT_NE(player.log().find(c.logged), std::string::npos) << player.log();
	}
}

TEST_F(PlayerStartErrorTest, ASignalEndsThePlayerAndItsBoxAsItEndsAnyProgram)
{
	struct Case
	{
		const char* name;
		// Another player holds the instance lock: the box that turns this one away, shown
		// before the player's video starts; else the box outside a game's folder, after it.
		bool anotherRuns;
		const char* title;
		int signal;
	};
	const Case cases[] = {
		{ "no_game_term", false, "KELM ERROR", SIGTERM },
		{ "no_game_int", false, "KELM ERROR", SIGINT },
		{ "no_game_hup", false, "KELM ERROR", SIGHUP },
		{ "already_running_term", true, "Warning", SIGTERM },
		{ "already_running_int", true, "Warning", SIGINT },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		const std::string run = this->folder + "/" + c.name;
		// A server for each: a box one case left behind is not taken for the next one's.
		kelmtest::XServer server;
		std::string error;
		ASSERT_TRUE(server.start(run + "/x", 1024, 768, error, "/usr/share/fonts/X11/misc,built-ins")) << error;
		kelmtest::XDesktop desktop;
		ASSERT_TRUE(desktop.connect(server.display()));
		kelmtest::PlayerProcess player(KELM_PLAYER, this->game, run);
		player.environment("KELM_MESSAGEBOX_ANSWER", "");
		int lock = -1;
		if (c.anotherRuns)
		{
			lock = open((run + "/run/KELM.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
			ASSERT_GE(lock, 0);
			ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
		}
		ASSERT_TRUE(player.start(server.display()));
		const unsigned long box = boxOf(desktop, player, c.title);
		ASSERT_NE(box, 0u) << player.log();

		// To the player alone, as kill or timeout sends it: the box shown by a process of its
		// own goes too.
		ASSERT_EQ(kill(player.pid(), c.signal), 0);
		EXPECT_TRUE(kelmtest::waitFor("the player's end", [&] { return !player.running(); })) << player.log();
		EXPECT_EQ(player.endSignal(), c.signal) << player.log();
		EXPECT_TRUE(kelmtest::waitFor("the box to go", [&] { return desktop.waitForTitle(c.title, 0) == 0; }));
		if (lock >= 0)
		{
			close(lock);
		}
	}
}
