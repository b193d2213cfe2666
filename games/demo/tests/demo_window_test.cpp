// A person moves and sizes the demo's window, then goes to full screen and back with F11: the
// window comes back where the person left it, at that size, with no window manager and under
// several; full screen covers the screen under each. Under one, a window maximised before full
// screen and restored after comes back to the place and size it had before the maximise, and
// to that size also when the game was too busy to see the resize before the maximise. A window
// made smaller by dragging its frame's corner takes the first click after. Started in full screen
// and switched to a window, the window keeps nothing of full screen: another program's window
// brought to the front shows over it.

#include <signal.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "PersonDesk.h"

namespace
{
	struct Desktop
	{
		const char* name;
		bool windowManager;
		kelmtest::WindowManager manager;
	};

	void PrintTo(const Desktop& desktop, std::ostream* out)
	{
		*out << desktop.name;
	}

	class DemoWindow : public demotest::PersonDesk, public ::testing::WithParamInterface<Desktop>
	{
	protected:
		void SetUp() override
		{
			this->copyGame("demo_window");
			this->startPlayer(1280, 1024, GetParam().windowManager, GetParam().manager);
			this->expectLog("probe: ready shore.title");
		}

		// The person drags the window to another place and size; where it then is.
		kelmtest::XDesktop::Place moveAndSize(int width, int height, int x, int y)
		{
			this->desktop.place(this->window, x, y, width, height);
			kelmtest::XDesktop::Place at;
			this->expectWindow(width, height, { x, y }, &at);
			return at;
		}

		void fullScreenAndBack()
		{
			this->key("F11");
			this->expectLog("Setting window resolution: (800,600); fullscreen: yes");
			this->expectFullScreen("full_screen");
			this->key("F11");
			this->expectLog("Setting window resolution: (800,600); fullscreen: no");
		}
	};

	const auto desktopName = [](const ::testing::TestParamInfo<Desktop>& info) { return std::string(info.param.name); };
}

TEST_P(DemoWindow, AWindowMovedAndSizedComesBackFromFullScreenWhereItWas)
{
	kelmtest::XDesktop::Place before = this->moveAndSize(900, 700, 150, 90);
	this->fullScreenAndBack();
	kelmtest::XDesktop::Place after;
	this->expectWindow(900, 700, { 150, 90 }, &after);
	ASSERT_FALSE(this->stopped());
	EXPECT_EQ(after.x, before.x);
	EXPECT_EQ(after.y, before.y);

	// The picture at its shape in the window, and clicks land on it.
	this->picture = demotest::pictureIn(900, 700);
	std::pair<int, int> newGame = demotest::hotspotCentre("shore.title", 0xFF0000);
	this->click(newGame.first, newGame.second);
	this->expectLog("probe: ready shore.beach");
	this->desktop.grab(after.x, after.y, 900, 700).writePng(this->folder + "/back_from_full_screen.png");
}

namespace
{
	// Maximising is the window manager's: only a desktop with one has a frame to do it.
	class DemoMaximize : public DemoWindow
	{
	protected:
		// The person sizes the window, maximises it, goes to full screen and back, and restores
		// it: it comes back to that size, and where it was when the game kept pace. A busy game
		// is held still from the resize to the maximise and sees both at once, as after a long
		// frame, when the window's state already says maximised; where the window was then is
		// lost with the frame's place, and only its size is checked.
		void maximiseFullScreenAndRestore(bool busy, int x, int y, int width, int height)
		{
			if (busy)
			{
				ASSERT_EQ(kill(this->player->pid(), SIGSTOP), 0);
			}
			kelmtest::XDesktop::Place before = this->moveAndSize(width, height, x, y);
			if (!busy)
			{
				// The person points into the game before maximising it, as one does.
				this->picture = demotest::pictureIn(width, height);
				this->moveTo(400, 300);
			}
			// A player left held still by a failed step goes on when the fixture ends it.
			kelmtest::XDesktop::Place maximized;
			this->maximize(maximized);
			if (busy)
			{
				ASSERT_EQ(kill(this->player->pid(), SIGCONT), 0);
			}
			this->fullScreenAndBack();
			this->expectWindow(maximized.x, maximized.y, demotest::corner);

			this->desktop.maximize(this->window, false);
			if (busy)
			{
				this->expectWindowSize(width, height);
				return;
			}
			kelmtest::XDesktop::Place after;
			this->expectWindow(width, height, { x, y }, &after);
			ASSERT_FALSE(this->stopped());
			EXPECT_EQ(after.x, before.x);
			EXPECT_EQ(after.y, before.y);
		}
	};
}

TEST_P(DemoMaximize, RestoringAfterMaximiseAndFullScreenGivesThePersonsPlaceAndSize)
{
	this->maximiseFullScreenAndRestore(false, 150, 90, 900, 700);
}

TEST_P(DemoMaximize, AResizeTheBusyGameSawOnlyWithTheMaximiseIsTheSizeARestoreGivesBack)
{
	this->maximiseFullScreenAndRestore(true, 220, 130, 1000, 760);
}

namespace
{
	// A window manager's frame resizes the window.
	class DemoFrameResize : public DemoWindow
	{
	protected:
		// The person drags the frame's bottom-right corner up and left by that much, at a hand's
		// pace, and lets go; the window comes to its smaller size.
		void dragCornerBy(int left, int up)
		{
			if (this->stopped())
			{
				return;
			}
			kelmtest::XDesktop::Place size = this->desktop.size(this->window);
			kelmtest::XDesktop::Area frame = this->desktop.frame(this->window);
			int x = frame.x + frame.width - 2, y = frame.y + frame.height - 2;
			this->desktop.glide(x, y);
			this->desktop.press();
			this->desktop.glide(x - left, y - up, 10, 30);
			this->desktop.release();
			this->expectWindowSize(size.x - left, size.y - up);
		}
	};
}

// The pointer rests on the frame's corner after the drag; the person's hand then comes round the
// window and onto a button, its last step from outside the window onto the button, and clicks.
// xfwm4 lets the pointer go and takes it again as the drag starts, the pointer over the window:
// the window hears that the pointer was taken, not that it left, and the click was lost.
TEST_P(DemoFrameResize, TheFirstClickAfterTheFrameWasDraggedSmallerLands)
{
	this->dragCornerBy(200, 150);
	if (this->stopped())
	{
		return;
	}
	kelmtest::XDesktop::Place at = this->desktop.origin(this->window);
	kelmtest::XDesktop::Place size = this->desktop.size(this->window);
	this->picture = demotest::pictureIn(size.x, size.y);
	std::pair<int, int> newGame = demotest::hotspotCentre("shore.title", 0xFF0000);
	kelmtest::XDesktop::Place button = this->onScreen(newGame.first, newGame.second);
	// Below the window and up its left side, outside it.
	const int aside = 40;
	this->desktop.glide(at.x - aside, at.y + size.y + aside);
	this->desktop.glide(at.x - aside, button.y);
	this->desktop.glide(button.x, button.y, 1);
	this->click(newGame.first, newGame.second);
	this->expectLog("probe: ready shore.beach");
	this->desktop.grab(at.x, at.y, size.x, size.y).writePng(this->folder + "/after_the_click.png");
}

namespace
{
	// Started in full screen, as the setting kept from the last run asks.
	class DemoLeftFullScreen : public demotest::PersonDesk, public ::testing::WithParamInterface<Desktop>
	{
	protected:
		void SetUp() override
		{
			this->copyGame("demo_left_full_screen");
			this->player->settings({ "fullscreen: 1" });
			this->startPlayer(1280, 1024, GetParam().windowManager, GetParam().manager);
			this->expectLog("probe: ready shore.title");
		}

		bool holds(const std::string& state)
		{
			std::vector<std::string> states = this->desktop.netState(this->window);
			return std::find(states.begin(), states.end(), state) != states.end();
		}
	};
}

// A window manager that took the window's first state for good kept it above every other window
// after F11: icewm, where the window was asked to stay above before it showed, and i3, which
// floated the window for good as a window of a fixed size.
TEST_P(DemoLeftFullScreen, AnotherProgramsWindowBroughtToTheFrontShowsOverTheGame)
{
	this->expectWindowSize(1280, 1024);
	if (GetParam().manager != kelmtest::WindowManager::I3)  // i3 has no such state
	{
		EXPECT_TRUE(kelmtest::waitFor("full screen kept above the others", [&] { return this->holds("_NET_WM_STATE_ABOVE"); }));
	}
	this->key("F11");
	this->expectLog("Setting window resolution: (800,600); fullscreen: no");
	ASSERT_TRUE(kelmtest::waitFor("the window out of full screen", [&] {
		return !this->holds("_NET_WM_STATE_FULLSCREEN") && this->desktop.size(this->window).x < 1280;
	}));
	// Asked for over the middle of the game's window.
	kelmtest::XDesktop::Place at = this->desktop.origin(this->window);
	kelmtest::XDesktop::Place size = this->desktop.size(this->window);
	const uint32_t green = 0x00C000;
	unsigned long other = this->desktop.openWindow("Another program", green, at.x + size.x / 4, at.y + size.y / 4, size.x / 2, size.y / 2);
	kelmtest::Picture screen;
	std::string covered;
	kelmtest::waitFor("another program's window to show whole", [&] {
		screen = this->desktop.grabScreen();
		kelmtest::XDesktop::Place corner = this->desktop.origin(other);
		kelmtest::XDesktop::Place extent = this->desktop.size(other);
		covered = (extent.x > 0 ? "" : "not there");
		for (int step = 0; step < 9 && covered.empty(); ++step)
		{
			int x = corner.x + extent.x * (1 + 2 * (step % 3)) / 6, y = corner.y + extent.y * (1 + 2 * (step / 3)) / 6;
			if (x < 0 || y < 0 || x >= screen.width || y >= screen.height || screen.at(x, y) != green)
			{
				covered = "its pixel at " + std::to_string(x) + "," + std::to_string(y) + " is not its own";
			}
		}
		return covered.empty();
	});
	screen.writePng(this->folder + "/another_program.png");
	EXPECT_EQ(covered, "") << "the game stayed over it";
	EXPECT_FALSE(this->holds("_NET_WM_STATE_ABOVE"));
}

INSTANTIATE_TEST_SUITE_P(WindowManager, DemoLeftFullScreen,
	::testing::Values(Desktop{ "UnderOpenbox", true, kelmtest::WindowManager::Openbox },
		Desktop{ "UnderIcewm", true, kelmtest::WindowManager::Icewm }, Desktop{ "UnderI3", true, kelmtest::WindowManager::I3 }),
	desktopName);
INSTANTIATE_TEST_SUITE_P(WindowManager, DemoWindow,
	::testing::Values(Desktop{ "Bare", false, kelmtest::WindowManager::Openbox },
		Desktop{ "UnderOpenbox", true, kelmtest::WindowManager::Openbox },
		Desktop{ "UnderFluxbox", true, kelmtest::WindowManager::Fluxbox },
		Desktop{ "UnderXfwm4Composited", true, kelmtest::WindowManager::Xfwm4Composited }),
	desktopName);
INSTANTIATE_TEST_SUITE_P(WindowManager, DemoMaximize, ::testing::Values(Desktop{ "UnderOpenbox", true, kelmtest::WindowManager::Openbox }),
	desktopName);
INSTANTIATE_TEST_SUITE_P(WindowManager, DemoFrameResize,
	::testing::Values(Desktop{ "UnderOpenbox", true, kelmtest::WindowManager::Openbox },
		Desktop{ "UnderXfwm4Composited", true, kelmtest::WindowManager::Xfwm4Composited }),
	desktopName);
