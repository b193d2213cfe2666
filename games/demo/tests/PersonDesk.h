#pragma once
// A person at the demo in the real player program, on an X server of the test's own: a copy of
// the built game with the probe in it, the player started over it, the server's own pointer and
// keys (XTest) paced by what the game shows of them, the log read on from the last action, and
// pictures of the screen. The tests that play the demo as a person build their fixtures on it.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DemoSession.h"
#include "PersonProbe.h"
#include "PlayerProcess.h"
#include "TestFiles.h"
#include "WaitFor.h"
#include "XDesktop.h"
#include "XServer.h"

namespace demotest
{
	// Where the game's 800x600 picture lies in the window's client area.
	struct Picture
	{
		int x, y, width, height;
	};
	const Picture unscaled = { 0, 0, 800, 600 };
	// Where a frame fills the screen, and where the player puts its 800x600 window on a screen
	// of 1280x1024 (in the middle, as the window manager frames it there).
	const kelmtest::XDesktop::Place corner = { 0, 0 };
	const kelmtest::XDesktop::Place middle = { (1280 - 800) / 2, (1024 - 600) / 2 };

	// The picture at its shape, as large as a client area of that size takes it, bars on the
	// other sides.
	inline Picture pictureIn(int width, int height)
	{
		bool fillsTheWidth = (width * 600 <= height * 800);
		int shownWidth = (fillsTheWidth ? width : height * 800 / 600);
		int shownHeight = (fillsTheWidth ? width * 600 / 800 : height);
		return { (width - shownWidth) / 2, (height - shownHeight) / 2, shownWidth, shownHeight };
	}

	class PersonDesk : public ::testing::Test
	{
	protected:
		std::string folder;
		std::string game;
		kelmtest::XServer server;
		kelmtest::XDesktop desktop;
		std::unique_ptr<kelmtest::PlayerProcess> player;
		unsigned long window = 0;
		// The log is read from here on: what the last action brought about.
		size_t cursor = 0;
		Picture picture = unscaled;

		// A copy of the built game with the probe, in a test folder of that name, and the player
		// over it, not started yet.
		void copyGame(const std::string& name)
		{
			this->folder = kelmtest::testFolder(name);
			this->game = this->folder + "/game";
			std::filesystem::copy(builtGame(), this->game, std::filesystem::copy_options::recursive);
			std::ofstream(this->game + "/data/lib/99_probe.lua") << personProbe;
			this->player.reset(new kelmtest::PlayerProcess(KELM_PLAYER, this->game, this->folder));
		}

		// The X server with a screen of that size, and a window manager when asked; the player
		// started on it, and its window.
		void startPlayer(int screenWidth, int screenHeight, bool windowManager,
			kelmtest::WindowManager which = kelmtest::WindowManager::Openbox)
		{
			std::string error;
			ASSERT_TRUE(this->server.start(this->folder + "/x", screenWidth, screenHeight, error)) << error;
			if (windowManager)
			{
				ASSERT_TRUE(this->server.startWindowManager(error, which)) << error;
			}
			ASSERT_TRUE(this->desktop.connect(this->server.display()));
			ASSERT_TRUE(this->player->start(this->server.display()));
			this->window = this->desktop.waitForWindow(this->player->pid(), kelmtest::mustHappenSeconds);
			ASSERT_NE(this->window, 0u) << this->player->log();
		}

		void TearDown() override
		{
			if (this->player != nullptr)
			{
				this->player->kill();
			}
		}

		// A point of the game on the screen, where the picture lies; asked anew each time, since
		// a window manager may still move the window after it first showed.
		kelmtest::XDesktop::Place onScreen(int x, int y)
		{
			kelmtest::XDesktop::Place origin = this->desktop.origin(this->window);
			return { origin.x + this->picture.x + x * this->picture.width / 800, origin.y + this->picture.y + y * this->picture.height / 600 };
		}

		// After a failed step the rest of the road is skipped: each later step would wait in vain.
		bool stopped() const { return ::testing::Test::HasFatalFailure(); }

		// Whether the game has the pointer at a point of the game: the last place the probe said.
		bool pointerSeenAt(int x, int y) const
		{
			std::string log = this->player->log();
			size_t at = log.rfind("probe: pointer ");
			int seenX = 0, seenY = 0;
			char end = 0;
			if (at == std::string::npos || sscanf(log.c_str() + at, "probe: pointer %d,%d%c", &seenX, &seenY, &end) != 3 || end != '.')
			{
				return false;
			}
			// Through a scaled picture a point comes back rounded.
			int slack = 1 + 800 / this->picture.width;
			return std::abs(seenX - x) <= slack && std::abs(seenY - y) <= slack;
		}

		// Glides to a point of the game until the game has the pointer there.
		void moveTo(int x, int y)
		{
			if (this->stopped())
			{
				return;
			}
			kelmtest::XDesktop::Place at = this->onScreen(x, y);
			this->desktop.glide(at.x, at.y);
			ASSERT_TRUE(kelmtest::waitFor("the game to have the pointer at " + std::to_string(x) + "," + std::to_string(y),
				[&] { return this->pointerSeenAt(x, y); }));
		}

		// The window's client area comes to the size. Where a window manager then puts it is
		// its own affair.
		void expectWindowSize(int width, int height)
		{
			if (this->stopped())
			{
				return;
			}
			ASSERT_TRUE(kelmtest::waitFor("a window of " + std::to_string(width) + "x" + std::to_string(height), [&] {
				kelmtest::XDesktop::Place size = this->desktop.size(this->window);
				return size.x == width && size.y == height;
			})) << "the window stayed " << this->desktop.size(this->window).x << "x" << this->desktop.size(this->window).y;
		}

		// The window's client area comes to the size and its frame (the window itself without a
		// window manager) to the place: the player and a window manager move it after sizing it
		// (to the middle, out of its frame), and a click aimed before that would miss. Where the
		// client area then stands goes to *at when asked.
		void expectWindow(int width, int height, kelmtest::XDesktop::Place frame, kelmtest::XDesktop::Place* at = nullptr)
		{
			if (this->stopped())
			{
				return;
			}
			kelmtest::XDesktop::Place size, place;
			ASSERT_TRUE(kelmtest::waitFor("a window of " + std::to_string(width) + "x" + std::to_string(height) + " framed at " +
				std::to_string(frame.x) + "," + std::to_string(frame.y), [&] {
				size = this->desktop.size(this->window);
				place = this->desktop.frameOrigin(this->window);
				return size.x == width && size.y == height && place.x == frame.x && place.y == frame.y;
			})) << "the window stayed " << size.x << "x" << size.y << " framed at " << place.x << "," << place.y;
			if (at != nullptr)
			{
				*at = this->desktop.origin(this->window);
			}
		}

		// The window covers the screen from its corner, the picture whole in it at its shape with
		// black bars of even height beside it: a window manager's frame strip above the window,
		// or the window set down from the corner, shows where a bar must be black. The screen as
		// it then is goes to a PNG of that name.
		void expectFullScreen(const std::string& name)
		{
			const int width = this->desktop.screenWidth(), height = this->desktop.screenHeight();
			this->expectWindow(width, height, corner);
			if (this->stopped())
			{
				return;
			}
			kelmtest::XDesktop::Place at;
			ASSERT_TRUE(kelmtest::waitFor("the window's client area at the screen's corner", [&] {
				at = this->desktop.origin(this->window);
				return at.x == 0 && at.y == 0;
			})) << "the client area stayed at " << at.x << "," << at.y;
			const Picture shown = pictureIn(width, height);
			kelmtest::Picture screen;
			std::string bars;
			kelmtest::waitFor("black bars beside the picture", [&] {
				screen = this->desktop.grabScreen();
				bars = this->unevenBars(screen, shown);
				return bars.empty();
			});
			screen.writePng(this->folder + "/" + name + ".png");
			EXPECT_EQ(bars, "");
		}

		// What is not black of the bars around the picture on the screen: "" when they all are.
		static std::string unevenBars(const kelmtest::Picture& screen, const Picture& shown)
		{
			for (int y = 0; y < screen.height; ++y)
			{
				for (int x = 0; x < screen.width; ++x)
				{
					bool bar = (y < shown.y || y >= shown.y + shown.height || x < shown.x || x >= shown.x + shown.width);
					if (bar && screen.at(x, y) != 0)
					{
						return "the bar's pixel at " + std::to_string(x) + "," + std::to_string(y) + " is not black";
					}
				}
			}
			return "";
		}

		// The person maximises the window through the window manager; its size once it is.
		void maximize(kelmtest::XDesktop::Place& maximized)
		{
			this->desktop.maximize(this->window, true);
			ASSERT_TRUE(kelmtest::waitFor("the window maximised", [&] {
				maximized = this->desktop.size(this->window);
				return maximized.x == 1280 && maximized.y > 900;
			})) << "not maximised: " << maximized.x << "x" << maximized.y;
		}

		// A click at a point of the game, each step once the game took the last; the log is read
		// from the click on.
		void click(int x, int y)
		{
			if (this->stopped())
			{
				return;
			}
			size_t from = this->cursor = this->player->log().size();
			kelmtest::XDesktop::ClickSeen seen;
			seen.arrived = [this, x, y] { return this->pointerSeenAt(x, y); };
			seen.pressed = [this, from] { return this->player->log().find("probe: pressed", from) != std::string::npos; };
			seen.released = [this, from] { return this->player->log().find("probe: released", from) != std::string::npos; };
			kelmtest::XDesktop::Place at = this->onScreen(x, y);
			std::string failure;
			ASSERT_TRUE(this->desktop.click(at.x, at.y, seen, kelmtest::mustHappenSeconds, failure)) << failure << " (" << x << "," << y << " in the game)";
		}

		void key(const std::string& name)
		{
			if (this->stopped())
			{
				return;
			}
			this->cursor = this->player->log().size();
			ASSERT_TRUE(this->desktop.key(name, this->window, kelmtest::mustHappenSeconds)) << name << " never reached the window";
		}

		// The log says it after the last action; the reading goes on from there.
		void expectLog(const std::string& text)
		{
			if (this->stopped())
			{
				return;
			}
			size_t at = this->player->waitForLog(text, kelmtest::mustHappenSeconds, this->cursor);
			ASSERT_NE(at, std::string::npos) << "the log never said '" << text << "' after:\n" << this->player->log().substr(this->cursor);
			this->cursor = at;
		}

		// The first of the texts the log says after the last action.
		std::string nextOf(const std::vector<std::string>& texts)
		{
			std::string found;
			std::string what = "the log to say one of";
			for (const std::string& text : texts)
			{
				what += " '" + text + "'";
			}
			kelmtest::waitFor(what, [&] {
				// Read after looking at the process: the last lines of one that just ended count.
				bool alive = this->player->running();
				std::string log = this->player->log();
				size_t first = std::string::npos;
				for (const std::string& text : texts)
				{
					size_t at = log.find(text, this->cursor);
					if (at < first)
					{
						first = at;
						found = text;
					}
				}
				if (!found.empty())
				{
					this->cursor = first + found.size();
				}
				return (!found.empty() || !alive);
			});
			return found;
		}

		// The game's picture as the screen shows it.
		kelmtest::Picture gamePicture()
		{
			kelmtest::XDesktop::Place at = this->onScreen(0, 0);
			return this->desktop.grab(at.x, at.y, 800, 600);
		}

		// The same, written as a PNG.
		kelmtest::Picture shot(const std::string& name)
		{
			kelmtest::Picture shown = this->gamePicture();
			shown.writePng(this->folder + "/" + name + ".png");
			return shown;
		}
	};
}
