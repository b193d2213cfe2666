// The real player under a window manager that holds its window back from the screen, as a hung
// or a stopped one does, on an X server of the test's own: a close request, SIGTERM, SIGINT or SIGHUP
// while the start waits for the window ends the player there, as a close ends it, instead of
// after the wait and the game's load.

#include <signal.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "PlayerProcess.h"
#include "TestFiles.h"
#include "TextOrder.h"
#include "WaitFor.h"
#include "XServer.h"
#include "startup_game.h"
// Last: Xlib's macros must not reach the headers above.
#include "MapHolder.h"

TEST(PlayerWindowHeldTest, ACloseOrASignalWhileTheWindowIsHeldBackEndsThePlayerAsACloseDoes)
{
	const std::string folder = kelmtest::testFolder("player_window_held");
	const std::string game = folder + "/game";
	startupgame::prepare(std::string(KELM_TEST_DATA) + "/scenes/game", game);
	struct Case
	{
		const char* name;
		int signal;  // 0: the window system's close request
	};
	const Case cases[] = { { "close_request", 0 }, { "sigterm", SIGTERM }, { "sigint", SIGINT }, { "sighup", SIGHUP } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		if (c.signal != 0)
		{
			// An ignored signal stays ignored in the player, as in any program.
			struct sigaction current = {};
			sigaction(c.signal, nullptr, &current);
			if (current.sa_handler == SIG_IGN)
			{
				std::printf("Not tried: %s is ignored here, and so in the player.\n", c.name);
				continue;
			}
		}
		const std::string run = folder + "/" + c.name;
		kelmtest::XServer server;
		std::string error;
		ASSERT_TRUE(server.start(run + "/x", 800, 600, error)) << error;
		kelmtest::MapHolder holder;
		ASSERT_TRUE(holder.start(server.display(), [&](Display* connection, Window window) {
			if (c.signal == 0)
			{
				kelmtest::MapHolder::askToClose(connection, window);
			}
		}));
		kelmtest::PlayerProcess player(KELM_PLAYER, game, run);
		ASSERT_TRUE(player.start(server.display()));
		ASSERT_TRUE(kelmtest::waitFor("the player's window to be asked for", [&] { return holder.requests() > 0 || !player.running(); }));
		if (c.signal != 0)
		{
			ASSERT_EQ(kill(player.pid(), c.signal), 0);
		}

		EXPECT_EQ(player.wait(kelmtest::mustHappenSeconds), 0) << player.log();
		const std::string log = player.log();
		EXPECT_EQ(kelmtest::countOf(log, "has not put the window on the screen"), 0) << "the wait ran out\n" << log;
		EXPECT_EQ(kelmtest::countOf(log, "Asked to close before the game started."), 1) << log;
		EXPECT_EQ(kelmtest::countOf(log, "Loading chapter"), 0) << "the game loaded first\n" << log;
		EXPECT_EQ(kelmtest::countOf(log, "Quitting without saving"), 0) << log;
		EXPECT_EQ(holder.requests(), 1);
		// Before the server: its connection would break under it.
		holder.stop();
		server.stop();
	}
}
