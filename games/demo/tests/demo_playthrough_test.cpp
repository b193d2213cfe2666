// The demo played from its menu to its end inside the whole engine, headless: every scene,
// both chapters with the loading screen between them, the hidden key, the items, the
// combination, the dialog with its replies, the cut-scene, the item uses on hotspots and the
// achievement. A screenshot of every scene goes to the test output; no warning and no error
// may be logged on the way. Then a restart resumes where the player left.

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "DemoSession.h"
#include "LogCapture.h"
#include "TestFiles.h"

namespace
{
	using namespace demotest::region;
	using demotest::slotX;
	using demotest::slotY;
}

class DemoPlaythroughTest : public ::testing::Test
{
protected:
	std::string folder;
	std::string shots;

	void SetUp() override
	{
		this->folder = kelmtest::testFolder("demo");
		this->shots = this->folder;
	}

	// Clicks a bar slot and then the region: an item used on a hotspot.
	void useItem(demotest::DemoSession& game, int slot, uint32_t region)
	{
		game.click(slotX(slot), slotY);
		game.clickRegion(region);
	}

	// Clicks the dialog panel until the replies come back or the dialog ends.
	void skipLines(demotest::DemoSession& game)
	{
		for (int i = 0; i < 10 && game.eval("dialog.isActive() and dialog.getNumReplies() == 0") == "true"; ++i)
		{
			game.click(400.0f, 520.0f);
		}
	}

	// Row i (1-based) of the offered replies.
	void chooseReply(demotest::DemoSession& game, int i)
	{
		EXPECT_TRUE(game.clickObject("ui.demo_reply" + std::to_string(i)));
	}
};

TEST_F(DemoPlaythroughTest, PlaysFromTheMenuToTheEndAndResumes)
{
	kelmtest::LogCapture log;
	std::vector<std::string> played;
	size_t stopped = 0;
	{
		demotest::DemoSession game(this->folder);
		game.start();
		ASSERT_TRUE(game.waitForScene("shore.title"));
		EXPECT_TRUE(game.screenshot(this->shots + "/1_title.png"));

		game.clickRegion(menuNewGame);
		ASSERT_TRUE(game.waitForScene("shore.beach"));
		EXPECT_EQ(game.eval("vars.items"), "");
		EXPECT_TRUE(game.screenshot(this->shots + "/2_beach.png"));
		// The sea as ambience.
		game.frames(5);
		EXPECT_EQ(game.eval("sound.getBackgroundSounds()"), "shore.waves");

		// The hidden key glints in the sand; finding it resets the scene without it.
		EXPECT_EQ(game.eval("object.exists('beach_key')"), "true");
		game.click(254.0f, 464.0f);
		game.frames(5);
		EXPECT_EQ(game.eval("vars.key_found"), "1");
		EXPECT_EQ(game.eval("object.exists('beach_key')"), "false");
		game.clickRegion(beachWreck);
		EXPECT_EQ(game.eval("vars.items"), "key,cord");

		// The boat waits until the keeper has been told.
		game.clickRegion(beachBoat);
		EXPECT_EQ(game.activeScene(), "shore.beach");

		game.clickRegion(beachHut);
		ASSERT_TRUE(game.waitForScene("shore.hut"));
		EXPECT_TRUE(game.screenshot(this->shots + "/3_hut.png"));
		// Music in the hut.
		game.frames(5);
		EXPECT_EQ(game.eval("sound.getBackgroundSounds()"), "shore.hut_theme");

		// Her oil stays on the shelf until she has been asked.
		game.clickRegion(hutShelf);
		EXPECT_EQ(game.eval("vars.items"), "key,cord");

		// The dialog: replies, sequences, and the goodbye that changes the story's state.
		game.clickRegion(hutKeeper);
		EXPECT_EQ(game.eval("dialog.isActive()"), "true");
		EXPECT_EQ(game.eval("dialog.getNumReplies()"), "3");
		EXPECT_TRUE(game.screenshot(this->shots + "/4_dialog.png"));
		this->chooseReply(game, 1);
		EXPECT_EQ(game.eval("dialog.getNumReplies()"), "0");
		this->skipLines(game);
		EXPECT_EQ(game.eval("dialog.getNumReplies()"), "2");
		this->chooseReply(game, 1);
		this->skipLines(game);
		EXPECT_EQ(game.eval("vars.keeper_trust"), "1");
		EXPECT_EQ(game.eval("dialog.getNumReplies()"), "1");
		this->chooseReply(game, 1);
		this->skipLines(game);
		game.frames(5);
		EXPECT_EQ(game.eval("dialog.isActive()"), "false");
		EXPECT_EQ(game.eval("vars.keeper_talked"), "1");

		game.clickRegion(hutShelf);
		EXPECT_EQ(game.eval("vars.items"), "key,cord,oil");
		// Cord on oil: the wick.
		game.click(slotX(2), slotY);
		game.click(slotX(3), slotY);
		EXPECT_EQ(game.eval("vars.items"), "key,oiled_wick");

		game.clickRegion(hutDoor);
		ASSERT_TRUE(game.waitForScene("shore.beach"));
		// The crossing: the cut-scene, then the loading screen of the other chapter.
		game.clickRegion(beachBoat);
		game.frames(30);
		EXPECT_EQ(game.eval("object.exists('crossing_video')"), "true");
		EXPECT_TRUE(game.screenshot(this->shots + "/5_crossing.png"));
		// The other chapter loads behind the loading screen, between the halves of a fade.
		bool loadingShown = false;
		for (int i = 0; i < 300 && !loadingShown; ++i)
		{
			game.frames(1);
			loadingShown = (game.eval("demo.loading.visible") == "true");
		}
		EXPECT_TRUE(loadingShown);
		EXPECT_TRUE(game.screenshot(this->shots + "/6_loading.png"));
		ASSERT_TRUE(game.waitForScene("tower.door", 400));
		EXPECT_TRUE(game.screenshot(this->shots + "/7_door.png"));

		this->useItem(game, 1, towerDoor);
		game.frames(5);
		EXPECT_EQ(game.eval("vars.door_open"), "1");
		EXPECT_EQ(game.eval("vars.items"), "oiled_wick");
		game.clickRegion(towerDoor);
		ASSERT_TRUE(game.waitForScene("tower.lamp"));
		EXPECT_TRUE(game.screenshot(this->shots + "/8_lamp.png"));

		this->useItem(game, 1, theLamp);
		game.frames(10);
		EXPECT_EQ(game.eval("vars.lamp_lit"), "1");
		EXPECT_TRUE(game.screenshot(this->shots + "/9_lamp_lit.png"));
		ASSERT_TRUE(game.waitForScene("tower.ending", 200));
		game.frames(5);
		EXPECT_EQ(game.eval("profile.isAchievementUnlocked('keeper_of_the_light')"), "true");
		EXPECT_EQ(game.eval("demo.notice.visible"), "true");
		EXPECT_TRUE(game.screenshot(this->shots + "/10_ending.png"));

		// Back to the menu, then into the hut again for the restart below.
		game.clickRegion(menuNewGame);
		ASSERT_TRUE(game.waitForScene("shore.title"));
		game.clickRegion(menuNewGame);
		ASSERT_TRUE(game.waitForScene("shore.beach"));
		game.clickRegion(beachWreck);
		game.clickRegion(beachHut);
		ASSERT_TRUE(game.waitForScene("shore.hut"));
		// Shutdown has lines of its own (fonts outliving the TrueType library); play has none.
		played = log.lines();
		game.stop();
	}
	{
		// A restart resumes in the hut with the cord; Escape opens the menu, which continues.
		stopped = log.lines().size();
		demotest::DemoSession game(this->folder);
		game.start();
		ASSERT_TRUE(game.waitForScene("shore.hut"));
		EXPECT_EQ(game.eval("vars.items"), "cord");
		game.key(27);
		ASSERT_TRUE(game.waitForScene("shore.title"));
		game.clickRegion(menuContinue);
		ASSERT_TRUE(game.waitForScene("shore.hut"));
		std::vector<std::string> again = log.lines();
		played.insert(played.end(), again.begin() + (long)stopped, again.end());
		game.stop();
	}
	EXPECT_EQ(demotest::problemLines(played), "");
}

TEST_F(DemoPlaythroughTest, WhatWasAskedOfMarenStaysAskedUntilANewGame)
{
	kelmtest::LogCapture log;
	// The texts of the replies on offer, in order.
	auto replies = [](demotest::DemoSession& game) {
		return game.eval("(function() local t = {} for i = 1, dialog.getNumReplies() do t[i] = demo.replies[i].text.text end "
			"return table.concat(t, ' | ') end)()");
	};
	const std::string all = "1. Why is the light out? | 2. How do I get into the tower? | 3. I will light it. Goodbye!";
	{
		demotest::DemoSession game(this->folder);
		game.start();
		ASSERT_TRUE(game.waitForScene("shore.title"));
		game.clickRegion(menuNewGame);
		ASSERT_TRUE(game.waitForScene("shore.beach"));
		game.clickRegion(beachHut);
		ASSERT_TRUE(game.waitForScene("shore.hut"));

		game.clickRegion(hutKeeper);
		ASSERT_EQ(replies(game), all);
		this->chooseReply(game, 1);
		this->skipLines(game);
		ASSERT_EQ(replies(game), "1. How do I get into the tower? | 2. I will light it. Goodbye!");
		this->chooseReply(game, 2);
		this->skipLines(game);
		game.frames(5);
		ASSERT_EQ(game.eval("dialog.isActive()"), "false");

		// The next conversation offers only what was not asked yet.
		game.clickRegion(hutKeeper);
		EXPECT_EQ(replies(game), "1. How do I get into the tower? | 2. I will light it. Goodbye!");
		EXPECT_TRUE(game.screenshot(this->shots + "/asked_once.png"));
		this->chooseReply(game, 1);
		this->skipLines(game);
		EXPECT_EQ(replies(game), "1. I will light it. Goodbye!");
		this->chooseReply(game, 1);
		this->skipLines(game);
		game.frames(5);
		game.stop();
	}
	{
		// So does a conversation after a restart; a new game asks afresh.
		demotest::DemoSession game(this->folder);
		game.start();
		ASSERT_TRUE(game.waitForScene("shore.hut"));
		game.clickRegion(hutKeeper);
		EXPECT_EQ(replies(game), "1. I will light it. Goodbye!");
		game.run("dialog.stop() demo.newGame()");
		ASSERT_TRUE(game.waitForScene("shore.beach"));
		game.clickRegion(beachHut);
		ASSERT_TRUE(game.waitForScene("shore.hut"));
		game.clickRegion(hutKeeper);
		EXPECT_EQ(replies(game), all);
		game.run("dialog.stop()");
		game.stop();
	}
	EXPECT_EQ(demotest::problemLines(log.lines()), "");
}
