// A person meets a script failure in a damaged copy of the demo, in the real player program on
// an X server of the test's own, with the server's own pointer and keys (XTest): a picture
// missing in the first chapter (the failure comes under the loading picture), one missing in a
// later chapter reached by a scene switch (under the fade and the loading picture), a missing
// sound and a broken dialog file. Each time the error screen shows on top of whatever the game
// was showing, takes the pointer and the keys, and its "Quit Game" ends the player. One start
// of the player per damaged copy.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "FileBytes.h"
#include "PersonDesk.h"

namespace
{
	namespace fs = std::filesystem;

	const int width = 800;
	const int height = 600;

	// The screen's title colours: a failure's yellow, a warning's cyan.
	const uint32_t errorTitle = 0xFFFF00;
	const uint32_t warningTitle = 0x00FFFF;

	bool bright(uint32_t pixel, uint32_t colour)
	{
		for (int shift : { 16, 8, 0 })
		{
			int channel = (int)((pixel >> shift) & 0xFF);
			bool wanted = ((colour >> shift) & 0xFF) != 0;
			if (wanted ? channel < 200 : channel > 90)
			{
				return false;
			}
		}
		return true;
	}

	// What of the error screen a picture of the game shows: the title in its colour in the top
	// band, and the two buttons' frames and texts in white at the bottom, left and right of the
	// middle. Under the screen's black veil the game itself shows nothing that bright.
	struct ScreenSeen
	{
		int titlePixels = 0;
		// The bounds of the white of each button; empty (right < left) when none.
		int quitLeft = width, quitRight = -1, quitTop = height, quitBottom = -1;
		int continuePixels = 0;

		explicit ScreenSeen(const kelmtest::Picture& shown, uint32_t title)
		{
			if (shown.width < width || shown.height < height)
			{
				return;
			}
			for (int y = 0; y < (int)(0.17f * height); ++y)
			{
				for (int x = 0; x < width; ++x)
				{
					this->titlePixels += bright(shown.at(x, y), title) ? 1 : 0;
				}
			}
			for (int y = (int)(0.83f * height); y < height; ++y)
			{
				for (int x = 0; x < width; ++x)
				{
					if (!bright(shown.at(x, y), 0xFFFFFF))
					{
						continue;
					}
					if (x < (int)(0.48f * width))
					{
						this->quitLeft = std::min(this->quitLeft, x);
						this->quitRight = std::max(this->quitRight, x);
						this->quitTop = std::min(this->quitTop, y);
						this->quitBottom = std::max(this->quitBottom, y);
					}
					else if (x >= (int)(0.52f * width))
					{
						++this->continuePixels;
					}
				}
			}
		}

		bool shown() const { return this->titlePixels > 50 && this->quitRight - this->quitLeft > 20 && this->continuePixels > 50; }
		std::pair<int, int> quitCentre() const { return { (this->quitLeft + this->quitRight) / 2, (this->quitTop + this->quitBottom) / 2 }; }
		// Where "Continue" lies: the mirror of "Quit Game" about the middle.
		std::pair<int, int> continueCentre() const { return { width - this->quitCentre().first, this->quitCentre().second }; }
	};

	class DemoErrorScreen : public demotest::PersonDesk
	{
	protected:
		// A copy of the built game with the files removed and files written over others (path
		// below the game, text).
		void damage(const std::vector<std::string>& removed, const std::vector<std::pair<std::string, std::string>>& written = {})
		{
			this->copyGame("demo_error_screen");
			for (const std::string& file : removed)
			{
				ASSERT_TRUE(fs::remove(this->game + "/" + file)) << file;
			}
			for (const auto& file : written)
			{
				std::ofstream(this->game + "/" + file.first) << file.second;
			}
		}

		// A game saved with these state variables ("name: value" lines): the start resumes it.
		void savedGame(const std::string& lines)
		{
			std::string profile = this->player->userFolder() + "Player";
			fs::create_directories(profile);
			std::ofstream(profile + "/vars.diff") << "crc: ignore\nprofile_dir: Player\nprofile_name: 506c61796572\n" << lines;
		}

		void start()
		{
			this->startPlayer(1024, 768, false);
		}

		void click(const std::string& scene, uint32_t rgb)
		{
			std::pair<int, int> centre = demotest::hotspotCentre(scene, rgb);
			ASSERT_GE(centre.first, 0) << scene << " has no region " << std::hex << rgb;
			PersonDesk::click(centre.first, centre.second);
		}

		// A click on the error screen at a person's pace: no script runs to show it took it.
		void clickOnScreen(std::pair<int, int> at)
		{
			if (this->stopped())
			{
				return;
			}
			this->cursor = this->player->log().size();
			kelmtest::XDesktop::Place place = this->onScreen(at.first, at.second);
			this->desktop.click(place.x, place.y);
		}

		// The error screen comes on top; the last look is kept as a PNG.
		ScreenSeen expectErrorScreen(const std::string& name, uint32_t title = errorTitle)
		{
			kelmtest::Picture shown;
			kelmtest::waitFor("the error screen", [&] { return this->stopped() || ScreenSeen(shown = this->gamePicture(), title).shown(); });
			shown.writePng(this->folder + "/" + name + ".png");
			ScreenSeen seen(shown, title);
			EXPECT_TRUE(this->stopped() || seen.shown()) << "no error screen on top in " << this->folder << "/" << name << ".png (title pixels "
				<< seen.titlePixels << ", continue pixels " << seen.continuePixels << ")";
			return seen;
		}

		// The game took the keys sent so far and drew a frame since: the pointer, moved after
		// them, reached it twice (the input comes in order, and the frame that took the first
		// move was on the screen before the second was taken). The error screen itself shows
		// nothing of a key it takes. Each place is other than the last the game had, so that
		// each answer is new.
		void tookTheKeys()
		{
			int x = (this->pointerSeenAt(200, 300) ? 600 : 200);
			this->moveTo(x, 300);
			this->moveTo(x, 450);
		}

		// "Quit Game" where the screen shows it: the player ends in order.
		void quitGame(const ScreenSeen& seen)
		{
			if (this->stopped() || !seen.shown())
			{
				return;
			}
			this->clickOnScreen(seen.quitCentre());
			EXPECT_EQ(this->player->wait(kelmtest::mustHappenSeconds), 0) << kelmtest::readFileBytes(this->folder + "/player.err");
			EXPECT_NE(this->player->log().find("KELM destroyed"), std::string::npos) << this->player->log().substr(this->cursor);
		}
	};
}

// The first chapter's picture is missing: the failure comes while the start's loading picture
// covers everything. The screen shows over it, Escape leaves it up, and "Quit Game" quits.
TEST_F(DemoErrorScreen, APictureMissingInTheFirstChapterShowsOverTheLoadingPicture)
{
	this->damage({ "data/chapters/shore/hut.png" });
	this->start();
	this->expectLog("Scripting Error: ");
	this->expectLog("'data/chapters/shore/hut' could not be opened!");
	this->expectErrorScreen("first_chapter");
	this->key("Escape");
	this->tookTheKeys();
	ScreenSeen seen = this->expectErrorScreen("first_chapter_after_escape");
	this->quitGame(seen);
}

// A later chapter's picture is missing: a click on the rowboat switches to the tower, and its
// chapter fails to load under the fade and the loading picture.
TEST_F(DemoErrorScreen, APictureMissingInALaterChapterShowsOverTheSceneSwitch)
{
	this->damage({ "data/chapters/tower/door.png" });
	this->savedGame("demo_scene: shore.beach\nkeeper_talked: 1\ncrossing_seen: 1\n");
	this->start();
	this->expectLog("probe: ready shore.beach");
	this->click("shore.beach", 0x00FFFF);
	this->expectLog("Scripting Error: ");
	this->expectLog("'data/chapters/tower/door' could not be opened!");
	ScreenSeen seen = this->expectErrorScreen("later_chapter");
	this->quitGame(seen);
}

// A game author's copy in debug mode, with a sound missing and a dialog file cut short. The
// missing sound shows as a warning when the key is picked up; Escape does not reach the game
// under it, "Continue" goes back to the game, and the broken dialog shows when Maren is
// spoken to.
TEST_F(DemoErrorScreen, AMissingSoundAndABrokenDialogShowOverTheGame)
{
	std::string dialog = kelmtest::readFileBytes(demotest::builtGame() + "/data/chapters/shore/dialogs/maren.dlg");
	size_t cut = dialog.find("function tellStory");
	ASSERT_NE(cut, std::string::npos);
	this->damage({ "data/ui/audio/fx/pickup.ogg" },
		{ { "cfg/kelm.cfg.local", "debug_mode: 1\n" }, { "data/chapters/shore/dialogs/maren.dlg", dialog.substr(0, cut + 30) } });
	this->savedGame("demo_scene: shore.beach\n");
	this->start();
	this->expectLog("probe: ready shore.beach");

	// The key glinting in the sand.
	PersonDesk::click(254, 464);
	this->expectLog("Sound 'ui.pickup' does not exist!");
	ScreenSeen seen = this->expectErrorScreen("missing_sound", warningTitle);
	this->key("Escape");
	if (seen.shown())
	{
		this->clickOnScreen(seen.continueCentre());
	}
	// Back in the game, where it was: not at the menu that Escape opens.
	this->click("shore.beach", 0xFFFF00);
	this->expectLog("probe: ready shore.hut");
	EXPECT_EQ(this->player->log().find("probe: ready shore.title"), std::string::npos);

	this->click("shore.hut", 0xFF8000);
	this->expectLog("Scripting Error: ");
	this->expectLog("maren");
	seen = this->expectErrorScreen("broken_dialog");
	this->quitGame(seen);
}
