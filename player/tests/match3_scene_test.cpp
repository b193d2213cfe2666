// The match-3 scene headless on the test game: a chapter "arena" whose scene "duel" is a
// match-3 scene of plain colour pictures ("0x" names), played through element presses and
// frames over the memory render system.

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <quarn/qrandom.h>
#include <tovanui/Dataset.h>

#include "LogCapture.h"
#include "game_support.h"
#include "match3/Match3Element.h"
#include "match3/Match3Scene.h"

using kelmplayer::Match3Board;
using kelmplayer::Match3Element;
using kelmplayer::Match3Scene;

namespace
{
	// Runs the arena chapter's duel scene as a match-3 board on the test game and checks its
	// layout, swaps, scoring, clock, win, pausing, bars, markers and handling of bad settings.
	// Each test writes the scene script from these defaults plus its own changes, seeds the random
	// generator and switches to arena.duel. settle runs 1/30 s frames until the board waits for
	// input, and press raises a MouseDown on an element, processes UI events and runs one frame.
	// Values are Lua source text, so quoted ones are strings and bare ones numbers; the string
	// '40' for the image height and 'false' for health points test conversion.
	const std::map<std::string, std::string> defaults = {
		{ "_match3_image_base", "'0x'" },
		{ "_match3_x", "100" },
		{ "_match3_y", "50" },
		{ "_match3_columns", "6" },
		{ "_match3_rows", "5" },
		{ "_match3_width", "60" },
		{ "_match3_height", "50" },
		{ "_match3_image_width", "48" },
		{ "_match3_image_height", "'40'" },
		{ "_match3_positive", "'FF0000FF,00FF00FF,'" },
		{ "_match3_neutral", "'0000FFFF'" },
		{ "_match3_negative", "'FFFF00FF'" },
		{ "_match3_time", "120" },
		{ "_match3_positive_effect", "100" },
		{ "_match3_negative_effect", "10" },
		{ "_match3_health_points", "'false'" },
		{ "_match3_horizontal_bars", "0" },
		{ "_match3_click_sound", "'click'" },
	};
}

// Fixture over GameTest that registers the match3.scene factory and writes the arena dataset: a
// minigame_gui container with the enemy and player progress bars and four health markers per side.
class Match3SceneTest : public GameTest
{
protected:
	void SetUp() override
	{
		// Registered before GameTest::SetUp and erased only after TearDown, so the factory exists
		// for the game's whole life.
		Scene::factories["match3.scene"] = &Match3Scene::createInstance;
		GameTest::SetUp();
		// Activation raises this to 1 and a time-out restart to 2.
		VariableDictionary::create("inn_templar_count", "0");
		// The sound _match3_click_sound names; the missing sounds case points elsewhere to get its
		// warning.
		this->writeSound("data/chapters/arena/audio/fx/click.wav");
		std::string markers;
		for (int i = 0; i < 4; ++i)
		{
			markers += "<Object type='ImageBox' name='enemy_health_" + std::to_string(i) + "' rect='0,0,8,8'/>";
			markers += "<Object type='ImageBox' name='player_health_" + std::to_string(i) + "' rect='0,0,8,8'/>";
		}
		// Only these objects exist in the chapter's dataset, so the scene's bars and markers are
		// exactly what the tests read back.
		this->writeFile("data/chapters/arena/arena.datadef", "<Dataset><Object type='Container' name='minigame_gui' rect='0,0,800,600'>"
			"<Object type='ImageBox' name='enemy_bar_progress' rect='700,100,20,200'/>"
			"<Object type='ImageBox' name='player_bar_progress' rect='740,100,20,200'/>" + markers + "</Object></Dataset>");
	}

	void TearDown() override
	{
		GameTest::TearDown();
		Scene::factories.erase("match3.scene");
	}

	// The scene script: the defaults with some values replaced ("" leaves a variable out).
	void writeScene(const std::map<std::string, std::string>& changes = {})
	{
		// note lines reach the journal as lua:..., and OnUpdate keeps its step in lastStep so
		// tests can see what time the script was given.
		std::string script = "solved = 0\n"
			"function OnSolved() solved = solved + 1; note('OnSolved') end\n"
			"function OnActivate() note('OnActivate') end\n"
			"function OnUpdate(dt) lastStep = dt end\n"
			"function OnPointerPressed() note('pressed') end\n";
		// Defaults in map order, each replaced by a change of the same name; an empty value drops
		// the line so the variable stays undefined.
		for (const auto& entry : defaults)
		{
			auto change = changes.find(entry.first);
			std::string value = (change != changes.end() ? change->second : entry.second);
			if (!value.empty())
			{
				script += entry.first + " = " + value + "\n";
			}
		}
		// Changes not among the defaults are appended as extra variables.
		for (const auto& entry : changes)
		{
			if (defaults.count(entry.first) == 0)
			{
				script += entry.first + " = " + entry.second + "\n";
			}
		}
		this->writeFile("data/chapters/arena/scenes/duel.match3.scene", script);
	}

	Match3Scene* start(const std::map<std::string, std::string>& changes = {}, unsigned int seed = 1)
	{
		this->writeScene(changes);
		// Seeded before the switch so the board built on activation depends only on seed.
		quarn::qsrand(seed);
		this->switchTo("arena.duel");
		Match3Scene* scene = dynamic_cast<Match3Scene*>(Session::activeScene);
		// Records a failure and returns null when the active scene is not a Match3Scene.
		EXPECT_NE(scene, nullptr);
		return scene;
	}

	// Frames until the board waits for a press; false when it never does.
	bool settle(Match3Scene* scene, int limit = 600)
	{
		// Idleness is checked before each frame, so an idle board costs no frame; 600 frames at
		// 1/30 s is 20 simulated seconds.
		for (int i = 0; i < limit; ++i)
		{
			if (scene->isIdle())
			{
				return true;
			}
			this->frame(1.0f / 30.0f);
		}
		return scene->isIdle();
	}

	void press(Match3Scene* scene, int column, int row)
	{
		// Where no board was built, the frame alone.
		Match3Element* element = scene->getElement(column, row);
		if (element != nullptr)
		{
			element->triggerEvent("MouseDown", (tovan::Key)1);
		}
		// Delivers the raised event, then one frame lets the scene act on it.
		tovanui::processEvents();
		this->frame(1.0f / 30.0f);
	}

	// Back to the hall: the match-3 scene goes with its chapter.
	void leave()
	{
		// An immediate switch with no fade; the frame carries it out so the next start begins from
		// the hall.
		Session::switchScene("intro.hall", "", 0.0f, "");
		this->frame();
	}

	tovanui::Object* object(const std::string& name) { return this->chapter("arena")->getObject(name); }

	// The first seed's board that offers a swap forming a positive line, settled; null when
	// none of the first 40 does.
	Match3Scene* startWithPositiveSwap(Match3Board::Cell& a, Match3Board::Cell& b)
	{
		// Seeds 1 to 39 in turn, each start building a new scene; the swap is searched before
		// settling, and the scene is returned only if it then settles.
		for (unsigned int seed = 1; seed < 40; ++seed)
		{
			Match3Scene* scene = this->start({}, seed);
			if (scene != nullptr && findSwap(*scene->getBoard(), true, a, b))
			{
				return (this->settle(scene) ? scene : nullptr);
			}
		}
		return nullptr;
	}

	// Every cell's kind, column by column.
	static std::vector<int> kindsOf(const Match3Board& board)
	{
		// Column-major: index = c * rows + r, so a 6 x 5 board gives 30 entries and (1, 2) is at
		// 7.
		std::vector<int> kinds;
		for (int c = 0; c < board.getColumns(); ++c)
		{
			for (int r = 0; r < board.getRows(); ++r)
			{
				kinds.push_back(board.getKind(c, r));
			}
		}
		return kinds;
	}

	// A swap of neighbours that forms a positive line, or with positive false one that forms
	// no line; false when there is none.
	static bool findSwap(const Match3Board& board, bool positive, Match3Board::Cell& a, Match3Board::Cell& b)
	{
		for (int c = 0; c < board.getColumns(); ++c)
		{
			for (int r = 0; r < board.getRows(); ++r)
			{
				// Only right and down neighbours, so each pair is tried once; those past the last
				// column or row are skipped.
				for (const Match3Board::Cell& other : { Match3Board::Cell{ c + 1, r }, Match3Board::Cell{ c, r + 1 } })
				{
					if (other.column >= board.getColumns() || other.row >= board.getRows())
					{
						continue;
					}
					Match3Board copy = board;
					copy.swap({ c, r }, other);
					// Positive resolves the swapped copy against 1000 enemy health and takes the
					// swap when health drops; otherwise any swap leaving no match is taken.
					bool found = (positive ? copy.resolve(1000, 0.0f, 1, 1).enemyHealth < 1000 : !copy.hasMatches());
					if (found)
					{
						a = { c, r };
						b = other;
						return true;
					}
				}
			}
		}
		return false;
	}
};

// Cell (2, 3), for one, must sit at (100 + 60 * 2, 50 + 50 * 3) = (220, 200), named 0x_2_3, with
// image height 40 read from the string '40'.
TEST_F(Match3SceneTest, ActivationLaysOutTheBoardAndCountsTheAttempt)
{
	kelmtest::LogCapture log;
	Match3Scene* scene = this->start();
	ASSERT_NE(scene, nullptr);
	ASSERT_NE(scene->getBoard(), nullptr);
	EXPECT_EQ(scene->getBoard()->getColumns(), 6);
	EXPECT_EQ(scene->getBoard()->getRows(), 5);
	ASSERT_TRUE(this->settle(scene));
	EXPECT_FALSE(scene->getBoard()->hasMatches());
	EXPECT_TRUE(scene->getBoard()->hasMove());
	for (int c = 0; c < 6; ++c)
	{
		for (int r = 0; r < 5; ++r)
		{
			Match3Element* element = scene->getElement(c, r);
			ASSERT_NE(element, nullptr);
			EXPECT_EQ(std::string(element->getName()), "0x_" + std::to_string(c) + "_" + std::to_string(r));
			EXPECT_EQ(std::string(element->getClassName()), "kelm.Match3Element");
			EXPECT_EQ(element->getParent(), scene->getRootObject());
			EXPECT_EQ(element->getX(), 100.0f + 60.0f * c);
			EXPECT_EQ(element->getY(), 50.0f + 50.0f * r);
			EXPECT_EQ(element->getWidth(), 48.0f);
			EXPECT_EQ(element->getHeight(), 40.0f);
			EXPECT_EQ(element->getCenter().x, 24.0f);
			EXPECT_EQ(element->getZOrder(), 9001);
			EXPECT_EQ(element->getScale().x, 1.0f);
			const Match3Board* board = scene->getBoard();
			// The image name is the chapter, the base and the cell's kind name.
			EXPECT_EQ(std::string(element->getImageName()), "arena.0x" + std::string(board->getKindName(board->getKind(c, r))));
		}
	}
	// Activation counted one attempt, 0 to 1, and logged the change.
	EXPECT_EQ(std::string(VariableDictionary::system().get("inn_templar_count").getValue()), "1");
	EXPECT_TRUE(log.contains("$inn_templar_count: '1' (was '0')"));
	// The scene's own activation replaces the script's handler; its update runs it.
	for (const std::string& line : gametest::journal())
	{
		EXPECT_NE(line, "lua:OnActivate");
	}
	// A positive lastStep shows the scene's update passed the frame time to the script's OnUpdate.
	EXPECT_EQ(this->global("arena.duel.lastStep > 0"), "true");
	EXPECT_EQ(this->object("minigame_gui")->getAlpha(), 255);
}

TEST_F(Match3SceneTest, ASwapThatFormsALineHurtsTheOpponentOnceTheAnimationsEnd)
{
	Match3Board::Cell a{ 0, 0 };
	Match3Board::Cell b{ 0, 0 };
	// The pressed cells come from startWithPositiveSwap, so the swap is known to lower enemy
	// health.
	Match3Scene* scene = this->startWithPositiveSwap(a, b);
	ASSERT_NE(scene, nullptr);
	this->press(scene, a.column, a.row);
	EXPECT_EQ(scene->getSelectedColumn(), a.column);
	EXPECT_EQ(scene->getSelectedRow(), a.row);
	int kindA = scene->getBoard()->getKind(a);
	this->press(scene, b.column, b.row);
	EXPECT_EQ(scene->getSelectedColumn(), -1);
	EXPECT_TRUE(scene->isProcessing());
	// The pictures cross; nothing is resolved before they arrive.
	EXPECT_EQ(scene->getEnemyHealth(), 1000);
	// Both moving pictures are raised above the resting 9001; b already shows a's former kind, so
	// the board swapped before the animation ends.
	EXPECT_EQ(scene->getElement(b.column, b.row)->getZOrder(), 9200);
	EXPECT_EQ(scene->getElement(a.column, a.row)->getZOrder(), 9100);
	EXPECT_EQ(std::string(scene->getElement(b.column, b.row)->getImageName()), "arena.0x" + std::string(scene->getBoard()->getKindName(kindA)));
	// A press while the board works is ignored.
	this->press(scene, 0, 0);
	// The ignored press left no selection behind.
	EXPECT_EQ(scene->getSelectedColumn(), -1);
	ASSERT_TRUE(this->settle(scene));
	// After settling the board has taken damage, holds no line, still offers a move, and every
	// picture is back at its row, opaque and showing its cell's kind.
	EXPECT_LT(scene->getEnemyHealth(), 1000);
	EXPECT_FALSE(scene->getBoard()->hasMatches());
	EXPECT_TRUE(scene->getBoard()->hasMove());
	for (int c = 0; c < 6; ++c)
	{
		for (int r = 0; r < 5; ++r)
		{
			Match3Element* element = scene->getElement(c, r);
			EXPECT_EQ(element->getY(), 50.0f + 50.0f * r) << c << "," << r << " is back in place";
			EXPECT_EQ(element->getAlpha(), 255);
			EXPECT_EQ(std::string(element->getImageName()), "arena.0x" + std::string(scene->getBoard()->getKindName(scene->getBoard()->getKind(c, r))));
		}
	}
}

TEST_F(Match3SceneTest, KindsAreThePicturesAScriptSets)
{
	// Five columns, so the five 5-letter rows below cover every cell.
	Match3Scene* scene = this->start({ { "_match3_columns", "5" } });
	ASSERT_NE(scene, nullptr);
	ASSERT_TRUE(this->settle(scene));
	// Red and green hurt the opponent, blue is neutral, yellow negative. Row 0 is red, red,
	// blue, red, green; the rows below alternate blue and yellow: no line anywhere.
	const char* const rows[] = { "RRBRG", "BYBYB", "YBYBY", "BYBYB", "YBYBY" };
	const std::map<char, std::string> pictures = { { 'R', "FF0000FF" }, { 'G', "00FF00FF" }, { 'B', "0000FFFF" }, { 'Y', "FFFF00FF" } };
	std::string script;
	for (int r = 0; r < 5; ++r)
	{
		for (int c = 0; c < 5; ++c)
		{
			// One Lua line per cell, such as object.getObject('arena.0x_2_0').image =
			// '0x0000FFFF'.
			script += "object.getObject('arena.0x_" + std::to_string(c) + "_" + std::to_string(r) + "').image = '0x" + pictures.at(rows[r][c]) + "'\n";
		}
	}
	LuaInterface::execute(LuaInterface::luaState, script);
	ASSERT_EQ(std::string(scene->getElement(2, 0)->getImageName()), "arena.0x0000FFFF");
	EXPECT_FALSE(scene->getBoard()->hasMatches());
	// Blue and red change places: three reds in a row.
	this->press(scene, 2, 0);
	this->press(scene, 3, 0);
	EXPECT_EQ(scene->getSelectedColumn(), -1);
	EXPECT_TRUE(scene->isProcessing());
	EXPECT_EQ(std::string(scene->getElement(2, 0)->getImageName()), "arena.0xFF0000FF");
	EXPECT_EQ(std::string(scene->getElement(3, 0)->getImageName()), "arena.0x0000FFFF");
	ASSERT_TRUE(this->settle(scene));
	// Three positive pictures with positive effect 100 take at least 100 of the 1000.
	EXPECT_LE(scene->getEnemyHealth(), 900);
	// Bars are vertical by default, so damage shrinks the y scale.
	EXPECT_LT(this->object("enemy_bar_progress")->getScale().y, 1.0f);
	// A picture of no listed kind is a neutral kind of its own.
	script.clear();
	// Three cells of the bottom row get the same unlisted picture, a line in row 4.
	for (int c = 0; c < 3; ++c)
	{
		script += "object.setProperty('arena.0x_" + std::to_string(c) + "_4', 'image', '0x123456FF')\n";
	}
	int health = scene->getEnemyHealth();
	LuaInterface::execute(LuaInterface::luaState, script);
	const Match3Board* board = scene->getBoard();
	int kind = board->getKind(0, 4);
	ASSERT_GE(kind, 0);
	EXPECT_EQ(std::string(board->getKindName(kind)), "123456FF");
	EXPECT_EQ(board->getCategory(kind), Match3Board::NEUTRAL);
	EXPECT_TRUE(board->hasMatches());
	// Setting pictures with no frame in between leaves health as it was.
	EXPECT_EQ(scene->getEnemyHealth(), health);
}

TEST_F(Match3SceneTest, ASwapWithoutALineKeepsTheSelectionAndFarPressesAreIgnored)
{
	Match3Scene* scene = this->start();
	ASSERT_NE(scene, nullptr);
	ASSERT_TRUE(this->settle(scene));
	Match3Board::Cell a{ 0, 0 };
	Match3Board::Cell b{ 0, 0 };
	ASSERT_TRUE(findSwap(*scene->getBoard(), false, a, b));
	ASSERT_FALSE(scene->getBoard()->hasMatches());
	std::vector<int> kinds = kindsOf(*scene->getBoard());
	// findSwap without "positive" finds one that forms no line.
	this->press(scene, a.column, a.row);
	this->press(scene, b.column, b.row);
	// The swap forming no line was refused: a stays selected and nothing is processing.
	EXPECT_EQ(scene->getSelectedColumn(), a.column);
	EXPECT_EQ(scene->getSelectedRow(), a.row);
	EXPECT_FALSE(scene->isProcessing());
	// Two cells away: ignored.
	int far = (a.column + 2 < 6 ? a.column + 2 : a.column - 2);
	this->press(scene, far, a.row);
	EXPECT_EQ(scene->getSelectedColumn(), a.column);
	// The selection again: deselected.
	this->press(scene, a.column, a.row);
	EXPECT_EQ(scene->getSelectedColumn(), -1);
	// Neither the kinds nor the health changed.
	EXPECT_EQ(kindsOf(*scene->getBoard()), kinds);
	EXPECT_EQ(scene->getEnemyHealth(), 1000);
}

TEST_F(Match3SceneTest, RunningOutOfTimeRestartsTheBoard)
{
	Match3Scene* scene = this->start({ { "_match3_time", "1" } });
	ASSERT_NE(scene, nullptr);
	// With 1 s on the clock and 0.05 s frames, time runs out within about 20 frames; 40 are
	// allowed.
	for (int i = 0; i < 40 && !scene->isRestarting(); ++i)
	{
		this->frame(0.05f);
	}
	ASSERT_TRUE(scene->isRestarting());
	EXPECT_EQ(scene->getPlayerRemaining(), 0.0f);
	// Still 1 during the restart and 2 once the new board is up, so each attempt is counted as it
	// starts.
	EXPECT_EQ(std::string(VariableDictionary::system().get("inn_templar_count").getValue()), "1");
	for (int i = 0; i < 100 && scene->isRestarting(); ++i)
	{
		this->frame(0.05f);
	}
	EXPECT_FALSE(scene->isRestarting());
	EXPECT_EQ(std::string(VariableDictionary::system().get("inn_templar_count").getValue()), "2");
	// The new clock is full again, 1 s less the frames since, so above 0.8, and health is back to
	// 1000.
	EXPECT_GT(scene->getPlayerRemaining(), 0.8f);
	EXPECT_EQ(scene->getEnemyHealth(), 1000);
	EXPECT_FALSE(scene->getBoard()->hasMatches());
}

TEST_F(Match3SceneTest, WinningCallsOnSolvedOnceAndLocksInputForTwoSeconds)
{
	kelmtest::LogCapture log;
	Match3Scene* scene = this->start();
	ASSERT_NE(scene, nullptr);
	ASSERT_TRUE(this->settle(scene));
	// onPointerPressed returns true while input is accepted and false while the scene holds it.
	EXPECT_TRUE(scene->onPointerPressed()) << "input runs before the win";
	// Health 0 wins on the next frame: OnSolved runs once and the scene turns busy.
	scene->setEnemyHealth(0);
	this->frame(0.1f);
	EXPECT_TRUE(scene->isBusy());
	EXPECT_EQ(this->global("arena.duel.solved"), "1");
	EXPECT_FALSE(scene->onPointerPressed());
	EXPECT_FALSE(scene->onPointerReleased());
	// Fifteen more 0.1 s frames make 1.6 s since the win, still locked; six more reach 2.2 s, past
	// the two-second lock.
	for (int i = 0; i < 15; ++i)
	{
		this->frame(0.1f);
	}
	EXPECT_FALSE(scene->onPointerPressed()) << "1.6 s after the win";
	for (int i = 0; i < 6; ++i)
	{
		this->frame(0.1f);
	}
	gametest::journal().clear();
	EXPECT_TRUE(scene->onPointerPressed());
	// Once unlocked the press reaches the script's OnPointerPressed and nothing else is
	// journalled.
	EXPECT_EQ(gametest::journal(), std::vector<std::string>{ "lua:pressed" });
	EXPECT_EQ(this->global("arena.duel.solved"), "1") << "once";
	// The test game has no solved sound: one warning, the game goes on.
	EXPECT_EQ(log.count("plays no sound 'ui.minigame_solved'"), 1);
	// A solved board stops: presses do nothing.
	this->press(scene, 0, 0);
	this->press(scene, 1, 0);
	// The presses changed nothing: health stays 0.
	EXPECT_EQ(scene->getEnemyHealth(), 0);
}

TEST_F(Match3SceneTest, PausingStopsTheClockAndTheScriptSeesNoTime)
{
	Match3Scene* scene = this->start();
	ASSERT_NE(scene, nullptr);
	this->frame(0.1f);
	float remaining = scene->getPlayerRemaining();
	// One 0.1 s frame takes the clock below the 120 s set.
	EXPECT_LT(remaining, 120.0f);
	Session::setPaused(true);
	for (int i = 0; i < 10; ++i)
	{
		this->frame(0.1f);
	}
	EXPECT_EQ(scene->getPlayerRemaining(), remaining);
	// A direct onUpdate while paused also leaves the clock alone, and the script's OnUpdate gets a
	// step of 0.
	scene->onUpdate(0.5f);
	EXPECT_EQ(scene->getPlayerRemaining(), remaining);
	EXPECT_EQ(this->global("arena.duel.lastStep"), "0");
	Session::setPaused(false);
	this->frame(0.1f);
	EXPECT_LT(scene->getPlayerRemaining(), remaining);
}

TEST_F(Match3SceneTest, BarsAndMarkersShowBothSides)
{
	Match3Scene* scene = this->start();
	ASSERT_NE(scene, nullptr);
	EXPECT_EQ(this->object("enemy_bar_progress")->getScale().y, 1.0f);
	scene->setEnemyHealth(250);
	this->frame(0.5f);
	// 250 of 1000 scales the vertical bar to 0.25; the player's bar is remaining time over the 120
	// s clock, with x left at 1.
	EXPECT_FLOAT_EQ(this->object("enemy_bar_progress")->getScale().y, 0.25f);
	EXPECT_FLOAT_EQ(this->object("player_bar_progress")->getScale().y, scene->getPlayerRemaining() / 120.0f);
	EXPECT_EQ(this->object("player_bar_progress")->getScale().x, 1.0f);

	this->leave();
	// The string 'TRUE' turns bars horizontal, so 500 of 1000 scales x to 0.5.
	scene = this->start({ { "_match3_horizontal_bars", "'TRUE'" } });
	ASSERT_NE(scene, nullptr);
	scene->setEnemyHealth(500);
	this->frame(0.1f);
	EXPECT_FLOAT_EQ(this->object("enemy_bar_progress")->getScale().x, 0.5f);

	this->leave();
	// 1000 / 250 enemy markers, 30 / 10 player markers.
	scene = this->start({ { "_match3_health_points", "1" }, { "_match3_positive_effect", "250" }, { "_match3_time", "30" } });
	ASSERT_NE(scene, nullptr);
	scene->setEnemyHealth(600);
	this->frame(0.1f);
	std::string enemy;
	std::string player;
	for (int i = 0; i < 4; ++i)
	{
		enemy += (this->object("enemy_health_" + std::to_string(i))->isVisible() ? "x" : "-");
		player += (this->object("player_health_" + std::to_string(i))->isVisible() ? "x" : "-");
	}
	EXPECT_EQ(enemy, "---x") << "600 < 750 only";
	EXPECT_EQ(player, "---x") << "29.9 left of 30 shows none of the three; the fourth is not the player's and keeps its state";
	// Four 5 s frames drain the clock below 20 of 30 s, and two of the three player markers then
	// show.
	scene->onUpdate(0.0f);
	for (int i = 0; i < 4; ++i)
	{
		this->frame(5.0f);
	}
	player.clear();
	for (int i = 0; i < 3; ++i)
	{
		player += (this->object("player_health_" + std::to_string(i))->isVisible() ? "x" : "-");
	}
	EXPECT_LT(scene->getPlayerRemaining(), 20.0f);
	EXPECT_EQ(player, "-xx");
}

// A script may destroy elements during a swap or while one is selected; the scene drops them and
// still settles.
TEST_F(Match3SceneTest, AnElementDestroyedMidGameIsLeftOut)
{
	Match3Board::Cell a{ 0, 0 };
	Match3Board::Cell b{ 0, 0 };
	Match3Scene* scene = this->startWithPositiveSwap(a, b);
	ASSERT_NE(scene, nullptr);
	this->press(scene, a.column, a.row);
	this->press(scene, b.column, b.row);
	// A script destroys one of the two mid-swap.
	LuaInterface::execute(LuaInterface::luaState, "object.destroy('arena.0x_" + std::to_string(b.column) + "_" + std::to_string(b.row) + "')");
	// A destroyed element is no longer returned for its cell.
	EXPECT_EQ(scene->getElement(b.column, b.row), nullptr);
	ASSERT_TRUE(this->settle(scene));
	// The selected one too, and a press queued just before its end.
	this->press(scene, 0, 0);
	Match3Element* selected = scene->getElement(0, 0);
	// (0, 0) is pressed and then destroyed before processEvents delivers the press, so the press
	// arrives for an element already gone.
	if (selected != nullptr)
	{
		selected->triggerEvent("MouseDown", (tovan::Key)1);
		LuaInterface::execute(LuaInterface::luaState, "object.destroy('arena.0x_0_0')");
	}
	tovanui::processEvents();
	this->frame(0.1f);
	EXPECT_EQ(scene->getSelectedColumn(), -1);
	ASSERT_TRUE(this->settle(scene));
	// Leaving the scene destroys the rest, and the scene with its chapter.
	this->leave();
}

TEST_F(Match3SceneTest, BadValuesAreRefusedOrClampedWithoutAHang)
{
	// changes alter the defaults, line is a log text expected (empty for none), and columns is the
	// board width that results, 0 when the board is refused.
	struct Case
	{
		const char* name;
		std::map<std::string, std::string> changes;
		const char* line;
		int columns;
	};
	const Case cases[] = {
		{ "zero effects", { { "_match3_positive_effect", "0" }, { "_match3_negative_effect", "'x'" }, { "_match3_health_points", "1" } },
			"_match3_positive_effect is 0, taken as 1", 6 },
		{ "zero cell height", { { "_match3_height", "0" } }, "_match3_height is 0, taken as 1", 6 },
		{ "2x2 board", { { "_match3_columns", "2" }, { "_match3_rows", "2" } }, "can offer no move", 2 },
		{ "3x1 board", { { "_match3_columns", "3" }, { "_match3_rows", "1" } }, "can offer no move", 3 },
		{ "one kind", { { "_match3_positive", "'FF0000FF'" }, { "_match3_neutral", "''" }, { "_match3_negative", "''" } }, "can offer no move", 6 },
		{ "only negative kinds", { { "_match3_positive", "''" }, { "_match3_neutral", "''" } }, "can offer no move", 6 },
		{ "no kinds", { { "_match3_positive", "''" }, { "_match3_neutral", "''" }, { "_match3_negative", "','" } }, "no kinds to draw from", 0 },
		{ "huge board", { { "_match3_columns", "100000" } }, "is larger than 64 x 64", 0 },
		{ "endless time", { { "_match3_time", "'inf'" } }, "the player has no clock", 6 },
		{ "missing sounds", { { "_match3_click_sound", "'nosuch'" } }, "", 6 },
	};
	for (const Case& c : cases)
	{
		kelmtest::LogCapture log;
		Match3Scene* scene = this->start(c.changes);
		ASSERT_NE(scene, nullptr) << c.name;
		EXPECT_EQ(scene->getBoard()->getColumns(), c.columns) << c.name;
		if (c.line[0] != '\0')
		{
			EXPECT_TRUE(log.contains(c.line)) << c.name;
		}
		// Three simulated seconds, then three presses, so every case gets updates and input; a
		// hang would stop the test here.
		for (int i = 0; i < 60; ++i)
		{
			this->frame(0.05f);
		}
		this->press(scene, 0, 0);
		this->press(scene, 1, 0);
		this->press(scene, 0, 0);
		// Three presses give exactly one warning in the missing sounds case, whose click sound is
		// arena.nosuch, and none elsewhere.
		EXPECT_EQ(log.count("plays no sound 'arena.nosuch'"), (std::string(c.name) == "missing sounds" ? 1 : 0)) << c.name;
		this->leave();
	}
}

TEST_F(Match3SceneTest, AnEmptyImageBaseAndAMissingVariable)
{
	// Kinds are whole picture names; the cell comes from the element, not its name.
	Match3Scene* scene = this->start({ { "_match3_image_base", "''" }, { "_match3_positive", "'0xFF0000FF,0x00FF00FF'" },
		{ "_match3_neutral", "'0x0000FFFF'" }, { "_match3_negative", "'0xFFFF00FF'" } });
	ASSERT_NE(scene, nullptr);
	// With an empty base the element name is just _column_row, here _3_4, and pressing it still
	// selects (3, 4).
	EXPECT_EQ(std::string(scene->getElement(3, 4)->getName()), "_3_4");
	ASSERT_TRUE(this->settle(scene));
	this->press(scene, 3, 4);
	EXPECT_EQ(scene->getSelectedColumn(), 3);
	EXPECT_EQ(scene->getSelectedRow(), 4);
	// A board variable the script no longer defines stops activation with its error.
	LuaInterface::execute(LuaInterface::luaState, "arena.duel._match3_rows = nil");
	// onActivate reads the board variables again and throws quarn::exception when one is missing;
	// the message names the Lua global.
	try
	{
		scene->onActivate();
		ADD_FAILURE() << "activation went on";
	}
	catch (const quarn::exception& e)
	{
		EXPECT_NE(std::string(e.getMessage()).find("getGlobalString: unable to fetch global lua string object 'arena.duel._match3_rows', object is not a string"), std::string::npos);
	}
}
