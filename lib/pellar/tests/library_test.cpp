// Starting and stopping the library over promotion folders made by each test: the game
// records and their links, the faulty folders, the rating link through a stand-in opener.

#include <unistd.h>

#include <gtest/gtest.h>
#include <pellar/pellar.h>
#include <quarn/Resource.h>
#include <quarn/exception.h>
#include <sorn/Cfg.h>
#include <tovanui/tovanuiMain.h>

#include "LogCapture.h"
#include "pellar_fixture.h"

namespace
{
	class PellarLibraryTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			// Each test gets a fresh folder named after the test and makes it the working
			// directory, so the relative paths given to pellar::init resolve inside it.
			this->folder = kelmtest::testFolder(std::string("pellar-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
			this->oldCwd = quarn::Resource::getCwd();
			quarn::Resource::setCwd(this->folder);
			tovanui::init();
		}

		void TearDown() override
		{
			// The library is destroyed before tovanui, and readGameCfg is reset because a test may
			// swap in unreadableReader.
			pellar::destroy();
			pellar::readGameCfg = &sorn::parseCfgResource;
			tovanui::destroy();
			quarn::Resource::setCwd(this->oldCwd);
		}

		qarray<qstr> ids() const
		{
			qarray<qstr> result;
			// The ids in getGames order, which the tests compare with the expected listing order.
			for (const pellar::Game& game : pellar::getGames())
			{
				result << game.id;
			}
			return result;
		}

		std::string folder;
		qstr oldCwd;
	};

	// Reads like the parser, but a file that cannot be read raises, as a vanished one does.
	qarray<sorn::CfgCategory*>* unreadableReader(const qstr& file)
	{
		// The match is on the whole path, so every file under a game folder named "unreadable"
		// raises.
		if (file.find("unreadable") != qstr::npos)
		{
			throw quarn::exception("cannot read " + file, __FILE__, __LINE__);
		}
		return sorn::parseCfgResource(file);
	}
}

TEST_F(PellarLibraryTest, ReadsEveryGameWithTrimmedLinksAndOpensTheRatingLink)
{
	pellartest::writeSystem(this->folder + "/system");
	pellartest::writeGames(this->folder);
	pellartest::FakeOpener opener(this->folder);
	kelmtest::LogCapture log;

	// The trailing slash, the "./" and the "set/../set" detour are here to check that the getters
	// return the normalised paths.
	pellar::init("self", "./system/", "games/set/../set/games");
	EXPECT_EQ(pellar::getSystemPath(), "system");
	EXPECT_EQ(pellar::getGamesPath(), "games/set/games");
	EXPECT_EQ(this->ids(), qarray<qstr>({ "a", "b", "c", "self" })) << "the listing's order";
	EXPECT_NE(tovanui::datasets.tryGet("pellar", nullptr), nullptr);
	const pellar::Game& self = pellar::getCurrentGame();
	EXPECT_EQ(self.id, "self");
	// links() pads the store and rate lines with spaces and a tab, so these equalities show that
	// values are trimmed.
	EXPECT_EQ(self.companyLink, "https://zentak.example/");
	EXPECT_EQ(self.storeLink, "https://store.example/self");
	EXPECT_EQ(self.rateLink, "https://rate.example/self");
	EXPECT_EQ(self.shareLink, "https://share.example/self");
	EXPECT_EQ(pellar::getRateLink(), "https://rate.example/self");

	pellar::rateApp();
	std::string expected = pellartest::FakeOpener::record("https://rate.example/self");
	// One opened URL records "1\n" followed by the URL and a zero byte, so a single argument
	// reached the opener.
	EXPECT_EQ(opener.waitFor(expected.size()), expected);
	EXPECT_TRUE(log.contains("Opening URL: https://rate.example/self"));

	// After destroy the paths are empty, the games are gone and the "pellar" dataset is
	// unregistered; the start and stop messages appear exactly once each.
	pellar::destroy();
	EXPECT_EQ(pellar::getSystemPath(), "");
	EXPECT_EQ(pellar::getGamesPath(), "");
	EXPECT_EQ(pellar::getGames().size(), 0u);
	EXPECT_EQ(tovanui::datasets.tryGet("pellar", nullptr), nullptr);
	EXPECT_EQ(log.count("Initializing Pellar."), 1);
	EXPECT_EQ(log.count("Destroying Pellar."), 1);
}

TEST_F(PellarLibraryTest, FaultyGameFoldersAreLoggedAndLeftOut)
{
	pellartest::writeSystem(this->folder + "/system");
	std::string games = this->folder + "/games";
	pellartest::writeGame(games, "self", pellartest::links("self"), true, tovan::Color(255, 255, 255));
	pellartest::writeGame(games, "no_cfg", "", true, tovan::Color(255, 255, 255));
	pellartest::writeGame(games, "no_category", "UrlStore: https://store.example/x\n", true, tovan::Color(255, 255, 255));
	pellartest::writeGame(games, "two_categories", "[one]\nUrlStore: https://store.example/first\n[two]\nUrlStore: https://store.example/second\n"
		"UrlRateMe: https://rate.example/second\n", true, tovan::Color(255, 255, 255));
	pellartest::writeGame(games, "unreadable", pellartest::links("unreadable"), true, tovan::Color(255, 255, 255));
	// Only the "unreadable" game's read raises; every other game goes through the real parser.
	pellar::readGameCfg = &unreadableReader;
	kelmtest::LogCapture log;

	pellar::init("self", "system", "games");
	// no_cfg, no_category and unreadable are each logged and dropped, while self and
	// two_categories are kept.
	EXPECT_EQ(this->ids(), qarray<qstr>({ "self", "two_categories" }));
	EXPECT_TRUE(log.contains("WARNING: Could not find 'game.cfg' in: no_cfg"));
	EXPECT_TRUE(log.contains("ERROR: CFG file 'game.cfg' in 'no_category' is malformed!"));
	EXPECT_TRUE(log.contains("ERROR: CFG file 'game.cfg' could not be loaded!"));
	// Index 1 is two_categories, since self comes first in the expected order.
	const pellar::Game& two = pellar::getGames()[1];
	EXPECT_EQ(two.storeLink, "https://store.example/first");
	// Only the first category's links are used, so the rate link from the second category is
	// dropped.
	EXPECT_EQ(two.rateLink, "") << "only the first category counts";
}

TEST_F(PellarLibraryTest, StartsWithWhatItFindsAndStopsOnlyForAMissingRunningGame)
{
	pellartest::writeGames(this->folder);
	// "logged" is a substring expected in the log, "raised" a substring expected in the exception
	// message (empty when nothing should throw), and "count" is the number of games expected
	// afterwards.
	struct Case { const char* what; qstr system; qstr games; qstr id; const char* logged; const char* raised; size_t count; };
	// An empty system path skips the system folder. "games" used as the system path exists but
	// holds no pellar.dts, which is logged while the games still load.
	const Case cases[] = {
		{ "no system folder", "system", "games/set/games", "self", "WARNING: System path could not be found: system", "", 4 },
		{ "no shared dataset", "games", "games/set/games", "self", "ERROR: Dataset could not be found in system path: games/pellar.dts", "", 4 },
		{ "no games folder", "", "games/none", "self", "WARNING: Games path could not be found: games/none", "", 0 },
		{ "no games path", "", "", "self", "Initializing Pellar.", "", 0 },
		{ "unknown id", "", "games/set/games", "other", "Initializing Pellar.", "Game ID 'other' does not match any directory in 'games/set/games'!", 4 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		kelmtest::LogCapture log;
		std::string raised;
		try
		{
			pellar::init(c.id, c.system, c.games);
		}
		catch (const quarn::exception& e)
		{
			raised = e.getMessage();
		}
		EXPECT_TRUE(log.contains(c.logged));
		// find of an empty string returns 0, so this check passes whenever no exception is
		// expected; the next line checks that one was raised exactly when expected.
		EXPECT_NE(raised.find(c.raised), std::string::npos) << raised;
		EXPECT_EQ(raised.empty(), std::string(c.raised).empty()) << raised;
		EXPECT_EQ(pellar::getGames().size(), c.count);
		// Destroying after each case lets the next init start from nothing.
		pellar::destroy();
	}
	// The running game's folder without its "game.cfg" is as good as missing.
	std::filesystem::remove(this->folder + "/games/set/games/self/game.cfg");
	EXPECT_THROW(pellar::init("self", "", "games/set/games"), quarn::exception);
}

TEST_F(PellarLibraryTest, OnlyAWebRatingLinkReachesTheOpener)
{
	std::string games = this->folder + "/games";
	pellartest::FakeOpener opener(this->folder);
	pellartest::writeGame(games, "self", "[links]\nUrlStore: https://store.example/self\n", false, tovan::Color());
	// A file URL padded with spaces, and below it an option-like value, must both be refused even
	// after trimming.
	pellartest::writeGame(games, "local", "[links]\nUrlRateMe:  file:///etc/passwd \n", false, tovan::Color());
	pellartest::writeGame(games, "option", "[links]\nUrlRateMe: --help\n", false, tovan::Color());
	for (const char* id : { "self", "local", "option" })
	{
		SCOPED_TRACE(id);
		kelmtest::LogCapture log;
		pellar::init(id, "", "games");
		pellar::rateApp();
		if (std::string(id) == "self")
		{
			EXPECT_EQ(pellar::getRateLink(), "");
			EXPECT_TRUE(log.contains("ERROR: The current game 'self' does not have a Rate-Me URL defined!"));
		}
		else
		{
			EXPECT_TRUE(log.contains("Refusing to open URL")) << pellar::getRateLink();
		}
		pellar::destroy();
	}
	// The opener runs on its own, so this gives any launched opener time to write before checking
	// that nothing was recorded.
	std::this_thread::sleep_for(std::chrono::milliseconds(100));
	EXPECT_EQ(opener.read(), "");
}

TEST_F(PellarLibraryTest, AGameCfgThatLeadsOutOfItsFolderIsRefusedAndLogged)
{
	pellartest::writeGames(this->folder);
	const std::string games = this->folder + "/games/set/games";
	// a's file is a link to one outside its folder, as its pictures may not be.
	pellartest::writeText(this->folder + "/elsewhere/game.cfg", pellartest::links("elsewhere"));
	std::filesystem::remove(games + "/a/game.cfg");
	// a's game.cfg now links outside its folder, so a must be refused and left out.
	ASSERT_EQ(symlink((this->folder + "/elsewhere/game.cfg").c_str(), (games + "/a/game.cfg").c_str()), 0);
	// b's is a link within its own folder.
	std::filesystem::rename(games + "/b/game.cfg", games + "/b/links.cfg");
	// A relative link that stays inside b's folder is still read.
	ASSERT_EQ(symlink("links.cfg", (games + "/b/game.cfg").c_str()), 0);
	kelmtest::LogCapture log;

	pellar::init("self", "", "games/set/games");
	EXPECT_EQ(this->ids(), qarray<qstr>({ "b", "c", "self" }));
	// The refusal is logged exactly once and names both the file and its folder.
	EXPECT_EQ(log.count("games/set/games/a/game.cfg' refused: lies outside the folder 'games/set/games/a' through a link (to '"), 1)
		<< testing::PrintToString(kelmtest::LogCapture::lines());
	EXPECT_TRUE(log.contains("ERROR: CFG file 'game.cfg' could not be loaded!"));
	// With a gone, b is first, and its link came through the link to links.cfg.
	EXPECT_EQ(pellar::getGames()[0].storeLink, "https://store.example/b");
}

TEST(PellarNames, OnlyOnePlainNameIsAFolderName)
{
	// Dots inside a name, spaces and bytes above 127 are all allowed.
	for (const char* name : { "self", "My Game 2", "caf\xC3\xA9", ".hidden", "a..b" })
	{
		EXPECT_TRUE(pellar::isPlainName(name)) << name;
	}
	// Empty names, the dot names, separators of either kind, absolute paths and control characters
	// are all refused.
	for (const char* name : { "", ".", "..", "../x", "a/b", "a\\b", "/abs", "tab\tname" })
	{
		EXPECT_FALSE(pellar::isPlainName(name)) << name;
	}
}
