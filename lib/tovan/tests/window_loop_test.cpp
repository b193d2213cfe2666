#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include <tovan/Cursor.h>
#include <tovan/UpdateDelegate.h>
#include <tovan/SystemDelegate.h>
#include <tovan/SystemInfo.h>
#include <quarn/File.h>
#include <quarn/Resource.h>
#include <quarn/qdir.h>

#include "window_test_support.h"

using tovan::Window;

namespace
{
	class WindowLoop : public ::testing::Test
	{
	protected:
		StandInWindow window;
		RecordingDelegate recorder;

		void SetUp() override
		{
			ASSERT_TRUE(this->window.create(640, 480, false, "test", Window::Options()));
			this->recorder.attach(this->window);
		}

		// Makes the next calcTimeDelta see a frame of about that many seconds.
		void pretendFrameOf(double seconds)
		{
			this->window.timer.previousTime = this->window.timer.diff() - seconds * 1000.0;
		}

		// The step calcTimeDelta measures after a frame of the seconds, before any clamp: exactly
		// the time between the timer's two readings, however long the measuring took, and the
		// later reading is the clock's own (a rounded reading can lie ahead of the clock).
		float stepAfterFrameOf(double seconds)
		{
			this->pretendFrameOf(seconds);
			const double from = this->window.timer.previousTime;
			this->window.calcTimeDelta();
			const double to = this->window.timer.previousTime;
			EXPECT_LE(to, this->window.timer.diff());
			const double between = (to - from) * 0.001;
			EXPECT_GE(between, seconds - 1e-9);
			EXPECT_NEAR(this->window.timer.lastStep, between, between * 1e-6);
			return this->window.timer.lastStep;
		}
	};
}

TEST_F(WindowLoop, FrameStepsAreClamped)
{
	this->pretendFrameOf(0.7);
	EXPECT_FLOAT_EQ(this->window.calcTimeDelta(), 0.05f);
	EXPECT_GT(this->window.timer.lastStep, 0.69f);

	float step = this->stepAfterFrameOf(0.3);
	this->window.performUpdate(step);
	EXPECT_FLOAT_EQ(this->recorder.steps.back(), 0.2f);

	// Exactly at the bound stays at the bound; no bound when it is switched off.
	this->window.performUpdate(0.2f);
	EXPECT_FLOAT_EQ(this->recorder.steps.back(), 0.2f);
	this->window.setMaxTimeDelta(0.0f);
	this->window.performUpdate(0.45f);
	EXPECT_FLOAT_EQ(this->recorder.steps.back(), 0.45f);
}

TEST_F(WindowLoop, StepsStayExactAfterManyHoursOfRunning)
{
	// Ten hours in, a 16 ms frame must still measure as 16 ms, not as a whole or two.
	this->window.timer.start -= (int64_t)10 * 3600 * this->window.timer.frequency;
	this->stepAfterFrameOf(0.016);
	EXPECT_GT(this->window.timer.diff(), 10.0 * 3600 * 1000);
}

TEST_F(WindowLoop, UnfocusedTurnsSleepAndStandStill)
{
	this->window.handleFocusChangeEvent(false);
	EXPECT_EQ(this->recorder.calls, (std::vector<std::string>{ "blur" }));
	this->pretendFrameOf(0.1);
	auto before = std::chrono::steady_clock::now();
	EXPECT_TRUE(this->window.updateOneFrame());
	auto elapsed = std::chrono::steady_clock::now() - before;
	EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 39);
	EXPECT_EQ(this->recorder.steps.back(), 0.0f);

	this->window.handleFocusChangeEvent(true);
	this->pretendFrameOf(0.1);
	EXPECT_TRUE(this->window.updateOneFrame());
	EXPECT_GT(this->recorder.steps.back(), 0.05f);
}

TEST_F(WindowLoop, FramesPerSecondAreRoundedUpPerInterval)
{
	struct Case { int frames; float step; int expected; };
	const Case cases[] = {
		{ 32, 1.0f / 64.0f, 64 },
		{ 4, 0.125f, 8 },
		// Each step bounded to 0.2 s first: 3 frames over 0.6 s.
		{ 3, 0.25f, 5 },
	};
	for (const Case& c : cases)
	{
		Window::Options options;
		StandInWindow fresh;
		ASSERT_TRUE(fresh.create(10, 10, false, "", options));
		for (int i = 0; i < c.frames; ++i)
		{
			fresh.performUpdate(c.step);
		}
		EXPECT_EQ(fresh.getFps(), c.expected) << c.frames << " frames of " << c.step;
	}

	// 30 frames over 0.52 s: 57.7 raised to 58.
	// 29 frames, then one frame that closes an interval of 0.52 s.
	StandInWindow window;
	ASSERT_TRUE(window.create(10, 10, false, "", Window::Options()));
	for (int i = 0; i < 29; ++i)
	{
		window.performUpdate(0.016f);
	}
	EXPECT_EQ(window.getFps(), 0);
	window.performUpdate(0.52f - 29 * 0.016f);
	EXPECT_EQ(window.getFps(), 58);

	// Standing still (unfocused) reads as no frame rate.
	window.performUpdate(0.0f);
	EXPECT_EQ(window.getFps(), 0);
}

TEST_F(WindowLoop, MainLoopEndsWhenTheUpdateDelegateSaysSo)
{
	this->recorder.turnsLeft = 2;
	this->window.enterMainLoop();
	EXPECT_EQ(this->recorder.calls, (std::vector<std::string>{ "update", "update", "update" }));
	EXPECT_FALSE(this->window.isRunning());

	// A delegate that does not override onUpdate ends the loop after the first turn.
	struct Silent : tovan::UpdateDelegate { } silent;
	int turns = 0;
	struct Counting : tovan::UpdateDelegate
	{
		int* turns;
		bool onUpdate(float timeDelta) override { ++*this->turns; return tovan::UpdateDelegate::onUpdate(timeDelta); }
	} counting;
	counting.turns = &turns;
	this->window.updateDelegate = &counting;
	this->window.enterMainLoop();
	EXPECT_EQ(turns, 1);
	this->window.updateDelegate = &silent;
	this->window.enterMainLoop();
}

TEST_F(WindowLoop, TerminatingEndsTheLoopAfterTheCurrentTurn)
{
	struct Terminator : RecordingDelegate
	{
		bool onUpdate(float timeDelta) override
		{
			RecordingDelegate::onUpdate(timeDelta);
			if (this->calls.size() == 2)
			{
				this->window->terminateMainLoop();
			}
			return true;
		}
	} terminator;
	terminator.attach(this->window);
	this->window.enterMainLoop();
	EXPECT_EQ(terminator.calls.size(), 2u);
}

TEST_F(WindowLoop, DefaultDelegatesLetTheWindowClose)
{
	struct Silent : tovan::SystemDelegate { } silent;
	this->window.systemDelegate = &silent;
	EXPECT_TRUE(this->window.handleQuitRequest(true));
	this->window.systemDelegate = nullptr;
	EXPECT_TRUE(this->window.handleQuitRequest(true));
	this->recorder.allowQuit = false;
	this->window.systemDelegate = &this->recorder;
	EXPECT_FALSE(this->window.handleQuitRequest(true));
}

TEST_F(WindowLoop, FullScreenTogglesOnlyWithTheHotkeyOption)
{
	this->window.toggleFullscreen();
	EXPECT_TRUE(this->window.resolutionChanges.empty());

	StandInWindow hotkey;
	Window::Options options;
	options.hotkeyFullscreen = true;
	ASSERT_TRUE(hotkey.create(800, 600, false, "", options));
	hotkey.width = 1024;
	hotkey.height = 768;
	hotkey.toggleFullscreen();
	hotkey.toggleFullscreen();
	EXPECT_EQ(hotkey.resolutionChanges, (std::vector<std::string>{ "1024x768 fullscreen", "1024x768 windowed" }));
	EXPECT_FALSE(hotkey.create(800, 600, false, "", options));
}

// Leaving full screen, by the hotkey or by a script, gives back the window the player had, or the
// game's own size after a full-screen start; never a size that depends on which way was taken.
TEST_F(WindowLoop, LeavingFullScreenGivesBackTheWindowThePlayerHad)
{
	const vekta::Vector2 display = tovan::getSystemInfo().displayResolution;
	const std::string displaySize = std::to_string((int)std::floor(display.x + 0.5f)) + "x" +
		std::to_string((int)std::floor(display.y + 0.5f)) + " fullscreen";
	Window::Options options;
	options.hotkeyFullscreen = true;
	struct Case
	{
		const char* what;
		bool startFullscreen;
		bool byHotkey;
		std::string expectedWindow;
	};
	const Case cases[] = {
		{ "a full-screen start, the hotkey", true, true, "800x600 windowed" },
		{ "a full-screen start, a script", true, false, "800x600 windowed" },
		{ "a resized window, the hotkey", false, true, "1200x700 windowed" },
		{ "a resized window, a script", false, false, "1200x700 windowed" },
	};
	for (const Case& c : cases)
	{
		StandInWindow window;
		ASSERT_TRUE(window.create(800, 600, c.startFullscreen, "", options));
		if (!c.startFullscreen)
		{
			// The player dragged the frame to another size.
			window.width = 1200;
			window.height = 700;
		}
		for (int round = 0; round < 2; ++round)
		{
			if (!window.isFullscreen())
			{
				c.byHotkey ? window.toggleFullscreen() : window.setFullscreen(true);
			}
			c.byHotkey ? window.toggleFullscreen() : window.setFullscreen(false);
		}
		ASSERT_FALSE(window.resolutionChanges.empty()) << c.what;
		EXPECT_EQ(window.resolutionChanges.back(), c.expectedWindow) << c.what;
		if (!c.byHotkey)
		{
			EXPECT_EQ(window.resolutionChanges[c.startFullscreen ? 1 : 0], displaySize) << c.what;
		}
		window.destroy();
	}

	// A game drawn at the display's size would hide the frame: two thirds of the display.
	if (display.x > 0.0f && display.y > 0.0f)
	{
		StandInWindow large;
		ASSERT_TRUE(large.create((int)display.x, (int)display.y, true, "", options));
		large.toggleFullscreen();
		EXPECT_EQ(large.resolutionChanges, (std::vector<std::string>{ std::to_string((int)(display.x * 0.6666667f)) + "x" +
			std::to_string((int)(display.y * 0.6666667f)) + " windowed" }));
	}
}

TEST_F(WindowLoop, ApplyingAResolutionTellsTheSystemDelegate)
{
	LogListener log;
	this->window.applyResolution(300, 200, true);
	EXPECT_EQ(this->recorder.calls, (std::vector<std::string>{ "size 300x200 fullscreen" }));
	EXPECT_EQ(log.count("Setting window resolution: (300,200); fullscreen: yes"), 1);
}

TEST_F(WindowLoop, CursorsComeFromTheFirstCursorFileFound)
{
	qstr folder = qstr(KELM_TEST_OUTPUT) + "/window_cursors";
	qdir::remove(folder);
	ASSERT_TRUE(qdir::create(folder + "/cursors"));
	ASSERT_TRUE(quarn::File::create(folder + "/cursors/hand.cur"));
	ASSERT_TRUE(quarn::File::create(folder + "/cursors/busy.ani"));
	ASSERT_TRUE(quarn::File::create(folder + "/cursors/busy.cur"));
	qstr previousCwd = quarn::Resource::getCwd();
	quarn::Resource::setCwd(folder);

	EXPECT_EQ(this->window.findCursorResource("cursors/hand"), "cursors/hand.cur");
	EXPECT_EQ(this->window.findCursorResource("cursors/busy"), "cursors/busy.ani");
	EXPECT_EQ(this->window.findCursorResource("cursors/HAND"), "");
	EXPECT_EQ(this->window.findCursorResource("cursors/none"), "");
	EXPECT_EQ(this->window.createCursorFromResource("cursors/none"), nullptr);

	// The base window has no cursors of its own: it says so and gives none.
	LogListener log;
	EXPECT_EQ(this->window.createCursorFromResource("cursors/hand"), nullptr);
	EXPECT_EQ(log.count("Cursors are not available in 'StandIn'."), 1);

	quarn::Resource::setCwd(previousCwd);
}
