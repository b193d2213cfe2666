// The game's user interface with promotion data, the whole engine started through the
// player's hooks in a real window: the landing page with the more-games screen, its buttons
// opening store pages through a stand-in xdg-open, the way back to the first scene, the
// scripts' pellar table, the font by localization and the picture of the screen.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include <fenro/Renderer.h>
#include <fenro/fenro.h>
#include <gtest/gtest.h>
#include <pellar/pellar.h>
#include <quarn/qrandom.h>
#include <tovan/Image.h>
#include <tovan/RenderSystem.h>
#include <tovan/Window.h>
#include <tovan/tovanMain.h>
#include <tovanui/Animator.h>
#include <tovanui/Container.h>
#include <tovanui/Dataset.h>
#include <tovanui/ImageBox.h>
#include <tovanui/ImageButton.h>
#include <tovanui/ScrollArea.h>
#include <tovanui/tovanuiMain.h>

#include "GameHooks.h"
#include "KelmPlayerZentakPellarUI.h"
#include "KelmTovanEventDelegate.h"
#include "LogCapture.h"
#include "PellarStart.h"
#include "Scene.h"
#include "Session.h"
#include "TestFiles.h"
#include "kelmplayer/kelmplayer.h"
#include "lua/LuaInterface.h"
#include "lua_support.h"
#include "pellar_fixture.h"
#include "startup_game.h"
#include "startup_session.h"
#include "ui/UI.h"

namespace
{
	// Records the file each font would come from, then makes it as the player does.
	std::vector<std::string>& requestedFonts()
	{
		// Function-local static list that lives for the whole test program and is never emptied on
		// its own; the font test clears it before each case, so only requests made within that
		// case remain.
		static std::vector<std::string> files;
		return files;
	}

	// Has the shape of pellar::fontFactory, so it can be put in its place. It records the path and
	// the height printed with %g, for example "data/pellar/system/fonts/ptsans.ttf 60". It then
	// builds the font through createTrueTypeFont, so the screen still gets a real font.
	fenro::Font* recordingFactory(const qstr& path, const pellar::FontChoice& choice)
	{
		requestedFonts().push_back(path + qsprintf(" %g", choice.height));
		return pellar::createTrueTypeFont(path, choice);
	}
}

class PellarGameTest : public ::testing::Test
{
protected:
	// The test game with promotion data: the running game "self" and three others.
	void prepare(const std::string& settings, bool system = true)
	{
		// Named by the running test, so each test gets a folder of its own and no files are shared
		// between tests.
		this->folder = kelmtest::testFolder(std::string("pellar_game_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
		startupgame::prepare(std::string(KELM_TEST_DATA) + "/scenes/game", this->folder);
		// First scene intro.hall in a 640x480 window with sound muted; the caller's settings come
		// after, which adds pellar_id, landing_page or locale to these lines.
		std::ofstream(this->folder + "/cfg/kelm.cfg") << "title: Kelm Test\nwidth: 640\nheight: 480\ntarget: pc\nscene: intro.hall\n"
			"audio_mute: 1\n" << settings;
		// Passing false leaves the system folder unwritten, the case where the player turns the
		// pellar features off.
		if (system)
		{
			pellartest::writeSystem(this->folder + "/data/pellar/system");
		}
		pellartest::writeGames(this->folder + "/data/pellar");
		pellartest::writeText(this->folder + "/data/chapters/menu/menu.datadef", "<Dataset/>");
		// Made last, once the folder exists; the store and rate links the game opens are read back
		// through this object.
		this->opener.reset(new pellartest::FakeOpener(this->folder));
	}

	void start()
	{
		// enter returns the previous working folder for TearDown to restore; started tells
		// TearDown that init ran and must be undone.
		this->oldCwd = startupgame::enter(this->folder);
		this->started = true;
		// Seeded before init, so whatever random order is drawn during the start repeats from run
		// to run.
		quarn::qsrand(7);
		kelmplayer::init(qarray<qstr>());
		// An ASSERT in a helper returns only from the helper, so a failure here still lets the
		// calling test go on.
		ASSERT_NE(UI::instance, nullptr);
	}

	void TearDown() override
	{
		if (this->started)
		{
			kelmplayer::destroy();
			startupgame::leave(this->oldCwd);
		}
		// The font test swaps fontFactory, and createGameUI may have been set during the run; both
		// are process-wide, so they are reset whether or not the test started the player.
		pellar::fontFactory = &pellar::createTrueTypeFont;
		Session::createGameUI = nullptr;
		this->opener.reset();
	}

	// Each frame reads window events, advances the session by 1/30 s and presents. So frames(30)
	// is one second of game time, and frames(20) is about 0.67 s.
	void frames(int count)
	{
		for (int i = 0; i < count; ++i)
		{
			tovan::window->checkEvents();
			Session::eventDelegate.onUpdate(1.0f / 30.0f);
			tovan::renderSystem->presentFrame();
		}
	}

	std::string active() const
	{
		// Empty string when no scene is active, so comparisons never dereference null.
		return Session::activeScene != nullptr ? std::string(Session::activeScene->getFullName()) : "";
	}

	// The error the code raises, "" when it runs through.
	std::string luaError(const std::string& code) const { return kelmtest::rawLuaErrorOf(LuaInterface::luaState, code); }

	std::string global(const std::string& expression) const
	{
		qarray<qstr> results;
		// The expression is prefixed with "return", and only the first result is kept; an
		// expression that yields nothing gives "".
		LuaInterface::evaluate(LuaInterface::luaState, "return " + expression, "", results);
		return results.empty() ? "" : std::string(results[0]);
	}

	// Searches only the UI dataset, by plain name, and gives null for a missing object; the checks
	// that an object is gone rely on that.
	tovanui::Object* uiObject(const std::string& name) const { return UI::instance->getDataset()->tryGetObject(name); }

	std::string folder;
	qstr oldCwd;
	bool started = false;
	std::unique_ptr<pellartest::FakeOpener> opener;
};

TEST_F(PellarGameTest, LandingPageShowsTheScreenThenHandsOverToTheFirstScene)
{
	this->prepare("pellar_id: self\nlanding_page: 1\n");
	this->start();
	this->frames(5);

	// With landing_page set, the configured first scene is replaced by menu.PellarStart, and
	// intro.hall is held in savedFirstScene for the handover.
	EXPECT_EQ(this->active(), "menu.PellarStart");
	EXPECT_EQ(Session::getCfg("scene"), "menu.PellarStart");
	EXPECT_EQ(kelmplayer::savedFirstScene, "intro.hall");
	// Four games: "self" and the three others written by prepare.
	EXPECT_EQ(pellar::getGames().size(), 4u);
	EXPECT_EQ(this->global("pellar.getRateLink()"), "https://rate.example/self");

	tovanui::Object* screen = this->uiObject("pellar_mgs");
	ASSERT_NE(screen, nullptr);
	EXPECT_EQ(screen->getClassName(), "pellar.MoreGamesScreen");
	EXPECT_EQ(screen->getParent(), UI::instance->getRootObject());
	EXPECT_EQ(screen->getAlpha(), 255);
	EXPECT_EQ(screen->getZOrder(), 0);
	EXPECT_FLOAT_EQ(screen->getY(), 0.0f);
	EXPECT_EQ(screen->getProperty("appear_speed"), "0.000000");
	// Fitted to the window's 4:3 and scaled down onto it.
	EXPECT_FLOAT_EQ(screen->getWidth(), 1024.0f);
	EXPECT_FLOAT_EQ(screen->getScale().x, 480.0f / 768.0f);
	tovanui::Object* container = this->uiObject("pellar_mgs_container");
	ASSERT_NE(container, nullptr);
	EXPECT_TRUE(container->isVisible());
	EXPECT_EQ(container->getZOrder(), 100000);

	tovanui::Dataset* screenData = tovanui::getDatasetByName("more_games");
	tovanui::ScrollArea* area = screenData->getObject<tovanui::ScrollArea>("pellar_mgs_scroll_area");
	// Three buttons at a stride of 196 give 3 * 196 = 588.
	EXPECT_FLOAT_EQ(area->getHeight(), 588.0f);
	qarray<tovanui::Object*> buttons = area->getChildObjects();
	ASSERT_EQ(buttons.size(), 3u);
	std::vector<float> ys;
	std::vector<std::string> ids;
	for (tovanui::Object* button : buttons)
	{
		ys.push_back(button->getY());
		ids.push_back(pellar::getButtonGameId(button));
	}
	// Both lists are sorted, so the checks hold whatever order the children come in and however
	// the games were shuffled.
	std::sort(ys.begin(), ys.end());
	std::sort(ids.begin(), ids.end());
	EXPECT_EQ(ys, std::vector<float>({ 0.0f, 196.0f, 392.0f }));
	EXPECT_EQ(ids, std::vector<std::string>({ "a", "b", "c" })) << "the running game has no button";
	EXPECT_EQ(screenData->getObject<tovanui::ImageBox>("pellar_mgs_game_logo")->getImageName(), "pellar_self.logo/image");
	EXPECT_TRUE(fenro::renderer->hasFont("pellar"));

	// A button opens the store page of the game at its index in the shuffled list.
	std::string expected;
	// Index 2, then 0. When the index falls on "self" there must be no button with that number,
	// and the case is skipped.
	for (int index : { 2, 0 })
	{
		std::string name = "pellar_mgs_button_" + std::to_string(index);
		tovanui::Object* button = screenData->tryGetObject(name);
		if (pellar::getGames()[index].id == "self")
		{
			EXPECT_EQ(button, nullptr);
			continue;
		}
		ASSERT_NE(button, nullptr) << name;
		EXPECT_EQ(pellar::getButtonGameId(button), pellar::getGames()[index].id);
		button->triggerEvent("Click", nullptr);
		this->frames(1);
		// Records accumulate. waitFor waits until the opener's text reaches the total length and
		// then compares it whole, so each click must add exactly one record, in click order.
		expected += pellartest::FakeOpener::record("https://store.example/" + std::string(pellar::getGames()[index].id));
		EXPECT_EQ(this->opener->waitFor(expected.size()), expected);
	}

	// The splash button acts as the play button: the screen goes at once, the first scene comes.
	screenData->getObject("pellar_mgs_button_splash")->triggerEvent("Click", nullptr);
	// One second of frames, enough for the screen to go and intro.hall to become active.
	this->frames(30);
	EXPECT_EQ(this->active(), "intro.hall");
	EXPECT_EQ(Session::getCfg("scene"), "intro.hall");
	// Cleared once the handover is done, so the landing page cannot run a second time.
	EXPECT_EQ(kelmplayer::savedFirstScene, "");
	EXPECT_FALSE(pellar::hasMoreGamesScreen());
	EXPECT_EQ(this->uiObject("pellar_mgs"), nullptr);
	EXPECT_EQ(this->uiObject("pellar_mgs_container"), nullptr);

	// Started before destroy, so it catches the shutdown lines.
	kelmtest::LogCapture log;
	kelmplayer::destroy();
	this->started = false;
	startupgame::leave(this->oldCwd);
	// Index of the first captured line holding the text, or the line count when none does. The
	// ASSERTs before the comparison rule out that case.
	auto at = [&log](const std::string& text)
	{
		auto& lines = kelmtest::LogCapture::lines();
		return std::find_if(lines.begin(), lines.end(), [&text](const std::string& line) { return line.find(text) != std::string::npos; }) - lines.begin();
	};
	ASSERT_TRUE(log.contains("Destroying Pellar."));
	ASSERT_TRUE(log.contains("KELM destroyed"));
	// Pellar must be torn down before the engine reports itself destroyed.
	EXPECT_LT(at("Destroying Pellar."), at("KELM destroyed"));
	EXPECT_EQ(pellar::getSystemPath(), "");
}

TEST_F(PellarGameTest, ThePlayButtonClosesTheScreenAndAGameClickAfterTheLibraryStopsIsIgnored)
{
	this->prepare("pellar_id: self\nlanding_page: 1\n");
	this->start();
	this->frames(3);
	ASSERT_EQ(this->active(), "menu.PellarStart");
	tovanui::Dataset* screenData = tovanui::getDatasetByName("more_games");
	screenData->getObject("pellar_mgs_button_play")->triggerEvent("Click", nullptr);
	this->frames(30);
	EXPECT_EQ(this->active(), "intro.hall");
	EXPECT_EQ(Session::getCfg("scene"), "intro.hall");

	// A screen of the scripts' own, then the library stops under it: the screen goes first.
	EXPECT_EQ(this->luaError("pellar.createMoreGamesScreen('ui.root', 'ignored')"), "");
	EXPECT_EQ(this->luaError("pellar.showMoreGamesScreen()"), "");
	ASSERT_TRUE(pellar::hasMoreGamesScreen());
	// Screens the scripts create get appear speed 3. Twenty frames (0.67 s) is well past the third
	// of a second the slide takes.
	EXPECT_FLOAT_EQ(pellar::getMoreGamesScreen()->getAppearSpeed(), 3.0f);
	this->frames(20);
	EXPECT_FLOAT_EQ(pellar::getMoreGamesScreen()->getY(), 0.0f) << "slid in after a third of a second";
	// Falls back to button 1 when game 0 is "self", because "self" has no button.
	tovanui::Object* button = tovanui::getDatasetByName("more_games")->getObject("pellar_mgs_button_" +
		std::to_string(pellar::getGames()[0].id == "self" ? 1 : 0));
	button->triggerEvent("Click", nullptr);
	// The click is handled in a later frame, so emptying the list here makes that frame find no
	// game. The log then shows the click was ignored.
	pellar::getGames().clear();
	kelmtest::LogCapture log;
	this->frames(1);
	EXPECT_TRUE(log.contains("Ignored a click on game"));
	pellar::destroy();
	EXPECT_FALSE(pellar::hasMoreGamesScreen());
	EXPECT_EQ(this->uiObject("pellar_mgs"), nullptr);
	this->frames(2);
	// Gives the opener time to write anything it was sent; an empty record proves no page was
	// opened.
	std::this_thread::sleep_for(std::chrono::milliseconds(100));
	EXPECT_EQ(this->opener->read(), "");
}

TEST_F(PellarGameTest, ScriptsGetClearErrorsForBadObjects)
{
	this->prepare("pellar_id: self\n");
	this->start();
	this->frames(3);
	// Without landing_page the configured first scene starts directly.
	EXPECT_EQ(this->active(), "intro.hall") << "no landing page without the setting";
	// Registered in the UI dataset, so the name 'ui.pellar_test_mover' reaches an animator rather
	// than an object.
	tovanui::Animator* animator = tovanui::createAnimator("MoverX", "pellar_test_mover");
	UI::instance->getDataset()->registerObjects(animator);
	kelmtest::LogCapture log;
	struct Case { const char* code; const char* error; };
	const Case cases[] = {
		{ "pellar.createMoreGamesScreen()", "pellar.createMoreGamesScreen(): function can only be called with one object table/string argument" },
		{ "pellar.createMoreGamesScreen('root')", "Unable to get object 'root', full object name must be provided." },
		{ "pellar.createMoreGamesScreen(5)", "C++ interface: Unable to convert number to BaseObject instance at stack index 1. Objects should be referenced as strings or object tables" },
		{ "pellar.createMoreGamesScreen({})", "C++ interface: Unable to convert table to BaseObject instance at stack index 1. The provided object table is invalid." },
		{ "pellar.createMoreGamesScreen('nowhere.root')", "Unable to get object 'nowhere.root', " },
		{ "pellar.createMoreGamesScreen('ui.missing')", "missing" },
		{ "pellar.createMoreGamesScreen('ui.pellar_test_mover')", "'ui.pellar_test_mover' is an animator, not an object" },
		{ "pellar.destroyMoreGamesScreen()", "" },
		{ "pellar.showMoreGamesScreen()", "" },
		{ "pellar.rateApp()", "" },
	};
	for (const Case& c : cases)
	{
		std::string error = this->luaError(c.code);
		// find("") is 0, so this check always passes for cases that expect no error. The next line
		// makes those cases require that the call raised nothing.
		EXPECT_NE(error.find(c.error), std::string::npos) << c.code << ": " << error;
		EXPECT_EQ(error.empty(), std::string(c.error).empty()) << c.code << ": " << error;
	}
	EXPECT_FALSE(pellar::hasMoreGamesScreen());
	// One line each from destroyMoreGamesScreen and showMoreGamesScreen, called with no screen;
	// rateApp raises nothing and opens the rate link checked below.
	EXPECT_EQ(log.count("More-Games Screen does not exist!"), 2);
	// An object table works as its name does.
	EXPECT_EQ(this->luaError("pellar.createMoreGamesScreen({ __name = 'ui.root' })"), "");
	EXPECT_TRUE(pellar::hasMoreGamesScreen());
	std::string expected = pellartest::FakeOpener::record("https://rate.example/self");
	EXPECT_EQ(this->opener->waitFor(expected.size()), expected);
}

TEST_F(PellarGameTest, TheScreenLeavesOutWhatItCannotShowAndRefusesWhatItCannotDo)
{
	this->prepare("pellar_id: self\n");
	std::string games = this->folder + "/data/pellar/games/set/games";
	// Rewritten with only a rate link, so game c and the running game both lose their store URL.
	pellartest::writeText(games + "/c/game.cfg", "[links]\nUrlRateMe: https://rate.example/c\n");
	pellartest::writeText(games + "/self/game.cfg", "[links]\nUrlRateMe: https://rate.example/self\n");
	// A game whose pictures name a file far outside its folder.
	pellartest::writeGame(games, "d", pellartest::links("d"), true, tovan::Color(90, 90, 90));
	// The first texture's file climbs out of game d's folder. The screen leaves d out, and its
	// pellar_d dataset is never registered.
	pellartest::writeText(games + "/d/images.tex", "<Dataset><Texture filename='../../../../../../etc/passwd' load_mode='immediate'/>"
		"<Texture filename='thumbnail'><Image name='image' rect='0,0,360,180'/></Texture></Dataset>");
	this->start();
	this->frames(2);
	tovanui::Object* root = UI::instance->getRootObject();
	kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "pellar", false, true });

	pellar::MoreGamesScreen* screen = pellar::createMoreGamesScreen(root);
	ASSERT_NE(screen, nullptr);
	tovanui::Dataset* screenData = tovanui::getDatasetByName("more_games");
	// Only a and b remain: "self" never has a button, c has no store URL and d was left out. 2 *
	// 196 = 392.
	EXPECT_EQ(screenData->getObject("pellar_mgs_scroll_area")->getChildObjects().size(), 2u) << "no button for c";
	EXPECT_FLOAT_EQ(screenData->getObject("pellar_mgs_scroll_area")->getHeight(), 392.0f);
	EXPECT_TRUE(log.contains("WARNING: No Store URL set for: c"));
	EXPECT_TRUE(log.contains("ERROR: Could not find 'images.tex' for 'c'!"));
	EXPECT_TRUE(log.contains("ERROR: Left out game 'd': "));
	EXPECT_TRUE(log.contains("Texture file 'etc/passwd' lies outside the folder 'data/pellar/games/set/games/d'"));
	EXPECT_EQ(tovanui::datasets.tryGet("pellar_d", nullptr), nullptr);
	EXPECT_TRUE(log.contains("WARNING: No Store URL set for: self"));
	// The running game's logo still loads, even though it has no store URL.
	EXPECT_FALSE(log.contains("for 'self'!")) << "the running game still gives its logo";
	EXPECT_EQ(screenData->getObject<tovanui::ImageBox>("pellar_mgs_game_logo")->getImageName(), "pellar_self.logo/image");
	// A second create returns the existing screen and logs an error instead of making another.
	EXPECT_EQ(pellar::createMoreGamesScreen(root), screen);
	EXPECT_TRUE(log.contains("ERROR: More-Games Screen already exists!"));
	EXPECT_EQ(screen->clone(), nullptr);
	EXPECT_TRUE(log.contains("ERROR: pellar.MoreGamesScreen cannot be cloned, it is a singleton!"));

	// Hidden below its place until shown; refused while it slides and once it stands.
	EXPECT_FLOAT_EQ(screen->getY(), screen->getHeight());
	EXPECT_EQ(screen->getAlpha(), 0);
	EXPECT_TRUE(pellar::showMoreGamesScreen());
	// A second show during the slide is refused.
	EXPECT_FALSE(pellar::showMoreGamesScreen());
	EXPECT_TRUE(log.contains("Can't show More-Games Screen, already showing/hiding!"));
	this->frames(15);
	EXPECT_FLOAT_EQ(screen->getY(), 0.0f);
	EXPECT_FALSE(pellar::showMoreGamesScreen());
	EXPECT_TRUE(log.contains("Can't show More-Games Screen, already visible!"));
	EXPECT_TRUE(pellar::hideMoreGamesScreen());
	EXPECT_FALSE(pellar::isMoreGamesScreenShown());
	this->frames(15);
	EXPECT_FLOAT_EQ(screen->getY(), screen->getHeight());
	EXPECT_EQ(screen->getAlpha(), 0);
	EXPECT_FALSE(pellar::hideMoreGamesScreen());
	EXPECT_TRUE(log.contains("Can't hide More-Games Screen, already hidden!"));
	// At speed 0, show places the screen at once, with no frames needed.
	screen->setProperty("appear_speed", "0");
	EXPECT_TRUE(pellar::showMoreGamesScreen());
	EXPECT_FLOAT_EQ(screen->getY(), 0.0f) << "no slide at speed 0";
	pellar::destroyMoreGamesScreen();

	// A screen dataset of the wrong kind raises, and nothing of the screen stays.
	std::string gui = this->folder + "/data/pellar/system/more-games/more_games.gui";
	std::ifstream in(gui);
	std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	// 17 is the length of "type='ScrollArea'". Making the scroll area a Container makes the typed
	// lookup inside createMoreGamesScreen fail.
	text.replace(text.find("type='ScrollArea'"), 17, "type='Container'");
	pellartest::writeText(gui, text);
	std::string error;
	// The failed creation throws. The checks after it show that the screen, its container and the
	// more_games dataset were all removed.
	try
	{
		pellar::createMoreGamesScreen(root);
	}
	catch (const quarn::exception& e)
	{
		error = e.getMessage();
	}
	EXPECT_NE(error.find("Object 'pellar_mgs_scroll_area' found in dataset 'more_games' but dynamic cast failed."), std::string::npos) << error;
	EXPECT_FALSE(pellar::hasMoreGamesScreen());
	EXPECT_EQ(this->uiObject("pellar_mgs"), nullptr);
	EXPECT_EQ(this->uiObject("pellar_mgs_container"), nullptr);
	EXPECT_EQ(tovanui::datasets.tryGet("more_games", nullptr), nullptr);

	std::filesystem::remove(gui);
	// With the .gui file gone, creation returns null and logs the missing path instead of
	// throwing.
	EXPECT_EQ(pellar::createMoreGamesScreen(root), nullptr);
	EXPECT_TRUE(log.contains("More-Games Screen dataset file does not exist: data/pellar/system/more-games/more_games.gui"));
	pellar::getGames().clear();
	// With an empty games list, creation returns null with its own log line.
	EXPECT_EQ(pellar::createMoreGamesScreen(root), nullptr);
	EXPECT_TRUE(log.contains("No games have been loaded!"));
}

TEST_F(PellarGameTest, WithoutTheSystemFolderTheGameStartsOnItsOwnFirstScene)
{
	this->prepare("pellar_id: self\nlanding_page: 1\n", false);
	kelmtest::LogCapture log;
	this->start();
	this->frames(3);
	EXPECT_EQ(this->active(), "intro.hall");
	EXPECT_TRUE(log.contains("Unable to find pellar games path, disabling pellar features."));
	// The scripts get no pellar table at all when the system folder is missing.
	EXPECT_EQ(this->global("type(pellar)"), "nil");
	EXPECT_EQ(pellar::getSystemPath(), "");
	EXPECT_EQ(kelmplayer::savedFirstScene, "");
}

TEST_F(PellarGameTest, TheFontFollowsTheLocalization)
{
	this->prepare("pellar_id: self\nlocale: ja\n");
	this->start();
	// The configured locale is in effect from the start, not set afterwards.
	EXPECT_EQ(tovanui::getLocalization(), "ja") << "applied before the interface loaded";
	// Swapped in after the start, so only fonts the screens request from here on are recorded.
	pellar::fontFactory = &recordingFactory;
	const struct { const char* locale; const char* file; } cases[] = {
		{ "ru_RU", "ptsans.ttf 60" }, { "ja", "ume-tgs5.ttf 44" }, { "ko", "UnDotum.ttf 60" }, { "zh_TW", "simhei.ttf 50" },
		{ "de", "SourceSansPro-Regular.ttf 60" }, { "", "SourceSansPro-Regular.ttf 60" },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.locale);
		requestedFonts().clear();
		// The previous case's font is removed, so each locale's screen must build the font again.
		if (fenro::renderer->hasFont("pellar"))
		{
			fenro::renderer->destroyFont(fenro::renderer->getFont("pellar"));
		}
		tovanui::setLocalization(c.locale);
		ASSERT_NE(pellar::createMoreGamesScreen(UI::instance->getRootObject()), nullptr);
		// Exactly one request per locale, with file and height. For example, ja asks for
		// ume-tgs5.ttf at 44, while de and the empty locale both use SourceSansPro-Regular.ttf at
		// 60.
		EXPECT_EQ(requestedFonts(), std::vector<std::string>({ "data/pellar/system/fonts/" + std::string(c.file) }));
		EXPECT_TRUE(fenro::renderer->hasFont("pellar"));
		// The pellar font is added next to the default font and does not replace it.
		EXPECT_NE(fenro::renderer->getDefaultFontName(), "pellar");
		pellar::destroyMoreGamesScreen();
		// Kept across screens: the next screen makes no second one.
		ASSERT_NE(pellar::createMoreGamesScreen(UI::instance->getRootObject()), nullptr);
		// Still one request: the font outlives the destroyed screen and is reused.
		EXPECT_EQ(requestedFonts().size(), 1u);
		pellar::destroyMoreGamesScreen();
	}
}

TEST_F(PellarGameTest, AnUnknownGameIdEndsTheStartThroughTheErrorBox)
{
	// The start runs threads (the drawing driver's among them): the child process starts afresh.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	this->prepare("pellar_id: nobody\n");
	this->oldCwd = startupgame::enter(this->folder);
	// init must exit with status 1, with any output. The ASSERT-free body lets the working folder
	// be restored afterwards.
	EXPECT_EXIT(kelmplayer::init(qarray<qstr>()), testing::ExitedWithCode(1), "");
	startupgame::leave(this->oldCwd);
}

TEST(PellarGamesFolder, TheOnlySetElseTestElseTheFirst)
{
	struct Case { std::vector<std::string> sets; std::string configured; std::string chosen; };
	const Case cases[] = {
		{ { "anything" }, "", "data/pellar/games/anything" },
		{ { "alpha", "test", "zulu" }, "", "data/pellar/games/test" },
		{ { "beta", "alpha" }, "", "data/pellar/games/alpha" },
		{ {}, "", "" },
		{ { "alpha", "test" }, "../promo/here", "../promo/here" },
	};
	// Setting the cwd changes the whole process, so the previous folder is restored at the end.
	qstr oldCwd = quarn::Resource::getCwd();
	int n = 0;
	for (const Case& c : cases)
	{
		std::string folder = kelmtest::testFolder("pellar_sets_" + std::to_string(n++));
		std::filesystem::create_directories(folder + "/data/pellar/games");
		for (const std::string& set : c.sets)
		{
			std::filesystem::create_directories(folder + "/data/pellar/games/" + set);
		}
		quarn::Resource::setCwd(folder);
		// Emptied on each pass, so one case's pellar_games_path cannot leak into the next.
		Session::cfg.clear();
		if (!c.configured.empty())
		{
			Session::cfg["pellar_games_path"] = c.configured;
		}
		// {"beta", "alpha"} gives alpha, first by name; "test" wins over any others. No sets gives
		// "", and a configured path is used as given even when sets exist.
		EXPECT_EQ(std::string(kelmplayer::findGamesPath()), c.chosen) << c.configured;
	}
	Session::cfg.clear();
	quarn::Resource::setCwd(oldCwd);
}

TEST_F(PellarGameTest, PictureOfTheMoreGamesScreen)
{
	this->prepare("pellar_id: self\nlanding_page: 1\n");
	this->start();
	this->frames(5);
	ASSERT_EQ(this->active(), "menu.PellarStart");
	// Drawn explicitly so the screenshot shows the current interface.
	UI::instance->draw();
	std::unique_ptr<tovan::Image> shot(tovan::renderSystem->takeScreenshot(tovan::Image::RGBA));
	ASSERT_NE(shot, nullptr);
	tovan::Image* image = shot.get();
	std::string path = std::string(KELM_TEST_OUTPUT) + "/pellar_more_games.png";
	EXPECT_TRUE(kelmtest::writePng(path, *image));
	// The play button's green, at its place scaled onto the window.
	float scale = 480.0f / 768.0f;
	// Row (560 + 45) * 0.625 = 378.125, truncated to 378, and column (600 + 120) * 0.625 = 450. At
	// 640 wide the byte offset is (378 * 640 + 450) * 4 = 969480 in the RGBA data.
	const unsigned char* play = image->data + ((size_t)((560 + 45) * scale) * image->width + (size_t)((600 + 120) * scale)) * 4;
	// Green channel above 150 and red below 120, so the pixel reads as green.
	EXPECT_GT(play[1], 150) << path;
	EXPECT_LT(play[0], 120) << path;
}
