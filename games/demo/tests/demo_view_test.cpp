// The demo as a player sees it, inside the whole engine: what is taken leaves the picture and
// its message stays to be read, the pointer shows what answers a click and what is in hand,
// long texts fit their panels, and the menu asks before it throws a game away and lets Escape
// go back to it. Each case writes its pictures to the test output.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DemoSession.h"
#include "LogCapture.h"
#include "TestFiles.h"

namespace
{
	using namespace demotest::region;
	using demotest::Box;
	using demotest::slotX;
	using demotest::slotY;

	const int escape = 27, enter = 13, right = 39;

	double distance(const std::vector<double>& a, const std::vector<double>& b)
	{
		double sum = 0.0;
		for (size_t i = 0; i < a.size() && i < b.size(); ++i)
		{
			sum += (a[i] - b[i]) * (a[i] - b[i]);
		}
		return std::sqrt(sum);
	}

	double luma(const std::vector<double>& rgb)
	{
		return 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2];
	}

	// The system cursor that ui.getCursorMode asks for.
	std::string systemCursor(demotest::DemoSession& game)
	{
		return game.eval("select(2, ui.getCursorMode())");
	}
}

class DemoViewTest : public ::testing::Test
{
protected:
	std::string folder;
	kelmtest::LogCapture log;

	void SetUp() override { this->folder = kelmtest::testFolder("demo-view"); }

	// A new game from the menu of a fresh start: the beach.
	void startOnTheBeach(demotest::DemoSession& game)
	{
		game.start();
		ASSERT_TRUE(game.waitForScene("shore.title"));
		game.clickRegion(menuNewGame);
		ASSERT_TRUE(game.waitForScene("shore.beach"));
	}

	// Clicks the key that glints in the sand.
	void takeTheKey(demotest::DemoSession& game)
	{
		game.click(254.0f, 464.0f);
		game.frames(5);
	}

	// Goes to a scene with the story set as the code leaves it.
	void jump(demotest::DemoSession& game, const std::string& code, const std::string& scene)
	{
		game.run(code + " scene.switch('" + scene + "')");
		ASSERT_TRUE(game.waitForScene(scene, 400));
		game.frames(3);
	}

	void TearDown() override { EXPECT_EQ(demotest::problemLines(this->log.lines()), ""); }
};

TEST_F(DemoViewTest, WhatIsTakenLeavesThePictureAndItsMessageStays)
{
	demotest::DemoSession game(this->folder);
	this->startOnTheBeach(game);

	// Finding the key sets the beach up again; the pickup's message is not replaced by the
	// beach's opening line.
	this->takeTheKey(game);
	EXPECT_EQ(game.eval("vars.key_found"), "1");
	EXPECT_EQ(game.eval("demo.note.text"), "You pick up the old iron key.");

	// The cord goes from the wreck.
	std::vector<double> coil = game.meanColor(400, 384, 60, 24);
	game.clickRegion(beachWreck);
	game.frames(2);
	EXPECT_EQ(game.eval("vars.items"), "key,cord");
	EXPECT_GT(distance(coil, game.meanColor(400, 384, 60, 24)), 20.0);
	EXPECT_TRUE(game.screenshot(this->folder + "/beach_cord_taken.png"));

	// The flask goes from the shelf and the wall behind it shows, as it does beside it (both
	// boxes cross one plank's edge).
	this->jump(game, "vars.keeper_talked = 1", "shore.hut");
	std::vector<double> flask = game.meanColor(526, 192, 28, 56);
	game.clickRegion(hutShelf);
	game.frames(2);
	EXPECT_EQ(game.eval("vars.items"), "key,cord,oil");
	std::vector<double> shelf = game.meanColor(526, 192, 28, 56);
	EXPECT_GT(distance(flask, shelf), 20.0);
	EXPECT_LT(distance(shelf, game.meanColor(496, 192, 28, 56)), 8.0);
	EXPECT_TRUE(game.screenshot(this->folder + "/hut_oil_taken.png"));

	// The opened door shows the lit stairs, not a dark hole.
	this->jump(game, "", "tower.door");
	std::vector<double> closed = game.meanColor(360, 360, 80, 90);
	game.click(slotX(1), slotY);
	game.clickRegion(towerDoor);
	game.frames(3);
	EXPECT_EQ(game.eval("vars.door_open"), "1");
	std::vector<double> open = game.meanColor(360, 360, 80, 90);
	EXPECT_GT(distance(closed, open), 20.0);
	EXPECT_GT(open[0], 60.0);
	EXPECT_TRUE(game.screenshot(this->folder + "/door_open.png"));

	// The achievement's notice leaves the ending's title and its words clear, and the lamp's
	// last line, still on show when the ending comes, does not lie over the title.
	game.run("demo.say('The wick catches. The great lamp blazes out over the sea!')");
	this->jump(game, "", "tower.ending");
	game.frames(3);
	EXPECT_EQ(game.eval("demo.noteBack.visible"), "false");
	ASSERT_EQ(game.eval("demo.notice.visible"), "true");
	Box notice = game.boxOf("demo.notice");
	ASSERT_TRUE(notice.valid());
	EXPECT_FALSE(notice.overlaps(Box{ 60.0f, 60.0f, 420.0f, 100.0f }));
	EXPECT_FALSE(notice.overlaps(game.boxOf("object.getObject('tower.ending_back')")));
	// The ending hides the bar: the notice sits low, not where it would clear the bar.
	EXPECT_GE(notice.y, 500.0f);
	EXPECT_TRUE(game.screenshot(this->folder + "/ending.png"));
}

// "The light is out, and a ship is due at dawn": dusk or night from the title on, the lamps
// dark until the player lights the great one, and dawn at the end.
TEST_F(DemoViewTest, ThePicturesFollowTheStoryFromDuskToDawn)
{
	demotest::DemoSession game(this->folder);
	this->startOnTheBeach(game);
	struct Case
	{
		const char* what;
		const char* scene;
		int x, y, w, h;
		// Bounds of the box's mean brightness, 0..255.
		double least, most;
		// Shown over the scene while the box is measured.
		const char* over = nullptr;
	};
	const Case cases[] = {
		{ "the title's lighthouse dark", "shore.title", 586, 173, 28, 18, 0.0, 90.0 },
		{ "the loading picture's lighthouse dark", "shore.title", 386, 220, 28, 18, 0.0, 90.0, "demo.loading" },
		{ "the beach's sky at dusk", "shore.beach", 0, 0, 800, 240, 0.0, 90.0 },
		{ "no light round the dark lighthouse's lamp", "shore.beach", 630, 110, 70, 60, 0.0, 90.0 },
		{ "the hut's window at dusk", "shore.hut", 304, 94, 68, 52, 0.0, 90.0 },
		{ "the night sky over the tower's door", "tower.door", 0, 0, 200, 200, 0.0, 60.0 },
		{ "the night in the gallery windows", "tower.lamp", 44, 64, 60, 200, 0.0, 60.0 },
		{ "dawn over the sea at the end", "tower.ending", 0, 250, 400, 80, 120.0, 255.0 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		if (game.activeScene() != c.scene)
		{
			this->jump(game, "", c.scene);
		}
		// The opening lines and a notice would lie over the picture.
		game.run("demo.hush()");
		if (c.over != nullptr)
		{
			game.run(std::string(c.over) + ".visible = true");
		}
		game.frames(1);
		std::vector<double> mean = game.meanColor(c.x, c.y, c.w, c.h);
		EXPECT_GE(luma(mean), c.least);
		EXPECT_LE(luma(mean), c.most);
		std::string name = (c.over != nullptr ? std::string(c.over).substr(5) : std::string(c.scene));
		EXPECT_TRUE(game.screenshot(this->folder + "/light_" + name.substr(name.find('.') + 1) + ".png"));
		if (c.over != nullptr)
		{
			game.run(std::string(c.over) + ".visible = false");
		}
	}
}

TEST_F(DemoViewTest, ThePointerShowsWhatAnswersAClickAndWhatIsInHand)
{
	demotest::DemoSession game(this->folder);
	this->startOnTheBeach(game);
	// The key in the sand is named like any place.
	game.move(254.0f, 464.0f);
	EXPECT_EQ(systemCursor(game), "hand");
	EXPECT_EQ(game.eval("demo.caption.visible"), "true");
	EXPECT_EQ(game.eval("demo.caption.text"), "Something glinting in the sand");
	EXPECT_LT(std::stof(game.eval("demo.caption.y")), 464.0f) << "above the pointer";
	EXPECT_TRUE(game.screenshot(this->folder + "/pointer_key.png"));
	this->takeTheKey(game);

	// Over a place of the scene: the hand and the place's name just above the pointer.
	game.moveToRegion(beachWreck);
	EXPECT_EQ(systemCursor(game), "hand");
	EXPECT_EQ(game.eval("demo.caption.visible"), "true");
	EXPECT_EQ(game.eval("demo.caption.text"), "The wreck");
	EXPECT_TRUE(game.screenshot(this->folder + "/pointer_wreck.png"));
	// Over the sky: the arrow, no name.
	game.move(400.0f, 120.0f);
	EXPECT_EQ(systemCursor(game), "pointer");
	EXPECT_EQ(game.eval("demo.caption.visible"), "false");

	// Over an item of the bar: the hand and the item's name over the bar.
	game.move(slotX(1), slotY);
	EXPECT_EQ(systemCursor(game), "hand");
	EXPECT_EQ(game.eval("object.getObject('ui.demo_rollover').text"), "Old iron key");

	// The key in hand rides with the pointer, which still shows what answers a click.
	game.click(slotX(1), slotY);
	EXPECT_EQ(game.eval("ui.getSelectedItem()"), "key");
	game.move(400.0f, 120.0f);
	EXPECT_EQ(game.eval("(ui.getCursorMode())"), "item:key");
	EXPECT_EQ(systemCursor(game), "pointer");
	EXPECT_EQ(game.eval("demo.caption.visible"), "false");
	EXPECT_EQ(game.eval("demo.rollover.visible"), "true") << "the bar names what is in hand";
	game.moveToRegion(beachBoat);
	EXPECT_EQ(game.eval("(ui.getCursorMode())"), "item:key");
	EXPECT_EQ(systemCursor(game), "hand");
	// Over a place one caption says what a click does, and the bar names nothing.
	EXPECT_EQ(game.eval("demo.caption.visible"), "true");
	// It reads as a sentence: the names lose their capitals inside it.
	EXPECT_EQ(game.eval("demo.caption.text"), "Use old iron key on the rowboat");
	EXPECT_EQ(game.eval("demo.rollover.visible"), "false");
	EXPECT_TRUE(game.screenshot(this->folder + "/key_in_hand.png"));
	game.click(slotX(1), slotY);
	EXPECT_EQ(game.eval("ui.getSelectedItem()"), "");

	// A person's name keeps its capital.
	this->jump(game, "", "shore.hut");
	game.click(slotX(1), slotY);
	game.moveToRegion(hutKeeper);
	EXPECT_EQ(game.eval("demo.caption.text"), "Use old iron key on Maren, the old keeper");
	game.click(slotX(1), slotY);
	EXPECT_EQ(game.eval("ui.getSelectedItem()"), "");

	// A reply lights up under the pointer, and only while it is under it.
	game.clickRegion(hutKeeper);
	ASSERT_EQ(game.eval("dialog.getNumReplies()"), "3");
	Box second = game.boxOf("demo.replies[2].row");
	game.move(second.x + second.w / 2.0f, second.y + second.h / 2.0f);
	EXPECT_EQ(systemCursor(game), "hand");
	std::string lit = game.eval("demo.replies[2].row.image");
	EXPECT_NE(lit, game.eval("demo.replies[1].row.image"));
	EXPECT_TRUE(game.screenshot(this->folder + "/reply_lit.png"));
	game.move(400.0f, 120.0f);
	EXPECT_EQ(game.eval("demo.replies[2].row.image"), game.eval("demo.replies[1].row.image"));
	// A dialog covers the scene: its places take no pointer.
	game.moveToRegion(hutKeeper);
	EXPECT_EQ(systemCursor(game), "pointer");
}

TEST_F(DemoViewTest, TheBarNamesTheItemUnderThePointerJustAboveIt)
{
	demotest::DemoSession game(this->folder);
	this->startOnTheBeach(game);
	game.run("inventory.addItem('key') inventory.addItem('cord') inventory.addItem('oil')");
	game.frames(2);
	// The name sits centred just above the item it names, wherever that is on the bar.
	auto expectOver = [&](const std::string& item, const std::string& text) {
		SCOPED_TRACE(text);
		EXPECT_EQ(game.eval("demo.rollover.visible"), "true");
		EXPECT_EQ(game.eval("demo.rollover.text"), text);
		Box name = game.boxOf("demo.rollover");
		Box slot = game.boxOf("object.getObject(demo.pane['itemObject:" + item + "'])");
		ASSERT_TRUE(slot.valid());
		EXPECT_NEAR(name.x + name.w / 2.0f, slot.x + slot.w / 2.0f, 1.0f);
		EXPECT_LE(name.y + name.h, slot.y) << "above the item";
		EXPECT_GE(name.y + name.h, slot.y - 30.0f) << "just above it";
		EXPECT_GE(name.w, std::stof(game.eval("font.getTextWidth(demo.smallFont, demo.rollover.text)"))) << "the whole name";
	};
	game.move(slotX(3), slotY);
	expectOver("oil", "Flask of lamp oil");
	EXPECT_TRUE(game.screenshot(this->folder + "/bar_name_third.png"));
	game.move(slotX(1), slotY);
	expectOver("key", "Old iron key");

	// With the cord in hand, another item names what a click does, as the caption of a place
	// does: a sentence, the item in hand first.
	game.click(slotX(2), slotY);
	ASSERT_EQ(game.eval("ui.getSelectedItem()"), "cord");
	game.move(slotX(3), slotY);
	expectOver("oil", "Use coil of tarred cord with flask of lamp oil");
	EXPECT_TRUE(game.screenshot(this->folder + "/bar_combine.png"));
	game.move(slotX(1), slotY);
	expectOver("key", "Use coil of tarred cord with old iron key");
	// The pointer away from the bar: the item in hand, over its own slot.
	game.move(400.0f, 120.0f);
	expectOver("cord", "Coil of tarred cord");
	game.click(slotX(2), slotY);
	EXPECT_EQ(game.eval("ui.getSelectedItem()"), "");
	game.move(400.0f, 120.0f);
	EXPECT_EQ(game.eval("demo.rollover.visible"), "false");
}

TEST_F(DemoViewTest, LongTextsFitTheirPanels)
{
	demotest::DemoSession game(this->folder);
	this->startOnTheBeach(game);
	const std::string longNote = "The wind has turned to the north-east and the tide is rising fast over the rocks below the "
		"lighthouse, where the old keeper used to walk every evening with her lantern.";
	game.run("demo.say('" + longNote + "')");
	game.frames(1);
	// The whole text in the label: its height holds every wrapped line, and the panel holds it.
	EXPECT_EQ(game.eval("demo.note.text"), longNote);
	EXPECT_GE(std::stof(game.eval("demo.note.h")),
		std::stof(game.eval("font.getTextHeight(demo.font, demo.note.text, demo.note.w)")));
	EXPECT_GE(std::stof(game.eval("font.getTextHeight(demo.font, demo.note.text, demo.note.w)")), 60.0f) << "three lines at least";
	Box note = game.boxOf("demo.noteBack");
	EXPECT_TRUE(note.contains(game.boxOf("demo.note")));
	EXPECT_TRUE((Box{ 0.0f, 0.0f, 800.0f, 600.0f }).contains(note));
	EXPECT_TRUE(game.screenshot(this->folder + "/long_note.png"));

	// A reply of two lines between two of one: each row as tall as its text, one under the
	// other, all inside the panel, which stands on the bottom of the screen.
	this->jump(game, "", "shore.hut");
	game.clickRegion(hutKeeper);
	ASSERT_EQ(game.eval("dialog.isActive()"), "true");
	game.run("ui.displayDialogReplies({ 'Yes.', 'Tell me everything about the storm, the wick, the stairs, the ship that comes "
		"at dawn and the rocks off the point.', 'No.' })");
	game.frames(1);
	Box panel = game.boxOf("demo.dialogPanel");
	EXPECT_FLOAT_EQ(panel.y + panel.h, 600.0f);
	Box above{ 0.0f, 0.0f, 0.0f, 0.0f };
	for (int i = 1; i <= 3; ++i)
	{
		SCOPED_TRACE(i);
		std::string reply = "demo.replies[" + std::to_string(i) + "]";
		Box row = game.boxOf(reply + ".row");
		Box text = game.boxOf(reply + ".text");
		EXPECT_TRUE(panel.contains(row));
		EXPECT_TRUE(row.contains(text));
		EXPECT_GE(text.h, std::stof(game.eval("font.getTextHeight(demo.font, " + reply + ".text.text, " + reply + ".text.w)")));
		EXPECT_GE(row.y, above.y + above.h);
		above = row;
	}
	EXPECT_GT(game.boxOf("demo.replies[2].text").h, game.boxOf("demo.replies[1].text").h * 1.5f) << "two lines";
	EXPECT_TRUE(game.screenshot(this->folder + "/long_reply.png"));

	// A long line of the conversation grows the panel upwards.
	game.run("ui.displayDialog('Maren', '" + longNote + " " + longNote + "')");
	game.frames(1);
	panel = game.boxOf("demo.dialogPanel");
	EXPECT_TRUE(panel.contains(game.boxOf("demo.dialogLine")));
	EXPECT_GE(std::stof(game.eval("demo.dialogLine.h")),
		std::stof(game.eval("font.getTextHeight(demo.font, demo.dialogLine.text, demo.dialogLine.w)")));
	EXPECT_TRUE(game.screenshot(this->folder + "/long_line.png"));
	game.run("dialog.stop()");
}

TEST_F(DemoViewTest, TheMenuAsksBeforeANewGameAndEscapeGoesBack)
{
	demotest::DemoSession game(this->folder);
	this->startOnTheBeach(game);
	this->takeTheKey(game);

	// Escape opens the menu, clear of the game's last line, and Escape in the menu goes back
	// to the game.
	ASSERT_EQ(game.eval("demo.noteBack.visible"), "true");
	game.key(escape);
	ASSERT_TRUE(game.waitForScene("shore.title"));
	EXPECT_EQ(game.eval("demo.noteBack.visible"), "false");
	game.key(escape);
	ASSERT_TRUE(game.waitForScene("shore.beach"));
	EXPECT_EQ(game.eval("vars.items"), "key");

	// New game over a game under way asks first; Escape, Return on the first answer (to keep
	// playing) and a click beside the box all keep the game.
	game.key(escape);
	ASSERT_TRUE(game.waitForScene("shore.title"));
	for (const char* answer : { "escape", "enter", "beside" })
	{
		SCOPED_TRACE(answer);
		game.clickRegion(menuNewGame);
		game.frames(5);
		ASSERT_EQ(game.eval("ui.isMessageBoxActive()"), "true");
		if (std::string(answer) == "escape")
		{
			EXPECT_TRUE(game.screenshot(this->folder + "/new_game_question.png"));
			game.key(escape);
		}
		else if (std::string(answer) == "enter")
		{
			game.key(enter);
		}
		else
		{
			game.clickRegion(menuQuit);
			EXPECT_EQ(game.eval("ui.isMessageBoxActive()"), "true");
			game.key(escape);
		}
		game.frames(15);
		EXPECT_EQ(game.eval("ui.isMessageBoxActive()"), "false");
		EXPECT_EQ(game.activeScene(), "shore.title");
		EXPECT_EQ(game.eval("vars.items"), "key");
	}
	// The second answer starts afresh.
	game.clickRegion(menuNewGame);
	game.frames(5);
	game.key(right);
	game.key(enter);
	ASSERT_TRUE(game.waitForScene("shore.beach"));
	EXPECT_EQ(game.eval("vars.items"), "");
	EXPECT_EQ(game.eval("vars.key_found"), "0");

	// After the ending, Continue in the menu goes back to the ending, not to a new game.
	this->jump(game, "", "tower.ending");
	game.clickRegion(endingBack);
	ASSERT_TRUE(game.waitForScene("shore.title"));
	EXPECT_EQ(game.eval("demo.continueTarget()"), "tower.ending");
	game.clickRegion(menuContinue);
	ASSERT_TRUE(game.waitForScene("tower.ending", 400));
	// And a new game after the end asks nothing: nothing is lost.
	game.key(escape);
	ASSERT_TRUE(game.waitForScene("shore.title"));
	game.clickRegion(menuNewGame);
	ASSERT_TRUE(game.waitForScene("shore.beach", 400));
}
