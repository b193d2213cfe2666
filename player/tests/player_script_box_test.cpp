// A script's message box amid play, with the real player on an X server of the test's own: SIGINT
// or SIGTERM while it is up ends the box alone, and the player then ends as after a close of its
// window, keeping what was played since the last save; the next start goes on from there.

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "PlayerProcess.h"
#include "TestFiles.h"
#include "WaitFor.h"
#include "XDesktop.h"
#include "XServer.h"
#include "kept_progress.h"

namespace
{
	// Asks in a box after the progress; each answer leaves a file of its own.
	const char* const playScript =
		"function play()\n"
		"  sys.messageBox('Keep playing?', 'The gold is not saved yet.', {\n"
		"    ok = \"assert(io.open('answered.txt', 'w')):close()\",\n"
		"    cancel = \"assert(io.open('dismissed.txt', 'w')):close()\" })\n"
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
		keptprogress::prepare(game, playScript);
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

		// The next start goes on with it.
		keptprogress::expectKept(player, game, run + "/first", server.display());
	}
}
