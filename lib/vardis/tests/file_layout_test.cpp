/*
 * Tests the byte layout of a profile's ".ach" file and how loading treats good, damaged and
 * foreign files in the save folder. Each test starts from the fixture's fresh folder and builds
 * file bytes with fileBytes, so the expected bytes are written out by hand. Saves happen either
 * directly or through profile operations and restarts, which reread the folder as a later run
 * would.
 */
#include "VardisTest.h"

#include <cmath>
#include <cstring>

class AchievementFiles : public VardisTest
{
};

TEST_F(AchievementFiles, WritesTheLayoutByteForByte)
{
	this->startWith({ "a", "bc" });
	vardis::getAchievement("a")->setProgress(1.0f);
	vardis::getAchievement("bc")->setProgress(0.5f);
	ASSERT_TRUE(vardis::manager->save());
	// Header: "VARD", version 1 then 0, count 2 as four little-endian bytes. Each record is a
	// four-byte length, the name bytes, and a four-byte float: 1.0f is 0x3F800000 and 0.5f is
	// 0x3F000000, low byte first. 10 + 9 + 10 = 29 bytes.
	const unsigned char expected[29] = {
		'V', 'A', 'R', 'D', 1, 0, 2, 0, 0, 0,
		1, 0, 0, 0, 'a', 0x00, 0x00, 0x80, 0x3F,
		2, 0, 0, 0, 'b', 'c', 0x00, 0x00, 0x00, 0x3F };
	EXPECT_EQ(this->readFile("p1.ach"), std::string((const char*)expected, sizeof(expected)));
	// The file holds everything: nothing else is left in the folder.
	EXPECT_EQ(qdir::entries(this->folder()), qarray<qstr>({ "p1.ach" }));
}

TEST_F(AchievementFiles, ProfilesSurviveARestart)
{
	this->startWith({ "first", "second", "Grüße" }, "Anna");
	vardis::getAchievement("second")->setProgress(0.25f);
	ASSERT_TRUE(vardis::createProfile("Bo b"));
	vardis::getAchievement("Grüße")->setProgress(1.0f);
	// Both profiles are written; restart then saves again through destroy before it rereads the
	// folder.
	vardis::manager->save();
	for (vardis::Achievement* record : vardis::manager->getAchievements())
	{
		EXPECT_FALSE(record->changed) << "written records are no longer changed";
	}

	this->restart();
	EXPECT_EQ(vardis::manager->profiles.keys(), qarray<qstr>({ "Anna", "Bo b" }));
	// load fills the map but leaves the selection empty, so a profile must be selected before any
	// lookup.
	EXPECT_EQ(vardis::manager->currentProfile, "") << "load selects nothing";
	ASSERT_TRUE(vardis::selectProfile("Anna"));
	qarray<vardis::Achievement*> records = vardis::manager->getAchievements();
	ASSERT_EQ(records.size(), 3u);
	EXPECT_EQ(records[0]->name, "first");
	EXPECT_EQ(records[1]->name, "second");
	EXPECT_EQ(records[2]->name, "Grüße");
	EXPECT_EQ(records[1]->progress, 0.25f);
	ASSERT_TRUE(vardis::selectProfile("Bo b"));
	EXPECT_EQ(this->progressOf("Grüße"), 1.0f);
	// In "Bo b" only "Grüße" reached 1.0, so exactly one record counts as unlocked.
	EXPECT_EQ(vardis::getUnlockedAchievements().size(), 1u);
}

TEST_F(AchievementFiles, LoadKeepsRecordsAsStored)
{
	// Values as stored, names as stored: an unregistered name stays, a newer one is absent.
	this->writeFile("p.ach", fileBytes(2, { { "old", 1.5f }, { "", 0.5f } }));
	// The file holds 1.5 and an empty name: load neither clamps progress nor filters names against
	// the registered ones.
	vardis::registerAchievements({ "new" });
	vardis::manager->load();
	qarray<vardis::Achievement*> records = vardis::manager->profiles["p"];
	ASSERT_EQ(records.size(), 2u);
	EXPECT_TRUE(records[0]->changed) << "loaded records start changed";
	ASSERT_TRUE(vardis::selectProfile("p"));
	EXPECT_EQ(records[0]->name, "old");
	EXPECT_EQ(records[0]->progress, 1.5f);
	EXPECT_EQ(records[1]->name, "");
	EXPECT_EQ(vardis::getAchievement("new"), nullptr);
}

TEST_F(AchievementFiles, HostileFilesAreSkippedWithALogLineAndKept)
{
	std::string good = fileBytes(1, { { "abc", 0.5f } });
	// The good file with another name length.
	auto withLength = [&](unsigned int length) {
		std::string bytes = good;
		// Offset 10 is the first record's length field, just after magic (4), version (2) and
		// count (4).
		memcpy(&bytes[10], &length, 4);
		return bytes;
	};
	struct Case
	{
		const char* file;
		std::string bytes;
		const char* problem;
	};
	// Counts are traced in bytes: the count case has 10 header bytes plus 4 + 3 + 4 for its one
	// record, 21 in all; the negative case is the bare 10-byte header; "more" claims 2 records but
	// holds one plus 5 stray bytes.
	const Case cases[] = {
		{ "empty.ach", "", "the file is empty" },
		{ "short.ach", "VARD\x01", "5 bytes are too short for the header" },
		{ "magic.ach", fileBytes(0, {}, "DRAV"), "it does not begin with \"VARD\"" },
		{ "version.ach", fileBytes(0, {}, "VARD", 2, 0), "its version 2.0 is unknown" },
		{ "minor.ach", fileBytes(0, {}, "VARD", 1, 1), "its version 1.1 is unknown" },
		{ "count.ach", fileBytes(0x7FFFFFFF, { { "abc", 0.5f } }), "its record count 2147483647 does not fit its 21 bytes" },
		{ "negative.ach", fileBytes(-1, {}), "its record count -1 does not fit its 10 bytes" },
		{ "more.ach", good.substr(0, 6) + std::string("\x02\0\0\0", 4) + good.substr(10) + "12345", "record 2 is cut short" },
		{ "length.ach", withLength(255), "record 1 names 255 bytes, more than the file holds" },
		{ "huge.ach", withLength(0xFFFFFFFFu), "record 1 names 4294967295 bytes, more than the file holds" },
		{ "cut.ach", good.substr(0, good.size() - 3), "record 1 names 3 bytes, more than the file holds" },
		{ "large.ach", std::string(vardis::AchievementFile::maxFileSize + 1, 'x'), "it is larger than 16777216 bytes" },
		{ "nan.ach", fileBytes(1, { { "abc", std::nanf("") } }), "record 1 has a progress that is not a number" },
	};
	for (const Case& c : cases)
	{
		this->writeFile(c.file, c.bytes);
	}
	this->writeFile("good.ach", good);
	kelmtest::LogCapture log;
	vardis::registerAchievements({ "abc" });
	vardis::manager->load();
	EXPECT_EQ(vardis::manager->profiles.keys(), qarray<qstr>({ "good" }));
	for (const Case& c : cases)
	{
		EXPECT_TRUE(log.contains(std::string("WARNING: Skipped achievement file '") + c.file + "': " + c.problem + "."))
			<< c.file << " should log: " << c.problem;
	}
	// A later save keeps the damaged files for the player to rescue.
	ASSERT_TRUE(vardis::selectProfile("good"));
	for (const Case& c : cases)
	{
		EXPECT_EQ(this->readFile(c.file), c.bytes) << c.file;
	}
}

TEST_F(AchievementFiles, OnlyAchFilesAreRead)
{
	std::string bytes = fileBytes(1, { { "a", 1.0f } });
	this->writeFile("x.txt", bytes);
	this->writeFile("ach", bytes);
	// "ach" lacks the dot and "x.ACH" differs in case, so only "real.ach" is read.
	this->writeFile("x.ACH", bytes);
	this->writeFile("real.ach", bytes);
	// A folder whose name ends in ".ach" must survive both the load and the save.
	qdir::create(this->path("folder.ach"));
	vardis::manager->load();
	EXPECT_EQ(vardis::manager->profiles.keys(), qarray<qstr>({ "real" }));
	// Files of other kinds are not the library's to remove.
	vardis::manager->save();
	EXPECT_EQ(this->readFile("x.txt"), bytes);
	EXPECT_TRUE(qdir::exists(this->path("folder.ach"), true));
}

TEST_F(AchievementFiles, DecodeAcceptsOnlyWhatEncodeWrites)
{
	vardis::Achievement a("a", 1.0f);
	vardis::Achievement b("bc", 0.5f);
	qstr bytes = vardis::AchievementFile::encode({ &a, &b });
	qarray<vardis::Achievement> records;
	qstr problem;
	ASSERT_TRUE(vardis::AchievementFile::decode((const unsigned char*)bytes.data(), bytes.size(), records, problem));
	ASSERT_EQ(records.size(), 2u);
	EXPECT_EQ(records[1].name, "bc");
	EXPECT_EQ(records[1].progress, 0.5f);
	// Every shorter prefix is refused, none reads past its end.
	for (size_t size = 0; size < bytes.size(); ++size)
	{
		std::string prefix = bytes.substr(0, size);
		EXPECT_FALSE(vardis::AchievementFile::decode((const unsigned char*)prefix.data(), prefix.size(), records, problem)) << size;
		EXPECT_TRUE(records.empty());
	}
}
