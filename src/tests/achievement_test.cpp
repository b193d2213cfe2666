// Achievements in the engine: registration from the game's list, display names from the
// scripts, unlocking and progress with their notifications, progress computed by the
// scripts, and the one-time import of the older achievement files, hostile ones included.
#include <fstream>

#include <vardis/Achievement.h>
#include <vardis/Achievements.h>
#include <vardis/Manager.h>

#include "LegacyAchievementFile.h"
#include "LogCapture.h"
#include "game_support.h"

// Each line is one note of the journal that the game's handlers and the scripts write to, compared
// in the order it was written, e.g. "ui:progress(finisher,1)".
typedef std::vector<std::string> Lines;

class AchievementTest : public GameTest
{
protected:
	// The user folder is made before any test starts the achievements. The older files are looked
	// for under it, and the imported profiles are saved under it.
	void SetUp() override
	{
		GameTest::SetUp();
		this->user = std::string(Session::getUserFolder());
		qdir::create(this->user);
	}

	// initAchievements, then the placeholder's load, as at start-up.
	void start()
	{
		// Started only after each test has written its files, so that the import sees them.
		Session::initAchievements(this->user);
		Session::profile->load();
		// The start-up's own notes are dropped, so that each test's journal holds only what the
		// test itself causes.
		gametest::journal().clear();
	}

	// One entry of the older file: a 4-byte name length, the name's bytes, then a 4-byte
	// percentage, in the machine's byte order. entry("a", 1) is 4 + 1 + 4 = 9 bytes.
	static std::string entry(const std::string& name, int percent)
	{
		std::string bytes;
		uint32_t length = (uint32_t)name.size();
		bytes.append((const char*)&length, 4);
		bytes += name;
		bytes.append((const char*)&percent, 4);
		return bytes;
	}

	// The older file's head is the two bytes "AB" and a 4-byte entry count. The count is written
	// as given and need not match the entries that follow, so the hostile cases can lie about it.
	static std::string legacyFile(int count, const std::string& entries)
	{
		std::string bytes = "AB";
		bytes.append((const char*)&count, 4);
		return bytes + entries;
	}

	// -1 stands for a name the registry does not hold.
	float progress(const char* name) const
	{
		vardis::Achievement* record = vardis::getAchievement(name);
		return record != nullptr ? record->progress : -1.0f;
	}

	std::string user;
};

TEST_F(AchievementTest, RegisteredInListOrderWithScriptDisplayNames)
{
	// The list mixes "\r\n" and "\n" endings and holds a blank line. Three names are expected, in
	// file order, with no blank entry and no carriage return kept.
	this->writeFile("cfg/achievements.cfg", "first_step\r\n\r\nfinisher\no'brien\n");
	LuaInterface::execute(LuaInterface::luaState,
		"function ui.getFullAchievementName(name) if name == 'finisher' then return 'The End' end return name .. '!' end");
	this->start();
	EXPECT_EQ(vardis::manager->achievementNames, (qarray<qstr>{ "first_step", "finisher", "o'brien" }));
	EXPECT_EQ(vardis::getMappedName("finisher"), "The End");
	EXPECT_EQ(vardis::getMappedName("o'brien"), "o'brien!") << "a name with an apostrophe reaches the script as it is";

	kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "ui", false, false });
	// The handler first hears the progress of 1, then the unlock.
	EXPECT_TRUE(Profile::unlockAchievement("finisher"));
	EXPECT_EQ(gametest::journal(), (Lines{ "ui:progress(finisher,1)", "ui:unlocked(finisher)" }));
	EXPECT_EQ(log.lines(), (Lines{ "Unlocking achievement: finisher (The End)", "Achievement unlocked: finisher (The End)" }));
	EXPECT_FALSE(Profile::unlockAchievement("finisher")) << "an unlocked achievement is not unlocked again";
	EXPECT_EQ(gametest::journal().size(), 2u) << "and no handler hears of it";
	EXPECT_TRUE(log.contains("achievement already unlocked, aborting."));
	// An unknown name throws both from an unlock and from a progress query.
	EXPECT_THROW(Profile::unlockAchievement("nothing"), _UnknownAchievementException);
	EXPECT_THROW(Profile::getAchievementProgress("nothing"), _UnknownAchievementException);
}

TEST_F(AchievementTest, ProgressIsReportedAsGivenAndUnlocksOnlyAtOne)
{
	this->start();
	Profile::setAchievementProgress("first_step", 0.25f);
	// The same value twice is reported once: the journal below holds 0.25 a single time.
	Profile::setAchievementProgress("first_step", 0.25f);
	// 1.5 reaches the handler unchanged and is stored as 1. It then counts among the 2 unlocked
	// ones, yet it brings no unlock notice; only first_step's exact 1 does.
	Profile::setAchievementProgress("finisher", 1.5f);
	Profile::setAchievementProgress("first_step", 1.0f);
	EXPECT_EQ(gametest::journal(), (Lines{ "ui:progress(first_step,0.25)", "ui:progress(finisher,1.5)", "ui:progress(first_step,1)",
		"ui:unlocked(first_step)" }));
	EXPECT_EQ(Profile::getAchievementProgress("finisher"), 1.0f) << "stored clamped";
	EXPECT_EQ(Session::profile->getNumUnlockedAchievements(), 2);

	gametest::journal().clear();
	// Clearing reports each of the two achievements set above back at 0.
	Profile::clearAchievements();
	EXPECT_EQ(gametest::journal(), (Lines{ "ui:progress(first_step,0)", "ui:progress(finisher,0)" }));
}

TEST_F(AchievementTest, ScriptsComputeProgressAndNoAnswerKeepsIt)
{
	this->start();
	Profile::unlockAchievement("finisher");
	gametest::journal().clear();

	Profile::updateAchievementProgress();
	EXPECT_EQ(this->progress("finisher"), 1.0f) << "without the script function nothing is taken away";
	EXPECT_TRUE(gametest::journal().empty());

	LuaInterface::execute(LuaInterface::luaState,
		"function ui.calcAchievementProgress(name) if name == 'first_step' then return '0.5' end end");
	Profile::updateAchievementProgress();
	EXPECT_EQ(this->progress("first_step"), 0.5f);
	EXPECT_EQ(this->progress("finisher"), 1.0f) << "no answer keeps the progress";
	EXPECT_EQ(gametest::journal(), (Lines{ "ui:progress(first_step,0.5)" }));

	// Only first_step changes, so only it is reported and unlocked; finisher already stands at 1
	// and stays silent.
	LuaInterface::execute(LuaInterface::luaState, "function ui.calcAchievementProgress(name) return 1 end");
	gametest::journal().clear();
	Profile::updateAchievementProgress();
	EXPECT_EQ(gametest::journal(), (Lines{ "ui:progress(first_step,1)", "ui:unlocked(first_step)" }));
}

TEST_F(AchievementTest, OldFilesAreImportedOnceAndDeletedAfterTheSave)
{
	// This folder is the test's user folder: the path checked below is the user folder plus
	// "p/achievements.bin". 150 % is stored as progress 1 and 40 % as 0.4. The unknown name is
	// logged with the others.
	this->writeFile("home/Zentak Games/Kelm Test/tester/p/achievements.bin",
		legacyFile(3, entry("first_step", 150) + entry("unknown", 50) + entry("finisher", 40)));
	kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "kelm", false, false });
	this->start();
	std::string path = this->user + "p/achievements.bin";
	EXPECT_TRUE(log.contains("Found old SORN achievements file '" + path + "', importing it to vardis."));
	EXPECT_TRUE(log.contains(path + ": Imported achievements: first_step (150 %) unknown (50 %) finisher (40 %) "));
	EXPECT_FALSE(quarn::File::exists(path));
	ASSERT_TRUE(vardis::profileExists("p"));
	vardis::selectProfile("p");
	EXPECT_EQ(this->progress("first_step"), 1.0f);
	EXPECT_FLOAT_EQ(this->progress("finisher"), 0.4f);
	EXPECT_TRUE(quarn::File::exists(this->user + "vardis/p.ach")) << "saved before the old file went";
}

// Each case is its own profile folder, h0 to h5, and all are imported by a single start.
TEST_F(AchievementTest, HostileOldFilesAreSetAsideWithAWarning)
{
	struct Case
	{
		const char* what;
		std::string bytes;
		const char* reason;
	};
	// "cut percent" keeps 16 of entry("first_step", 10)'s 18 bytes, so 2 of the percent's 4 are
	// missing. "second entry cut" is 6 + 18 + 8 = 32 bytes cut to 28: the second entry reads a
	// zero length and then finds no room for its percent.
	const Case cases[] = {
		{ "cut before the count", "AB\x01", "ends before its entry count" },
		{ "negative count", legacyFile(-1, ""), "does not fit the file" },
		{ "huge count", legacyFile(0x7FFFFFFF, entry("a", 1)), "does not fit the file" },
		{ "huge length", legacyFile(1, std::string("\xFF\xFF\xFF\x7F", 4) + "abcd"), "is longer than the file" },
		{ "cut percent", legacyFile(1, entry("first_step", 10).substr(0, 16)), "is longer than the file" },
		{ "second entry cut", legacyFile(2, entry("first_step", 10) + std::string(8, '\0')).substr(0, 28), "entry 1 is longer than the file" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		// &c - cases is the case's index, so the names run h0, h1 and onward in table order.
		std::string name = std::string("h") + std::to_string(&c - cases);
		this->writeFile("home/Zentak Games/Kelm Test/tester/" + name + "/achievements.bin", c.bytes);
	}
	kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "kelm", false, false });
	this->start();
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		std::string name = std::string("h") + std::to_string(&c - cases);
		std::string path = this->user + name + "/achievements.bin";
		EXPECT_FALSE(quarn::File::exists(path));
		// The hostile file is renamed with ".broken" rather than deleted.
		EXPECT_TRUE(quarn::File::exists(path + ".broken")) << "kept for a person to look at";
		EXPECT_TRUE(log.contains("WARNING: Skipped old achievements file '" + path + "': "));
		EXPECT_TRUE(log.contains(c.reason)) << c.reason;
		// No profile is made from a skipped file.
		EXPECT_FALSE(vardis::profileExists(name));
	}
}

TEST(LegacyAchievementFileTest, DecodesEntriesInFileOrder)
{
	int32_t count = 2;
	// decode is handed "xy" where the import's files hold "AB", and it still succeeds.
	std::string bytes = "xy";
	bytes.append((const char*)&count, 4);
	for (auto entry : { std::make_pair(std::string("a"), 100), std::make_pair(std::string(""), -5) })
	{
		uint32_t length = (uint32_t)entry.first.size();
		bytes.append((const char*)&length, 4);
		bytes += entry.first;
		bytes.append((const char*)&entry.second, 4);
	}
	qarray<LegacyAchievementFile::Entry> entries;
	qstr error;
	// An empty name and a negative percent are returned as stored, with no clamping.
	ASSERT_TRUE(LegacyAchievementFile::decode(bytes, entries, error)) << error;
	ASSERT_EQ(entries.size(), 2u);
	EXPECT_EQ(entries[0].name, "a");
	EXPECT_EQ(entries[0].percent, 100);
	EXPECT_EQ(entries[1].name, "");
	EXPECT_EQ(entries[1].percent, -5);
	// Empty input decodes to true with no entries.
	EXPECT_TRUE(LegacyAchievementFile::decode("", entries, error));
	EXPECT_TRUE(entries.empty()) << "an empty file holds nothing";
}
