// A script's message box amid play, with the real player on an X server of the test's own: SIGINT
// or SIGTERM while it is up ends the box alone, and the player then ends as after a close of its
// window, keeping what was played since the last save; the next start goes on from there.

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "FileBytes.h"
#include "PlayerProcess.h"
#include "TestFiles.h"
#include "WaitFor.h"
#include "XDesktop.h"
#include "XServer.h"
#include "startup_game.h"

namespace
{
	// Makes progress it does not write, notes the profile's folder, and asks in a box; each
	// answer leaves a file of its own.
	const char* const playScript =
		"vars.create('gold', 0)\n"
		"function ui.OnSceneActivated(name) activated = true end\n"
		"function ui.update(dt)\n"
		"  if not activated or asked then return end\n"
		"  asked = true\n"
		"  local folder = profile.create('Tester')\n"
		"  profile.change(folder)\n"
		"  vars.set('gold', 7)\n"
		"  profile.sync()\n"
		"  local file = assert(io.open('profile.txt', 'w'))\n"
		"  file:write(folder)\n"
		"  file:close()\n"
		"  sys.messageBox('Keep playing?', 'The gold is not saved yet.', {\n"
		"    ok = \"assert(io.open('answered.txt', 'w')):close()\",\n"
		"    cancel = \"assert(io.open('dismissed.txt', 'w')):close()\" })\n"
		"end\n";

	// Loads the noted profile, writes what it has of the gold and ends.
	const char* const nextStartScript =
		"vars.create('gold', 0)\n"
		"function ui.OnSceneActivated(name) activated = true end\n"
		"function ui.update(dt)\n"
		"  if not activated or done then return end\n"
		"  done = true\n"
		"  local file = assert(io.open('profile.txt', 'r'))\n"
		"  profile.change(file:read('*a'))\n"
		"  file:close()\n"
		"  local out = assert(io.open('gold.txt', 'w'))\n"
		"  out:write(tostring(vars.gold))\n"
		"  out:close()\n"
		"  kelm.endProgram()\n"
		"end\n";
}

TEST(PlayerScriptBoxTest, ASignalWhileAScriptsBoxIsUpEndsTheBoxAndThePlayerAsACloseDoes)
{
	const std::string folder = kelmtest::testFolder("player_script_box");
	struct Case
	{
		const char* name;
		int signal;
	};
	const Case cases[] = { { "term", SIGTERM }, { "int", SIGINT } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		const std::string run = folder + "/" + c.name;
		const std::string game = run + "/game";
		startupgame::prepare(std::string(KELM_TEST_DATA) + "/scenes/game", game);
		std::ofstream(game + "/data/lib/01_play.lua") << playScript;
		kelmtest::XServer server;
		std::string error;
		// SDL draws its own box with the X server's core fonts.
		ASSERT_TRUE(server.start(run + "/x", 1024, 768, error, "/usr/share/fonts/X11/misc,built-ins")) << error;
		kelmtest::XDesktop desktop;
		ASSERT_TRUE(desktop.connect(server.display()));
		kelmtest::PlayerProcess player(KELM_PLAYER, game, run + "/first");
		player.environment("KELM_MESSAGEBOX_ANSWER", "");
		ASSERT_TRUE(player.start(server.display()));
		unsigned long box = 0;
		kelmtest::waitFor("the script's box or the player's end", [&] {
			box = desktop.waitForTitle("Keep playing?", 0);
			return box != 0 || !player.running();
		});
		ASSERT_NE(box, 0u) << player.log();

		// To the player alone, as kill or timeout sends it.
		ASSERT_EQ(kill(player.pid(), c.signal), 0);
		EXPECT_EQ(player.wait(kelmtest::mustHappenSeconds), 0) << "signal " << player.endSignal() << "\n" << player.log();
		EXPECT_TRUE(kelmtest::waitFor("the box to go", [&] { return desktop.waitForTitle("Keep playing?", 0) == 0; }));
		// Dismissed, as by its frame's close button; the close that follows saves.
		EXPECT_TRUE(std::filesystem::exists(game + "/dismissed.txt")) << player.log();
		EXPECT_FALSE(std::filesystem::exists(game + "/answered.txt"));
		const std::string log = player.log();
		const size_t closed = log.find(std::string(c.signal == SIGINT ? "SIGINT" : "SIGTERM") +
			" closed the message box 'Keep playing?' before it was answered.");
		EXPECT_NE(closed, std::string::npos) << log;
		EXPECT_NE(log.find("Achievements saved successfully.", closed == std::string::npos ? 0 : closed), std::string::npos) << log;
		const std::string profileFolder = kelmtest::readFileBytes(game + "/profile.txt");
		ASSERT_FALSE(profileFolder.empty());
		const std::string saved = kelmtest::readFileBytes(player.userFolder() + profileFolder + "/vars.diff");
		EXPECT_NE(saved.find("gold: 7\n"), std::string::npos) << saved;

		// The next start goes on with it.
		std::filesystem::remove(game + "/data/lib/01_play.lua");
		std::ofstream(game + "/data/lib/01_next.lua") << nextStartScript;
		kelmtest::PlayerProcess next(KELM_PLAYER, game, run + "/first");
		ASSERT_TRUE(next.start(server.display()));
		EXPECT_EQ(next.wait(kelmtest::mustHappenSeconds), 0) << next.log();
		EXPECT_EQ(kelmtest::readFileBytes(game + "/gold.txt"), "7") << next.log();
	}
}
