// A person plays the demo in the real player program, from New game to the ending: the X
// server's own pointer and keys (XTest) at real time, the pointer moved in steps, each button
// pressed and released apart, on an X server of the test's own, once with no window manager and
// once under one. Every click must do its work the first time; what happened is read from the
// log and seen on the screen. This is the one road where the pointer is the system's, not an
// injected event, so it has to run at real time: about half a minute. Shorter roads play the
// demo in full screen and in windows a person resized (a start and a few clicks, some seconds
// each), and switch to full screen and back with F11 and Alt+Enter.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FileBytes.h"
#include "PersonDesk.h"

namespace
{
	using demotest::Picture;
	using demotest::unscaled;

	// Places in the game's 800x600 picture that no action map names: the key glinting in the
	// sand, the inventory bar's slots and a spot of the conversation panel that no reply covers.
	const int sandKey[2] = { 254, 464 };
	const int slotY = 552;
	const int slotX[3] = { 188, 264, 340 };
	const int panel[2] = { 790, 520 };
	// Of the 64x64 box where a held item is drawn, the share its picture changes at the least
	// (the thin ring of the cord changes about 6%; a picture left elsewhere, none).
	const double itemShare = 0.03;

	struct Hotspot
	{
		const char* scene;
		uint32_t rgb;
	};
	const Hotspot newGame = { "shore.title", 0xFF0000 };
	const Hotspot continueGame = { "shore.title", 0x00FF00 };
	const Hotspot quit = { "shore.title", 0x0000FF };
	const Hotspot path = { "shore.beach", 0xFFFF00 };
	const Hotspot wreck = { "shore.beach", 0xFF00FF };
	const Hotspot rowboat = { "shore.beach", 0x00FFFF };
	const Hotspot maren = { "shore.hut", 0xFF8000 };
	const Hotspot oil = { "shore.hut", 0x80FF00 };
	const Hotspot hutDoor = { "shore.hut", 0x0080FF };
	const Hotspot towerDoor = { "tower.door", 0xFF0000 };
	const Hotspot lamp = { "tower.lamp", 0xFFFF00 };

	// The desktop the player runs on: the screen, a window manager or none, a line of the
	// user's settings, and for a window the size a person drags it to (0: as it opens, full
	// screen; fitted: as it opens on a screen smaller than it) and where the picture must then
	// lie.
	struct Desktop
	{
		const char* name;
		int screenWidth;
		int screenHeight;
		bool windowManager;
		const char* settings;
		int windowWidth;
		int windowHeight;
		Picture picture;
		kelmtest::WindowManager manager = kelmtest::WindowManager::Openbox;
	};

	// A window as it opens on a screen too small for it.
	const int fitted = -1;

	void PrintTo(const Desktop& desktop, std::ostream* out)
	{
		*out << desktop.name;
	}

	class DemoPerson : public demotest::PersonDesk, public ::testing::WithParamInterface<Desktop>
	{
	protected:
		void SetUp() override
		{
			this->copyGame("demo_person");
			const Desktop& desktop = GetParam();
			if (*desktop.settings != '\0')
			{
				this->player->settings({ desktop.settings });
			}
			this->startPlayer(desktop.screenWidth, desktop.screenHeight, desktop.windowManager, desktop.manager);
		}

		// The centre of a hotspot of the scene's action map, in game coordinates.
		static std::pair<int, int> centreOf(const Hotspot& spot)
		{
			return demotest::hotspotCentre(spot.scene, spot.rgb);
		}

		using PersonDesk::click;

		void click(const Hotspot& spot)
		{
			std::pair<int, int> centre = centreOf(spot);
			ASSERT_GE(centre.first, 0) << spot.scene << " has no region " << std::hex << spot.rgb;
			this->click(centre.first, centre.second);
		}

		// A click on the first reply, where the last offer of replies drew it.
		void chooseFirstReply()
		{
			if (this->stopped())
			{
				return;
			}
			std::string log = this->player->log();
			size_t at = log.rfind("probe: replies ", this->cursor);
			int x = 0, y = 0;
			ASSERT_TRUE(at != std::string::npos && sscanf(log.c_str() + at, "probe: replies %d,%d.", &x, &y) == 2)
				<< "no replies offered";
			this->click(x, y);
		}

		// Skips the lines being said with a click on the panel, until replies are offered.
		void listenUntilReplies()
		{
			if (this->stopped())
			{
				return;
			}
			for (int lines = 0; lines < 10; ++lines)
			{
				std::string next = this->nextOf({ "probe: line", "probe: replies " });
				ASSERT_NE(next, "") << "neither a line nor replies after:\n" << this->player->log().substr(this->cursor);
				if (next == "probe: replies ")
				{
					return;
				}
				this->click(panel[0], panel[1]);
			}
			FAIL() << "the conversation never offered replies again";
		}

		// The user's settings file comes to hold the line.
		void expectSetting(const std::string& line)
		{
			std::string settings;
			EXPECT_TRUE(kelmtest::waitFor("the settings to hold '" + line + "'", [&] {
				settings = kelmtest::readFileBytes(this->player->userFolder() + "kelm.cfg");
				return settings.find(line + "\n") != std::string::npos;
			})) << settings;
		}

		// The window's whole client area on the screen.
		kelmtest::Picture windowPicture()
		{
			kelmtest::XDesktop::Place origin = this->desktop.origin(this->window);
			kelmtest::XDesktop::Place size = this->desktop.size(this->window);
			return this->desktop.grab(origin.x, origin.y, size.x, size.y);
		}

		// The same, written as a PNG.
		kelmtest::Picture shotWindow(const std::string& name)
		{
			kelmtest::Picture shown = this->windowPicture();
			shown.writePng(this->folder + "/" + name + ".png");
			return shown;
		}

		// The 64x64 box where a held item's picture is drawn with the pointer at (x, y).
		kelmtest::Picture boxAt(int x, int y)
		{
			kelmtest::XDesktop::Place at = this->onScreen(x - 8, y - 8);
			return this->desktop.grab(at.x, at.y, 64, 64);
		}

		// F11 into full screen and Alt+Enter out, a click in each, then Alt+Enter in and F11 out;
		// the settings keep the last choice.
		void switchFullScreenByBothKeys()
		{
			this->expectLog("probe: ready shore.title");
			// The pointer rests off the window, in the screen's far corner, as the hand goes to the keys.
			kelmtest::XDesktop::Place origin = this->desktop.origin(this->window);
			kelmtest::XDesktop::Place corner = { origin.x > 640 ? 0 : 1279, origin.y > 512 ? 0 : 1023 };
			this->desktop.glide(corner.x, corner.y);
			this->key("F11");
			this->expectLog("Setting window resolution: (800,600); fullscreen: yes");
			this->expectFullScreen("full_screen_by_f11");
			this->picture = { 0, 32, 1280, 960 };
			this->click(newGame);
			this->expectLog("probe: ready shore.beach");

			this->key("Alt_L+Return");
			this->expectLog("Setting window resolution: (800,600); fullscreen: no");
			this->expectWindow(800, 600, demotest::middle);
			this->picture = unscaled;
			this->click(sandKey[0], sandKey[1]);
			this->expectLog("note: You pick up the old iron key.");
			this->expectSetting("fullscreen: 0");

			this->key("Alt_L+Return");
			this->expectLog("Setting window resolution: (800,600); fullscreen: yes");
			this->expectFullScreen("full_screen_by_alt_enter");
			this->expectSetting("fullscreen: 1");

			// F11 leaves it as Alt+Enter does: the window as it was, not a share of the screen.
			this->key("F11");
			this->expectLog("Setting window resolution: (800,600); fullscreen: no");
			this->expectWindow(800, 600, demotest::middle);
			this->expectSetting("fullscreen: 0");
		}

		// The held item's picture comes to the pointer: soon a good part of the box there looks
		// other than it did with nothing in hand. The share seen at most, for the message.
		double itemDrawnAt(int x, int y, const kelmtest::Picture& empty)
		{
			double most = 0.0;
			kelmtest::waitFor("the held item's picture at the pointer",
				[&] { return this->stopped() || (most = std::max(most, this->boxAt(x, y).changedShare(empty))) >= itemShare; });
			return most;
		}
	};
}

TEST_P(DemoPerson, ClicksFinishTheDemoFromNewGameToTheEnding)
{
	this->expectLog("probe: ready shore.title");
	this->click(newGame);
	this->expectLog("probe: ready shore.beach");

	// The beach: the key in the sand, the cord on the wreck; a click on one thing, then on
	// another, each does its work the first time.
	this->click(sandKey[0], sandKey[1]);
	this->expectLog("note: You pick up the old iron key.");
	this->click(wreck);
	this->expectLog("note: You pick up a coil of tarred cord.");
	this->click(rowboat);
	this->expectLog("note: You should tell the keeper before you row out.");
	this->click(wreck);
	this->expectLog("note: Only rotten planks are left.");
	this->click(rowboat);
	this->expectLog("note: You should tell the keeper before you row out.");
	this->click(path);
	this->expectLog("probe: ready shore.hut");

	// Maren: each reply chosen, the lines she says skipped with a click on the panel.
	this->click(maren);
	this->expectLog("probe: replies ");
	this->chooseFirstReply();  // "Why is the light out?"
	this->listenUntilReplies();
	this->chooseFirstReply();  // "How do I get into the tower?"
	this->expectLog("$keeper_trust: '1'");
	this->listenUntilReplies();
	this->chooseFirstReply();  // "I will light it. Goodbye!"
	this->expectLog("probe: line");
	this->click(panel[0], panel[1]);
	this->expectLog("$keeper_talked: '1'");

	// The oil from the shelf, then the cord taken in hand, carried and put onto the oil. The
	// cord's picture goes along with the pointer.
	this->click(oil);
	this->expectLog("note: You pick up a flask of lamp oil.");
	this->moveTo(300, 250);
	kelmtest::Picture nothingInHand = this->boxAt(300, 250);
	this->click(slotX[1], slotY);
	this->moveTo(300, 250);
	EXPECT_TRUE(this->stopped() || this->itemDrawnAt(300, 250, nothingInHand) >= itemShare) << "the cord's picture did not come to the pointer";
	this->shot("cord_in_hand");
	this->click(slotX[2], slotY);
	this->expectLog("note: You soak the cord in oil: a wick for the great lamp.");

	// Down to the beach and over to the tower.
	this->click(hutDoor);
	this->expectLog("probe: ready shore.beach");
	this->click(rowboat);
	this->expectLog("probe: ready tower.door");

	// The key, taken from the bar and used on the door: the press must not put it back.
	this->moveTo(560, 250);
	nothingInHand = this->boxAt(560, 250);
	this->click(slotX[0], slotY);
	this->moveTo(560, 250);
	EXPECT_TRUE(this->stopped() || this->itemDrawnAt(560, 250, nothingInHand) >= itemShare) << "the key's picture did not come to the pointer";
	this->shot("key_in_hand");
	this->click(towerDoor);
	this->expectLog("note: The key turns with a groan. The door is open.");
	this->click(towerDoor);
	this->expectLog("probe: ready tower.lamp");

	// The menu by Escape, and back into the game.
	this->key("Escape");
	this->expectLog("probe: ready shore.title");
	this->click(continueGame);
	this->expectLog("probe: ready tower.lamp");

	// The wick on the lamp: the ending.
	this->click(slotX[0], slotY);
	this->click(lamp);
	this->expectLog("note: The wick catches. The great lamp blazes out over the sea!");
	this->expectLog("achievement unlocked: keeper_of_the_light");
	this->expectLog("probe: ready tower.ending");
	this->shot("ending");

	// Out by the menu's Quit: the player ends in order and its log file keeps the road.
	this->key("Escape");
	this->expectLog("probe: ready shore.title");
	this->click(quit);
	if (this->stopped())
	{
		return;
	}
	EXPECT_EQ(this->player->wait(kelmtest::mustHappenSeconds), 0) << kelmtest::readFileBytes(this->folder + "/player.err");
	std::string log = kelmtest::readFileBytes(this->player->userFolder() + "game.log");
	for (const char* said : { "note: The key turns with a groan. The door is open.", "achievement unlocked: keeper_of_the_light",
		"KELM destroyed" })
	{
		EXPECT_NE(log.find(said), std::string::npos) << said;
	}
	EXPECT_EQ(log.find("That does not work."), std::string::npos);
	EXPECT_EQ(log.find("Locked. The lock is old and rusty."), std::string::npos);
}

namespace
{
	// Full screen and resized windows: the picture fills the window at its own shape, with black
	// bars where the shapes differ.
	class DemoScreen : public DemoPerson
	{
	protected:
		// Whether the title's afterglow shows where the picture puts it, left of the tower (the
		// loading screen and the beach are dark there).
		bool afterglowShows(const kelmtest::Picture& shown) const
		{
			const Picture& p = this->picture;
			if (shown.width < p.x + p.width || shown.height < p.y + p.height)
			{
				return false;
			}
			uint32_t colour = shown.at(p.x + 500 * p.width / 800, p.y + 345 * p.height / 600);
			const int red = (int)((colour >> 16) & 0xFF), blue = (int)(colour & 0xFF);
			return red > 160 && red > blue + 50;
		}

		// The title fills the picture's place: the bars beside it are black, its corners are not
		// (its sky and sea are dark, never black), and its afterglow shows where the picture puts it.
		void expectTitleInPlace()
		{
			if (this->stopped())
			{
				return;
			}
			kelmtest::Picture shown;
			kelmtest::waitFor("the title's afterglow", [&] { return this->afterglowShows(shown = this->windowPicture()); });
			shown.writePng(this->folder + "/title.png");
			const Picture& p = this->picture;
			ASSERT_GE(shown.width, p.x + p.width);
			ASSERT_GE(shown.height, p.y + p.height);
			EXPECT_TRUE(this->afterglowShows(shown)) << "no afterglow where the title's belongs";
			if (p.y > 0)
			{
				EXPECT_EQ(shown.at(shown.width / 2, p.y / 2), 0u) << "top bar";
				EXPECT_EQ(shown.at(shown.width / 2, (p.y + p.height + shown.height) / 2), 0u) << "bottom bar";
			}
			if (p.x > 0)
			{
				EXPECT_EQ(shown.at(p.x / 2, shown.height / 2), 0u) << "left bar";
				EXPECT_EQ(shown.at((p.x + p.width + shown.width) / 2, shown.height / 2), 0u) << "right bar";
			}
			const int inset = 3;
			for (int corner = 0; corner < 4; ++corner)
			{
				int x = (corner % 2 == 0 ? p.x + inset : p.x + p.width - 1 - inset);
				int y = (corner / 2 == 0 ? p.y + inset : p.y + p.height - 1 - inset);
				EXPECT_NE(shown.at(x, y), 0u) << "the picture's corner at " << x << "," << y;
			}
		}

		// The window opened on a screen smaller than the picture: it lies on the screen with its
		// frame, as large as the screen takes it at the picture's shape. Its client size to size.
		void expectFittedToTheScreen(kelmtest::XDesktop::Place& size)
		{
			const int screenWidth = GetParam().screenWidth, screenHeight = GetParam().screenHeight;
			kelmtest::XDesktop::Area frame;
			ASSERT_TRUE(kelmtest::waitFor("the window with its frame on the screen", [&] {
				frame = this->desktop.frame(this->window);
				return frame.width > 0 && frame.x >= 0 && frame.y >= 0 && frame.x + frame.width <= screenWidth &&
					frame.y + frame.height <= screenHeight;
			})) << "the frame is at " << frame.x << "," << frame.y << ", " << frame.width << "x" << frame.height;
			size = this->desktop.size(this->window);
			frame = this->desktop.frame(this->window);
			EXPECT_TRUE(frame.x >= 0 && frame.y >= 0 && frame.x + frame.width <= screenWidth && frame.y + frame.height <= screenHeight)
				<< "the frame came to rest at " << frame.x << "," << frame.y << ", " << frame.width << "x" << frame.height;
			EXPECT_TRUE(frame.width == screenWidth || frame.height == screenHeight)
				<< "a frame of " << frame.width << "x" << frame.height << " leaves room on the screen";
			EXPECT_LE(std::abs(size.x * 600 - size.y * 800), 800) << "a window of " << size.x << "x" << size.y << " for 800x600";
		}
	};
}

// The picture fills the screen in full screen, or a window a person resized, at its shape; a
// click on a thing lands on it.
TEST_P(DemoScreen, ThePictureFillsTheWindowAtItsShapeAndClicksLandOnIt)
{
	const Desktop& desktop = GetParam();
	this->expectLog("probe: ready shore.title");
	this->picture = desktop.picture;
	if (desktop.windowWidth > 0)
	{
		this->desktop.place(this->window, 0, 0, desktop.windowWidth, desktop.windowHeight);
		this->expectWindow(desktop.windowWidth, desktop.windowHeight, demotest::corner);
	}
	else if (desktop.windowWidth == fitted)
	{
		kelmtest::XDesktop::Place size;
		this->expectFittedToTheScreen(size);
		this->picture = demotest::pictureIn(size.x, size.y);
	}
	else
	{
		this->expectWindow(desktop.screenWidth, desktop.screenHeight, demotest::corner);
	}
	this->expectTitleInPlace();

	this->click(newGame);
	this->expectLog("probe: ready shore.beach");
	this->click(sandKey[0], sandKey[1]);
	this->expectLog("note: You pick up the old iron key.");
	this->click(rowboat);
	this->expectLog("note: You should tell the keeper before you row out.");
	this->shotWindow("beach");
}

namespace
{
	// Each case named after its desktop.
	const auto desktopName = [](const ::testing::TestParamInfo<Desktop>& info) { return std::string(info.param.name); };
}

INSTANTIATE_TEST_SUITE_P(Screens, DemoScreen,
	::testing::Values(Desktop{ "FullScreen1280x1024", 1280, 1024, false, "fullscreen: 1", 0, 0, { 0, 32, 1280, 960 } },
		Desktop{ "FullScreen1920x1080UnderOpenbox", 1920, 1080, true, "fullscreen: 1", 0, 0, { 240, 0, 1440, 1080 } },
		Desktop{ "Window1200x900", 1280, 1024, false, "resizable_window: 1", 1200, 900, { 0, 0, 1200, 900 } },
		Desktop{ "Window1200x600UnderOpenbox", 1280, 1024, true, "resizable_window: 1", 1200, 600, { 200, 0, 800, 600 } },
		// A screen smaller than the picture: it is shown whole, scaled down, not cut.
		Desktop{ "FullScreen640x480", 640, 480, false, "fullscreen: 1", 0, 0, { 0, 0, 640, 480 } },
		Desktop{ "Window640x480On640x480", 640, 480, false, "resizable_window: 1", 640, 480, { 0, 0, 640, 480 } },
		// The window opens on it fitted, the game's picture keeping its size.
		Desktop{ "Window800x600On640x480", 640, 480, false, "", fitted, fitted, unscaled },
		Desktop{ "Window800x600On640x480UnderOpenbox", 640, 480, true, "", fitted, fitted, unscaled },
		Desktop{ "FixedWindow800x600On640x480UnderOpenbox", 640, 480, true, "resizable_window: 0", fitted, fitted, unscaled }),
	desktopName);

namespace
{
	class DemoLeavingFullScreen : public DemoScreen
	{
	};
}

// Started in full screen on a screen that takes the picture but not the window's frame around
// it: leaving full screen gives a window that fits the screen with its frame once the window
// manager framed it, the picture whole in it and clicks landing on it.
TEST_P(DemoLeavingFullScreen, AWindowThatWouldNotFitTheScreenIsFittedToIt)
{
	const Desktop& desktop = GetParam();
	this->expectLog("probe: ready shore.title");
	this->expectWindowSize(desktop.screenWidth, desktop.screenHeight);
	this->key("F11");
	this->expectLog("Setting window resolution: (800,600); fullscreen: no");
	kelmtest::XDesktop::Place size;
	this->expectFittedToTheScreen(size);
	this->picture = demotest::pictureIn(size.x, size.y);
	this->click(newGame);
	this->expectLog("probe: ready shore.beach");
	this->click(rowboat);
	this->expectLog("note: You should tell the keeper before you row out.");
	this->shotWindow("beach");
}

INSTANTIATE_TEST_SUITE_P(Screens, DemoLeavingFullScreen,
	::testing::Values(Desktop{ "FullScreen800x600On820x620UnderOpenbox", 820, 620, true, "fullscreen: 1", fitted, fitted, unscaled }),
	desktopName);

// F11 and Alt+Enter switch between full screen and a window; clicks land in both, and the
// game keeps the choice for the next start.
TEST_P(DemoPerson, F11AndAltEnterSwitchFullScreen)
{
	this->switchFullScreenByBothKeys();
}

namespace
{
	// The switches alone, under window managers that the whole road does not need.
	class DemoSwitch : public DemoPerson
	{
	};
}

TEST_P(DemoSwitch, F11AndAltEnterSwitchFullScreen)
{
	this->switchFullScreenByBothKeys();
}

namespace
{
	// Maximising is the window manager's: only a desktop with one has a frame to do it.
	class DemoFrame : public DemoPerson
	{
	};
	const Desktop underOpenbox{ "UnderOpenbox", 1280, 1024, true, "", 0, 0, unscaled };
}

// Under a window manager the frame maximises the window and restores it: the picture fills the
// maximised window at its shape and clicks land on it; full screen and back keeps it maximised.
TEST_P(DemoFrame, TheFrameMaximisesAndRestoresTheWindow)
{
	this->expectLog("probe: ready shore.title");
	kelmtest::XDesktop::Place maximized;
	this->maximize(maximized);
	this->expectWindow(maximized.x, maximized.y, demotest::corner);
	this->picture = demotest::pictureIn(maximized.x, maximized.y);
	this->click(newGame);
	this->expectLog("probe: ready shore.beach");

	this->key("F11");
	this->expectLog("Setting window resolution: (800,600); fullscreen: yes");
	this->expectFullScreen("full_screen");
	this->key("F11");
	this->expectLog("Setting window resolution: (800,600); fullscreen: no");
	this->expectWindow(maximized.x, maximized.y, demotest::corner);
	this->click(sandKey[0], sandKey[1]);
	this->expectLog("note: You pick up the old iron key.");

	this->desktop.maximize(this->window, false);
	this->expectWindow(800, 600, demotest::middle);
	this->picture = unscaled;
	this->click(rowboat);
	this->expectLog("note: You should tell the keeper before you row out.");
}

INSTANTIATE_TEST_SUITE_P(WindowManager, DemoPerson,
	::testing::Values(Desktop{ "Bare", 1280, 1024, false, "", 0, 0, unscaled }, underOpenbox), desktopName);
INSTANTIATE_TEST_SUITE_P(WindowManager, DemoFrame, ::testing::Values(underOpenbox), desktopName);
INSTANTIATE_TEST_SUITE_P(WindowManager, DemoSwitch,
	::testing::Values(Desktop{ "UnderFluxbox", 1280, 1024, true, "", 0, 0, unscaled, kelmtest::WindowManager::Fluxbox }), desktopName);
