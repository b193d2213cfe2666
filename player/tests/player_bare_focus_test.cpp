// The real player on an X server of the test's own with no window manager: its window takes the
// keyboard as it shows, for no one else gives it. Without it, keys reach the window only while
// the pointer is over it, and SDL, which heard of no focus, sends them for no window: F11 and
// Escape do nothing.

#include <signal.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "PlayerProcess.h"
#include "TestFiles.h"
#include "WaitFor.h"
#include "XDesktop.h"
#include "XServer.h"
#include "startup_game.h"
// Last: Xlib's macros must not reach the headers above.
#include <X11/Xlib.h>

TEST(PlayerBareFocusTest, WithNoWindowManagerThePlayersWindowTakesTheKeyboard)
{
	const std::string folder = kelmtest::testFolder("player_bare_focus");
	const std::string game = folder + "/game";
	startupgame::prepare(std::string(KELM_TEST_DATA) + "/scenes/game", game);
	kelmtest::XServer server;
	std::string error;
	ASSERT_TRUE(server.start(folder + "/x", 800, 600, error)) << error;
	// Made after the server, so gone before it: their connections would break under them.
	kelmtest::XDesktop desktop;
	ASSERT_TRUE(desktop.connect(server.display()));
	std::unique_ptr<Display, int (*)(Display*)> connection(XOpenDisplay(server.display().c_str()), &XCloseDisplay);
	ASSERT_NE(connection, nullptr);
	// Whether the window's map reaches the player before or after it starts reading the window
	// system's events depends on the server's pace: several starts try both.
	for (int start = 0; start < 6; ++start)
	{
		SCOPED_TRACE("start " + std::to_string(start));
		kelmtest::PlayerProcess player(KELM_PLAYER, game, folder + "/run" + std::to_string(start));
		ASSERT_TRUE(player.start(server.display()));
		// The window is shown before the game loads.
		ASSERT_NE(player.waitForLog("Loading chapter", kelmtest::mustHappenSeconds), std::string::npos) << player.log();
		const unsigned long window = desktop.waitForWindow(player.pid(), kelmtest::mustHappenSeconds);
		ASSERT_NE(window, 0u) << player.log();
		::Window focus = 0;
		int revert = 0;
		XGetInputFocus(connection.get(), &focus, &revert);
		EXPECT_EQ(focus, window) << "the keyboard stayed with " << (focus == PointerRoot ? "the window under the pointer" : "another window");
		ASSERT_EQ(kill(player.pid(), SIGTERM), 0);
		EXPECT_EQ(player.wait(kelmtest::mustHappenSeconds), 0) << player.log();
	}
}
