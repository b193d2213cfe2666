// A person moves and sizes the demo's window, then goes to full screen and back with F11: the
// window comes back where the person left it, at that size, with no window manager and under
// one; under one, a window maximised before full screen and restored after comes back to the
// place and size it had before the maximise.

#include <ostream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "PersonDesk.h"

namespace
{
	struct Desktop
	{
		const char* name;
		bool windowManager;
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
			this->startPlayer(1280, 1024, GetParam().windowManager);
			this->expectLog("probe: ready shore.title");
		}

		// The person drags the window to another place and size; where it then is.
		kelmtest::XDesktop::Place moveAndSize(int width, int height)
		{
			this->desktop.place(this->window, 150, 90, width, height);
			kelmtest::XDesktop::Place at;
			this->expectWindowSize(width, height, &at);
			return at;
		}

		void fullScreenAndBack()
		{
			this->key("F11");
			this->expectLog("Setting window resolution: (800,600); fullscreen: yes");
			this->expectWindowSize(1280, 1024);
			this->key("F11");
			this->expectLog("Setting window resolution: (800,600); fullscreen: no");
		}
	};

	const auto desktopName = [](const ::testing::TestParamInfo<Desktop>& info) { return std::string(info.param.name); };
}

TEST_P(DemoWindow, AWindowMovedAndSizedComesBackFromFullScreenWhereItWas)
{
	kelmtest::XDesktop::Place before = this->moveAndSize(900, 700);
	this->fullScreenAndBack();
	kelmtest::XDesktop::Place after;
	this->expectWindowSize(900, 700, &after);
	ASSERT_FALSE(this->stopped());
	EXPECT_EQ(after.x, before.x);
	EXPECT_EQ(after.y, before.y);

	// The picture at its shape in the window, and clicks land on it.
	this->picture = { 0, 12, 900, 675 };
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
	};
}

TEST_P(DemoMaximize, RestoringAfterMaximiseAndFullScreenGivesThePersonsPlaceAndSize)
{
	kelmtest::XDesktop::Place before = this->moveAndSize(900, 700);
	this->desktop.maximize(this->window, true);
	kelmtest::XDesktop::Place maximized;
	ASSERT_TRUE(kelmtest::waitFor("the window maximised", [&] { maximized = this->desktop.size(this->window); return maximized.x == 1280 && maximized.y > 900; }))
		<< "not maximised: " << maximized.x << "x" << maximized.y;
	this->fullScreenAndBack();
	this->expectWindowSize(maximized.x, maximized.y);

	this->desktop.maximize(this->window, false);
	kelmtest::XDesktop::Place after;
	this->expectWindowSize(900, 700, &after);
	ASSERT_FALSE(this->stopped());
	EXPECT_EQ(after.x, before.x);
	EXPECT_EQ(after.y, before.y);
}

INSTANTIATE_TEST_SUITE_P(WindowManager, DemoWindow, ::testing::Values(Desktop{ "Bare", false }, Desktop{ "UnderOpenbox", true }),
	desktopName);
INSTANTIATE_TEST_SUITE_P(WindowManager, DemoMaximize, ::testing::Values(Desktop{ "UnderOpenbox", true }), desktopName);
