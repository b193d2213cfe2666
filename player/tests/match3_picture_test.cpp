// The match-3 scene as the whole engine shows it in a real window: the board in the middle
// of a cascade, written as a PNG under the test output for a person to look at.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>
#include <quarn/Resource.h>
#include <quarn/qrandom.h>
#include <tovan/Image.h>
#include <tovan/RenderSystem.h>
#include <tovan/Window.h>
#include <tovan/tovanMain.h>

#include "KelmTovanEventDelegate.h"
#include "Profile.h"
#include "Scene.h"
#include "Session.h"
#include "TestFiles.h"
#include "VariableDictionary.h"
#include "match3/Match3Element.h"
#include "match3/Match3Scene.h"
#include "objects/EngineObjects.h"
#include "startup_game.h"
#include "startup_session.h"
#include "ui/UI.h"

using kelmplayer::Match3Board;
using kelmplayer::Match3Scene;

namespace
{
	// Boots the engine on the test game with an 8 x 8 match-3 scene as the start scene and drives
	// it frame by frame through the session's event delegate. It waits for the board to settle,
	// tries vertical swaps on copies until one forms a line, presses both cells, and runs frames
	// until a refilled row-0 picture is still above its place. It then draws the UI, writes a
	// screenshot as a PNG and samples one pixel. Each call to frames polls window events, runs one
	// 1/30 s update and presents, in that order.
	void frames(int count)
	{
		for (int i = 0; i < count; ++i)
		{
			tovan::window->checkEvents();
			Session::eventDelegate.onUpdate(1.0f / 30.0f);
			tovan::renderSystem->presentFrame();
		}
	}
}

TEST(Match3PictureTest, ABoardInTheMiddleOfACascade)
{
	std::string folder = kelmtest::testFolder("match3_picture");
	startupgame::prepare(std::string(KELM_TEST_DATA) + "/scenes/game", folder);
	// The lib script creates inn_templar_count in ui.setup; the match-3 scene's activation counts
	// its attempts in that variable.
	std::ofstream(folder + "/data/lib/01_match3.lua") << "function ui.setup() vars.create('inn_templar_count', '0') end\n";
	std::filesystem::create_directories(folder + "/data/chapters/arena/scenes");
	std::ofstream(folder + "/data/chapters/arena/arena.datadef") << "<Dataset/>";
	// The board is 8 x 8 cells of 52 x 50 starting at (110, 40), so it spans x 110 to 526 and y 40
	// to 440, inside the 640 x 480 window; the checks below reuse these numbers.
	std::ofstream(folder + "/data/chapters/arena/scenes/duel.match3.scene") <<
		"_match3_image_base = '0x'\n_match3_x = 110\n_match3_y = 40\n_match3_columns = 8\n_match3_rows = 8\n"
		"_match3_width = 52\n_match3_height = 50\n_match3_image_width = 44\n_match3_image_height = 44\n"
		"_match3_positive = 'E03030FF,30C040FF'\n_match3_neutral = '3060E0FF,E0E0E0FF'\n_match3_negative = 'E0C020FF'\n"
		"_match3_time = 300\n_match3_positive_effect = 10\n_match3_negative_effect = 10\n"
		"_match3_health_points = 0\n_match3_horizontal_bars = 0\n"
		"function OnSolved() end\n";
	// arena.duel is the configured scene, so Session::init opens straight into the match-3 scene.
	std::ofstream(folder + "/cfg/kelm.cfg") << "title: Kelm Test\nwidth: 640\nheight: 480\ntarget: pc\nscene: arena.duel\n";
	qstr oldCwd = startupgame::enter(folder);
	Session::loadConfig(false);
	Session::cfg["audio_mute"] = "1";
	// Resets the system variables so values left by earlier tests in the same process do not carry
	// over.
	VariableDictionary::system() = VariableDictionary();
	// Registered before init so duel.match3.scene is built as a Match3Scene; erased again at the
	// end.
	Scene::factories["match3.scene"] = &Match3Scene::createInstance;
	// A fixed seed gives the same board, swap and picture on every run.
	quarn::qsrand(5);

	Session::init();
	ASSERT_NE(UI::instance, nullptr);
	Match3Scene* scene = nullptr;
	// Up to 300 frames; activeScene is read again after each frame because the start scene may
	// only be active after some frames.
	for (int i = 0; i < 300 && (scene == nullptr || !scene->isIdle()); ++i)
	{
		frames(1);
		scene = dynamic_cast<Match3Scene*>(Session::activeScene);
	}
	ASSERT_NE(scene, nullptr);
	ASSERT_TRUE(scene->isIdle());

	// A swap that makes a line, then frames until the fall of the refill is half done.
	const Match3Board& board = *scene->getBoard();
	Match3Board::Cell a{ -1, -1 };
	Match3Board::Cell b{ -1, -1 };
	// Only vertical pairs are tried, so r stops at 6; each try runs on a copy, and the first swap
	// that leaves a match ends both loops through a.column.
	for (int c = 0; c < 8 && a.column < 0; ++c)
	{
		for (int r = 0; r < 7 && a.column < 0; ++r)
		{
			Match3Board copy = board;
			copy.swap({ c, r }, { c, r + 1 });
			if (copy.hasMatches())
			{
				a = { c, r };
				b = { c, r + 1 };
			}
		}
	}
	ASSERT_GE(a.column, 0);
	scene->pressElement(scene->getElement(a.column, a.row));
	scene->pressElement(scene->getElement(b.column, b.row));
	bool falling = false;
	// Row 0 belongs at y 40; 40 - 25 is half the 50-pixel cell height above it, so only a refill
	// still falling in from above passes.
	for (int i = 0; i < 200 && !falling; ++i)
	{
		frames(1);
		for (int c = 0; c < 8 && !falling; ++c)
		{
			// A refilled top cell still above its place.
			falling = (scene->getElement(c, 0)->getY() < 40.0f - 25.0f);
		}
	}
	ASSERT_TRUE(falling);
	// Three more 1/30 s frames so the shot catches pictures part-way down.
	frames(3);

	UI::instance->draw();
	// The unique_ptr owns the returned image and frees it at the end of the test.
	std::unique_ptr<tovan::Image> shot(tovan::renderSystem->takeScreenshot(tovan::Image::RGBA));
	ASSERT_NE(shot, nullptr);
	tovan::Image* image = shot.get();
	std::string path = std::string(KELM_TEST_OUTPUT) + "/match3_cascade.png";
	EXPECT_TRUE(kelmtest::writePng(path, *image));
	// The bottom-right cell sits in place, in one of the kinds' colours.
	const unsigned char* cell = image->data + ((size_t)(40 + 7 * 50) * image->width + (110 + 7 * 52)) * 4;
	// A channel above 150 counts as a drawn picture; the PNG path is printed on failure so it can
	// be opened.
	EXPECT_GT(std::max({ cell[0], cell[1], cell[2] }), 150) << path;

	// Undoes the session, the factory and the directory change made at the start.
	Session::destroy();
	Scene::factories.erase("match3.scene");
	startupgame::leave(oldCwd);
}
