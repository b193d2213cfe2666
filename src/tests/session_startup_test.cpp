// The whole session over the test game under a real window: start-up, frames with injected
// input through the event delegate, and shutdown.

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <SDL.h>
#include <gtest/gtest.h>
#include <kelmd3d9/DeviceSeam.h>
#include <kelmwin/Window.h>
#include <quarn/Resource.h>
#include <quarn/qlog.h>
#include <tovan/Image.h>
#include <tovan/RenderSystem.h>
#include <tovan/SystemInfo.h>
#include <tovan/Window.h>
#include <tovan/tovanMain.h>

#include "GameHooks.h"
#include "KelmTovanEventDelegate.h"
#include "LogCapture.h"
#include "Profile.h"
#include "PumpUntil.h"
#include "Scene.h"
#include "Session.h"
#include "TestFiles.h"
#include "TextOrder.h"
#include "VariableDictionary.h"
#include "counted_pumps.h"
#include "lua/LuaInterface.h"
#include "objects/EngineObjects.h"
#include "startup_game.h"
#include "startup_session.h"
#include "ui/UI.h"

class SessionStartupTest : public ::testing::Test
{
protected:
	std::string folder;
	qstr oldCwd;
	// Keeps what the window shows at each present, once installed.
	kelmd3d9::DeviceSeam seam;

	void SetUp() override
	{
		this->folder = kelmtest::testFolder("startup");
		// The first scene shows red on the left, blue on the right.
		startupgame::prepare(std::string(KELM_TEST_DATA) + "/scenes/game", this->folder);
		this->oldCwd = startupgame::enter(this->folder);
		Session::cfg["title"] = "Kelm Test";
		Session::cfg["width"] = "640";
		Session::cfg["height"] = "480";
		Session::cfg["audio_mute"] = "1";
		Session::cfg["target"] = "pc";
		Session::cfg["scene"] = "intro.hall";
		VariableDictionary::system() = VariableDictionary();
		Session::eventDelegate.inputModeTimer = 1.0f;
		Session::eventDelegate.deferredInputMode = "";
	}

	void TearDown() override
	{
		Session::createGameUI = nullptr;
		kelmd3d9::DeviceSeam::install(nullptr);
		startupgame::leave(this->oldCwd);
	}

	// What the scripts noted, in order; without the focus changes unless asked.
	std::string journal(bool withFocus = true)
	{
		qarray<qstr> results;
		LuaInterface::evaluate(LuaInterface::luaState, withFocus ? "return table.concat(journal, '|')" :
			"local kept = {} for _, e in ipairs(journal) do if not e:find('^focus') then kept[#kept + 1] = e end end "
			"return table.concat(kept, '|')", "", results);
		return results.empty() ? "" : std::string(results[0]);
	}

	void frames(int count)
	{
		for (int i = 0; i < count; ++i)
		{
			tovan::window->checkEvents();
			Session::eventDelegate.onUpdate(0.05f);
			tovan::renderSystem->presentFrame();
		}
	}

	// The window's size on the screen, once the X server has made it the expected one.
	void expectSurface(int width, int height)
	{
		const kelmwin::Window* platform = kelmwin::Window::fromNative(static_cast<SDL_Window*>(tovan::window->getNativeHandle()));
		ASSERT_NE(platform, nullptr);
		EXPECT_TRUE(kelmtest::pumpUntilSurface(*platform, width, height, [this] { this->frames(1); }))
			<< platform->surfaceWidth() << "x" << platform->surfaceHeight() << " instead of " << width << "x" << height;
	}

	// The first scene's picture as drawn: red on the left, blue on the right, 640x480.
	void expectFirstScene(const std::string& name)
	{
		UI::instance->draw();
		std::unique_ptr<tovan::Image> shot(tovan::renderSystem->takeScreenshot(tovan::Image::RGBA));
		ASSERT_NE(shot, nullptr);
		tovan::Image* image = shot.get();
		EXPECT_TRUE(kelmtest::writePng(this->folder + "/" + name + ".png", *image));
		ASSERT_EQ(image->width, 640);
		ASSERT_EQ(image->height, 480);
		const unsigned char* left = image->data + ((size_t)240 * image->width + 100) * 4;
		const unsigned char* right = image->data + ((size_t)240 * image->width + 540) * 4;
		EXPECT_GT(left[0], 150);
		EXPECT_LT(left[2], 100);
		EXPECT_GT(right[2], 150);
		EXPECT_LT(right[0], 100);
	}

	// What the window showed at the last frame: the first scene's picture fitted to it at its
	// aspect ratio, black bars where the shapes differ.
	void expectShownScaled(const std::string& name, int windowWidth, int windowHeight)
	{
		this->frames(1);
		const kelmd3d9::WindowPicture& shown = this->seam.windowPicture;
		EXPECT_TRUE(kelmtest::writePng(this->folder + "/" + name + ".png", shown.width, shown.height,
			[&shown](int x, int y) { const uint32_t c = shown.rgb(x, y); return tovan::Color(c >> 16, (c >> 8) & 0xFF, c & 0xFF); }));
		ASSERT_EQ(shown.width, windowWidth);
		ASSERT_EQ(shown.height, windowHeight);
		const double scale = std::min(windowWidth / 640.0, windowHeight / 480.0);
		const int width = (int)std::lround(640 * scale);
		const int height = (int)std::lround(480 * scale);
		const int left = (windowWidth - width) / 2;
		const int top = (windowHeight - height) / 2;
		auto expectColor = [&shown](int x, int y, uint32_t rgb, const char* what)
		{
			const uint32_t c = shown.rgb(x, y);
			const int channels[3][2] = { { (int)(c >> 16), (int)(rgb >> 16) }, { (int)((c >> 8) & 0xFF), (int)((rgb >> 8) & 0xFF) },
				{ (int)(c & 0xFF), (int)(rgb & 0xFF) } };
			for (const auto& channel : channels)
			{
				EXPECT_NEAR(channel[0], channel[1], 100) << what << " at " << x << "," << y;
			}
		};
		// Both halves, each reaching its edge of the picture's place.
		expectColor(left + 2, top + height / 2, 0xFF0000, "the left edge");
		expectColor(left + width / 4, top + height / 2, 0xFF0000, "the left half");
		expectColor(left + width * 3 / 4, top + height / 2, 0x0000FF, "the right half");
		expectColor(left + width - 3, top + height / 2, 0x0000FF, "the right edge");
		if (top > 4)
		{
			expectColor(windowWidth / 2, top - 3, 0x000000, "the top bar");
			expectColor(windowWidth / 2, top + height + 2, 0x000000, "the bottom bar");
		}
		if (left > 4)
		{
			expectColor(left - 3, windowHeight / 2, 0x000000, "the left bar");
			expectColor(left + width + 2, windowHeight / 2, 0x000000, "the right bar");
		}
	}
};

TEST_F(SessionStartupTest, StartsRunsTheFirstSceneAndStopsInOrder)
{
	kelmtest::LogCapture log;
	// A controller before the interface exists: delivered as the mouse within a second after.
	Session::eventDelegate.onInputModeChanged(tovan::Window::CONTROLLER);
	Session::init();
	ASSERT_NE(UI::instance, nullptr);
	ASSERT_NE(tovan::window, nullptr);
	EXPECT_EQ(tovan::window->mouseDelegate, &Session::eventDelegate);
	EXPECT_EQ(tovan::window->updateDelegate, &Session::eventDelegate);
	EXPECT_EQ(tovan::window->getWidth(), 640);
	EXPECT_TRUE(log.contains("Initializing KELM (v3.7.0, Lua 5.1.5)"));
	EXPECT_TRUE(log.contains("Starting project 'Kelm Test'"));
	// Variables are fixed once the interface is up, so ui.init may load a profile.
	EXPECT_TRUE(VariableDictionary::system().locked);

	this->frames(10);
	ASSERT_NE(Session::activeScene, nullptr);
	EXPECT_EQ(std::string(Session::activeScene->getFullName()), "intro.hall");
	EXPECT_FALSE(UI::instance->loading);
	this->frames(15);
	EXPECT_EQ(std::string(Session::eventDelegate.deferredInputMode), "");

	// Input through the window's queue and the delegate.
	tovan::window->queueMouseEvent(tovan::MouseEventType::MOVE, 100.0f, 100.0f, tovan::MouseButton::NONE);
	tovan::window->queueMouseEvent(tovan::MouseEventType::DOWN, 100.0f, 100.0f, tovan::MouseButton::LEFT);
	tovan::window->queueMouseEvent(tovan::MouseEventType::UP, 100.0f, 100.0f, tovan::MouseButton::LEFT);
	tovan::window->queueKeyEvent(tovan::KeyEventType::DOWN, 65, 0);
	this->frames(2);
	// Windows of tests running beside this one on the same display may take the focus from
	// it at any frame: the window system's own focus changes are left out here.
	EXPECT_EQ(this->journal(false), "ui.init|script intro.hall|OnActivate intro.hall|activated intro.hall|mode mouse|key 65|press");
	LuaInterface::execute(LuaInterface::luaState, "journal = {}");
	Session::eventDelegate.onWindowFocusChanged(false);
	Session::eventDelegate.onWindowFocusChanged(true);
	EXPECT_EQ(this->journal(), "focus false|focus true");

	// A frame step above the cap reaches the scripts as 0.1 seconds.
	LuaInterface::execute(LuaInterface::luaState, "function ui.update(dt) lastStep = dt end");
	Session::eventDelegate.onUpdate(0.5f);
	qarray<qstr> step;
	LuaInterface::evaluate(LuaInterface::luaState, "return lastStep > 0.0999 and lastStep < 0.1001", "", step);
	EXPECT_EQ(step.size() > 0 ? std::string(step[0]) : "", "true");

	// What the first scene shows after start-up.
	this->expectFirstScene("first_scene");

	// Closing without the scripts' say closes.
	EXPECT_TRUE(Session::eventDelegate.onQuit(true));
	Session::destroy();
	EXPECT_EQ(UI::instance, nullptr);
	EXPECT_EQ(tovan::window, nullptr);
	EXPECT_TRUE(log.contains("KELM destroyed"));
}

// Full screen covers the display and shows the picture drawn at the configured size, scaled;
// the game's hotkey option switches to a window and back, the picture's size unchanged.
TEST_F(SessionStartupTest, FullScreenKeepsTheConfiguredPictureSize)
{
	kelmd3d9::DeviceSeam::install(&this->seam);
	Session::cfg["fullscreen"] = "1";
	Session::cfg["fullscreen_hotkey"] = "1";
	kelmtest::LogCapture log;
	Session::init();
	ASSERT_NE(tovan::window, nullptr);
	EXPECT_TRUE(tovan::window->isFullscreen());
	EXPECT_TRUE(tovan::window->getOptions().hotkeyFullscreen);
	EXPECT_EQ(tovan::window->getWidth(), 640);
	EXPECT_EQ(tovan::window->getHeight(), 480);
	const vekta::Vector2 display = tovan::getSystemInfo().displayResolution;
	this->expectSurface((int)display.x, (int)display.y);
	this->frames(10);
	this->expectFirstScene("full_screen_scene");
	this->expectShownScaled("full_screen_shown", (int)display.x, (int)display.y);

	// Back to a window of the game's own size, as a full-screen start remembers it.
	tovan::window->toggleFullscreen();
	EXPECT_FALSE(tovan::window->isFullscreen());
	EXPECT_TRUE(log.contains("Setting window resolution: (640,480); fullscreen: no"));
	const int windowWidth = 640;
	const int windowHeight = 480;
	this->expectSurface(windowWidth, windowHeight);
	this->expectFirstScene("windowed_scene");
	this->expectShownScaled("windowed_shown", windowWidth, windowHeight);

	tovan::window->toggleFullscreen();
	EXPECT_TRUE(tovan::window->isFullscreen());
	this->expectSurface((int)display.x, (int)display.y);
	this->expectFirstScene("full_screen_again_scene");
	this->expectShownScaled("full_screen_again_shown", (int)display.x, (int)display.y);
	Session::destroy();
}

namespace
{
	// The game's interface, which ends the main loop once it has updated a number of turns.
	class TurnsUI : public UI
	{
	public:
		// Turns until the end; 0: no end.
		static int turnsLeft;

		static UI* create() { return new TurnsUI(); }

		void update(float seconds) override
		{
			UI::update(seconds);
			if (turnsLeft > 0 && --turnsLeft == 0)
			{
				tovan::window->terminateMainLoop();
			}
		}
	};
	int TurnsUI::turnsLeft = 0;
}

// The main loop's turn reads what the window system sent through its own pump, which hands the
// messages out, and judges by that whether the window is still there. A second read to ask
// again would cost each frame a round trip to the X server.
TEST_F(SessionStartupTest, AFrameReadsTheWindowSystemOnlyThroughItsPump)
{
	Session::createGameUI = &TurnsUI::create;
	TurnsUI::turnsLeft = 0;
	Session::init();
	ASSERT_NE(UI::instance, nullptr);
	// The first scene in: its load looks at the window in its own way.
	this->frames(10);
	ASSERT_NE(Session::activeScene, nullptr);
	ASSERT_FALSE(UI::instance->loading);
	const long pumps = kelmtest::explicitPumps();
	const int drawn = UI::instance->frameCount;
	TurnsUI::turnsLeft = 20;
	tovan::window->enterMainLoop();
	EXPECT_EQ(UI::instance->frameCount - drawn, 20);
	EXPECT_EQ(kelmtest::explicitPumps() - pumps, 0) << "reads of the window system beside the turns' own pumps";
	Session::destroy();
}

TEST(EventDelegateTest, InputModeWaitsForTheInterface)
{
	KelmTovanEventDelegate delegate;
	delegate.onInputModeChanged(tovan::Window::CONTROLLER);
	EXPECT_EQ(std::string(delegate.deferredInputMode), "unknown");
	// Without the interface a frame does nothing, and the change keeps waiting.
	EXPECT_TRUE(delegate.onUpdate(2.0f));
	EXPECT_EQ(std::string(delegate.deferredInputMode), "unknown");
}

TEST_F(SessionStartupTest, AFailingScriptShowsTheErrorScreen)
{
	// A failing handler after the interface is in: the error screen, and the game goes on.
	std::ofstream(this->folder + "/data/lib/01_broken.lua") << "function ui.OnSceneActivated(name) error('no light in ' .. name) end\n";
	Session::init();
	ASSERT_NE(UI::instance, nullptr);
	this->frames(10);
	EXPECT_TRUE(UI::instance->isErrorScreenShown());
	ASSERT_NE(Session::activeScene, nullptr);
	Session::destroy();
}

TEST_F(SessionStartupTest, LinkLoopsInScriptFoldersStartNormally)
{
	// Two links back to each script folder once made the walk branch twice at every level:
	// the start never ended.
	std::ofstream(this->folder + "/data/lib/01_count.lua") << "globalLoads = (globalLoads or 0) + 1\n";
	std::ofstream(this->folder + "/data/chapters/intro/lib/count.lua") << "loads = (loads or 0) + 1\n";
	for (const char* lib : { "/data/lib/", "/data/chapters/intro/lib/" })
	{
		for (const char* link : { "a", "b" })
		{
			ASSERT_EQ(symlink(".", (this->folder + lib + link).c_str()), 0);
		}
	}
	kelmtest::LogCapture log;
	Session::init();
	ASSERT_NE(UI::instance, nullptr);
	this->frames(10);
	ASSERT_NE(Session::activeScene, nullptr);
	EXPECT_EQ(std::string(Session::activeScene->getFullName()), "intro.hall");
	EXPECT_FALSE(UI::instance->isErrorScreenShown());
	qarray<qstr> loads;
	LuaInterface::evaluate(LuaInterface::luaState, "return globalLoads, intro.loads", "", loads);
	EXPECT_EQ(loads, (qarray<qstr>{ "1", "1" }));
	EXPECT_EQ(log.count("loading data/chapters/intro/lib/count.lua"), 1);
	EXPECT_TRUE(log.contains("ERROR: Skipped script folder 'data/lib/b/': a link to 'data/lib/', taken already"));
	EXPECT_TRUE(log.contains("ERROR: Skipped script folder 'data/chapters/intro/lib/a/': a link to 'data/chapters/intro/lib/', taken already"));
	Session::destroy();
}

TEST_F(SessionStartupTest, AFailingStartEndsWithOne)
{
	// The start runs threads: the child process starts afresh.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// An engine error during start-up: the error box, answered, ends the program with 1.
	std::ofstream(this->folder + "/data/ui/ui.dts") << "<Dataset><Object type='NoSuchType' name='x'/>";
	EXPECT_EXIT(Session::init(), testing::ExitedWithCode(1), "");
}

namespace
{
	// Destroys this process's window as another program does (a window manager's kill); true
	// once the X server has done it.
	bool destroyOwnWindow()
	{
		std::string command = std::string(KELM_CLOSE_WINDOW) + " --destroy " + std::to_string(getpid()) + " 20000";
		return std::system(command.c_str()) == 0;
	}

	// The game's interface, which destroys the window when a chapter's load reaches a step,
	// and notes how many frames had been drawn by then.
	class DestroyingUI : public UI
	{
	public:
		// The step of the load (its progress); above 1: never.
		static float destroyAt;
		// -1 until it destroyed the window.
		static int drawnAtDestroy;

		static UI* create() { return new DestroyingUI(); }

		void onUpdateLoading(float progress, bool redraw) override
		{
			if (progress >= destroyAt && drawnAtDestroy < 0)
			{
				EXPECT_TRUE(destroyOwnWindow());
				drawnAtDestroy = this->frameCount;
			}
			UI::onUpdateLoading(progress, redraw);
		}
	};
	float DestroyingUI::destroyAt = 2.0f;
	int DestroyingUI::drawnAtDestroy = -1;

	// As the window is first shown, before the graphics device is made for it.
	int destroyWhenShown(void*, SDL_Event* event)
	{
		static bool destroyed = false;
		if (!destroyed && event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SHOWN)
		{
			destroyed = true;
			destroyOwnWindow();
		}
		return 1;
	}
}

// Another program destroys the window while the game loads: the start, a scene change in the
// main loop, a switch to full screen. Nothing more is drawn for the gone window (a software
// driver spends seconds and much memory on each frame for it); the load notices it at its next
// step and goes on unseen, and the main loop ends at its next turn, as after a close.
class SessionWindowGoneTest : public SessionStartupTest
{
protected:
	void SetUp() override
	{
		SessionStartupTest::SetUp();
		// Loading screens redraw at each step of a load; a scene is switched to when asked.
		std::ofstream(this->folder + "/data/lib/01_loading.lua") <<
			"function ui.OnUpdateLoading(progress) end\n"
			"updates = 0\n"
			"function ui.update()\n"
			"  updates = updates + 1\n"
			"  if switchTo then scene._queued_switchScene(switchTo, 0, '') switchTo = nil end\n"
			"end\n";
		Session::createGameUI = &DestroyingUI::create;
		DestroyingUI::destroyAt = 2.0f;
		DestroyingUI::drawnAtDestroy = -1;
	}

	static std::string logText()
	{
		std::string text;
		for (const std::string& line : kelmtest::LogCapture::lines())
		{
			text += line + "\n";
		}
		return text;
	}

	// Runs the main loop as the player does; it ends having drawn nothing after the destroy.
	void runTheLoop()
	{
		tovan::window->enterMainLoop();
		ASSERT_GE(DestroyingUI::drawnAtDestroy, 0) << "the window was never destroyed";
		EXPECT_EQ(UI::instance->frameCount, DestroyingUI::drawnAtDestroy) << "frames drawn for the gone window";
	}

	static std::string updates()
	{
		qarray<qstr> results;
		LuaInterface::evaluate(LuaInterface::luaState, "return updates", "", results);
		return results.empty() ? "" : std::string(results[0]);
	}
};

TEST_F(SessionWindowGoneTest, DestroyedWhileTheStartLoadsTheFirstChapter)
{
	kelmtest::LogCapture log;
	// Amid the first chapter's load: its steps 0.5 and 0.6 still draw the loading screen.
	DestroyingUI::destroyAt = 0.4f;
	Session::init();
	ASSERT_NE(UI::instance, nullptr);
	EXPECT_EQ(kelmtest::missingInOrder(logText(), { "Loading chapter intro", "The window was destroyed by another program.",
		"activating scene hall" }), "") << logText();
	EXPECT_EQ(UI::instance->frameCount, DestroyingUI::drawnAtDestroy) << "frames drawn for the gone window";
	this->runTheLoop();
	EXPECT_EQ(this->updates(), "0") << "a turn of the main loop for the gone window";
	Session::destroy();
}

TEST_F(SessionWindowGoneTest, DestroyedWhileAChapterLoadsInTheMainLoop)
{
	Session::init();
	ASSERT_NE(UI::instance, nullptr);
	this->frames(3);
	kelmtest::LogCapture log;
	DestroyingUI::destroyAt = 0.4f;
	LuaInterface::execute(LuaInterface::luaState, "switchTo = 'forest.glade'");
	this->runTheLoop();
	EXPECT_EQ(kelmtest::missingInOrder(logText(), { "Loading chapter forest", "The window was destroyed by another program.",
		"activating scene glade" }), "") << logText();
	Session::destroy();
}

TEST_F(SessionWindowGoneTest, DestroyedAsTheWindowSwitchesToFullScreen)
{
	Session::init();
	ASSERT_NE(UI::instance, nullptr);
	this->frames(3);
	kelmtest::LogCapture log;
	// Destroyed before any turn heard of it, then a script's or the hotkey's switch.
	ASSERT_TRUE(destroyOwnWindow());
	DestroyingUI::drawnAtDestroy = UI::instance->frameCount;
	tovan::window->setFullscreen(true);
	EXPECT_TRUE(log.contains("The window was destroyed by another program.")) << logText();
	EXPECT_FALSE(log.contains("Setting window resolution")) << "the device made again for the gone window";
	EXPECT_EQ(UI::instance->frameCount, DestroyingUI::drawnAtDestroy) << "frames drawn for the gone window";
	const std::string before = this->updates();
	this->runTheLoop();
	EXPECT_EQ(this->updates(), before) << "a turn of the main loop for the gone window";
	Session::destroy();
}

TEST_F(SessionWindowGoneTest, DestroyedBeforeTheGraphicsDeviceIsMadeTheStartEndsAsAClose)
{
	// The start runs threads: the child process starts afresh.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// No box about a device that could not be made for it: the player ends with 0, as after a close.
	// The gone window never reaches the graphics driver, which may crash on it or fail.
	EXPECT_EXIT(
		{
			qlog::logCallback = [](const qstr& tag, const qstr& message) {
				std::fprintf(stderr, "[%s] %s\n", tag.c_str(), message.c_str());
				if (std::string(message).find("Device creation failed") != std::string::npos)
				{
					std::_Exit(3);
				}
			};
			SDL_AddEventWatch(&destroyWhenShown, nullptr);
			Session::init();
			// Where the driver made the device all the same, the loop ends it.
			tovan::window->enterMainLoop();
			Session::destroy();
			std::_Exit(0);
		},
		testing::ExitedWithCode(0), "The start-up stopped without its window");
}
