#include "VardisTest.h"

#include <unistd.h>

#include <quarn/qlog.h>

#include "KillWhileWriting.h"

class SafeSaving : public VardisTest
{
};

TEST_F(SafeSaving, NothingIsSavedBeforeTheFirstLoad)
{
	std::string one = fileBytes(1, { { "a", 1.0f } });
	this->writeFile("one.ach", one);
	this->writeFile("two.ach", one);
	vardis::registerAchievements({ "a" });
	// A start-up that fails before load, then shuts down.
	EXPECT_TRUE(vardis::createProfile("new"));
	EXPECT_FALSE(vardis::manager->save());
	vardis::destroy();
	EXPECT_EQ(qdir::entries(this->folder()), qarray<qstr>({ "one.ach", "two.ach" }));
	EXPECT_EQ(this->readFile("one.ach"), one);
	this->start();
}

TEST_F(SafeSaving, AFailedWriteRemovesNothing)
{
	std::string old = fileBytes(1, { { "a", 0.5f } });
	for (const char* file : { "p1.ach", "p2.ach", "p3.ach" })
	{
		this->writeFile(file, old);
	}
	vardis::registerAchievements({ "a" });
	vardis::manager->load();
	// A folder in the way of p2's file makes its write fail.
	ASSERT_EQ(unlink(this->path("p2.ach").c_str()), 0);
	ASSERT_TRUE(qdir::create(this->path("p2.ach")));
	kelmtest::LogCapture log({ "vardis" });
	ASSERT_TRUE(vardis::selectProfile("p1"));
	vardis::getAchievement("a")->setProgress(1.0f);
	EXPECT_TRUE(vardis::deleteProfile("p3"));
	EXPECT_FALSE(vardis::manager->save());
	// Every save fails the same way: one line says what and why, once.
	const std::string said = "WARNING: Achievements could not be saved: '" + std::string(this->path("p2.ach")) +
		"' could not be written (rename: Is a directory); the last save is kept.";
	EXPECT_EQ(log.count(said), 1);
	EXPECT_EQ(log.count("Achievements could not be saved"), 1);
	EXPECT_EQ(this->readFile("p1.ach"), fileBytes(1, { { "a", 1.0f } })) << "the files that could be written are";
	EXPECT_EQ(this->readFile("p3.ach"), old) << "a deleted profile's file stays until a save succeeds";
	qdir::remove(this->path("p2.ach"));
	EXPECT_TRUE(vardis::manager->save());
	EXPECT_EQ(qdir::entries(this->folder()), qarray<qstr>({ "p1.ach", "p2.ach" }));
	EXPECT_EQ(this->readFile("p2.ach"), old);
	// After a save that worked, the next failure is said again.
	ASSERT_EQ(unlink(this->path("p2.ach").c_str()), 0);
	ASSERT_TRUE(qdir::create(this->path("p2.ach")));
	EXPECT_FALSE(vardis::manager->save());
	EXPECT_EQ(log.count(said), 2);
}

TEST_F(SafeSaving, LinksAreReplacedOrRemovedNeverFollowed)
{
	qstr outside = qrdir::joinPath(this->root, "outside");
	qdir::create(outside);
	std::string bytes = fileBytes(1, { { "a", 0.5f } });
	writePath(qrdir::joinPath(outside, "target.ach"), bytes);
	qdir::create(this->folder());
	ASSERT_EQ(symlink(qrdir::joinPath(outside, "target.ach").c_str(), this->path("kept.ach").c_str()), 0);
	ASSERT_EQ(symlink(qrdir::joinPath(outside, "target.ach").c_str(), this->path("gone.ach").c_str()), 0);
	ASSERT_EQ(symlink(outside.c_str(), this->path("folder.ach").c_str()), 0);
	vardis::registerAchievements({ "a" });
	vardis::manager->load();
	EXPECT_EQ(vardis::manager->profiles.keys(), qarray<qstr>({ "gone", "kept" }));
	ASSERT_TRUE(vardis::selectProfile("kept"));
	vardis::getAchievement("a")->setProgress(1.0f);
	ASSERT_TRUE(vardis::deleteProfile("gone"));
	// The link of the saved profile became its own file; the others were removed as links.
	EXPECT_EQ(this->readFile("kept.ach"), fileBytes(1, { { "a", 1.0f } }));
	EXPECT_EQ(qdir::entries(this->folder()), qarray<qstr>({ "kept.ach" }));
	EXPECT_EQ(qdir::entries(outside), qarray<qstr>({ "target.ach" }));
	EXPECT_EQ(readPath(qrdir::joinPath(outside, "target.ach")), bytes);
}

TEST_F(SafeSaving, LeftoverTemporariesAreRemovedProfilesKept)
{
	this->writeFile(".p1.ach.Ab12Cd", "torn");
	this->writeFile(".p1.ach.Ab1-Cd", "not ours");
	this->startWith({ "a" });
	ASSERT_TRUE(vardis::createProfile(".q.ach.ab"));
	EXPECT_EQ(qdir::entries(this->folder()), qarray<qstr>({ ".p1.ach.Ab1-Cd", ".q.ach.ab.ach", "p1.ach" }));
}

TEST_F(SafeSaving, AFolderThatCannotBeMadeIsSaidOnceWithWhy)
{
	vardis::destroy();
	// The save path is a file, so no folder can be made below it.
	qstr blocker = qrdir::joinPath(this->root, "blocker");
	writePath(blocker, "x");
	vardis::init(blocker + "/", &this->delegate);
	kelmtest::LogCapture log({ "vardis" });
	// The profile's creation, this save and the last at the end fail the same way.
	this->startWith({ "a" });
	EXPECT_FALSE(vardis::manager->save());
	vardis::destroy();
	EXPECT_EQ(log.count("Achievements could not be saved"), 1);
	EXPECT_EQ(log.count("WARNING: Achievements could not be saved: nothing can be written in '" + std::string(blocker) +
		"/vardis' (it cannot be made, '" + std::string(blocker) + "' is not a folder)."), 1);
	EXPECT_EQ(readPath(blocker), "x");
	this->start();
}

TEST_F(SafeSaving, AKilledSaveLeavesEachFileOldOrNew)
{
	// Many records make the files large enough to be caught half written.
	qarray<qstr> names;
	for (int i = 0; i < 400; ++i)
	{
		names.push_back(qsprintf("achievement-%03d", i));
	}
	this->startWith(names, "one");
	ASSERT_TRUE(vardis::createProfile("two"));
	const int entries = kelmtest::folderEntryCount(this->folder());
	kelmtest::killWhileWriting(
		200,
		[&](int round, int i) {
			if (i == 0)
			{
				qlog::tagFilter.push_back("silent");
			}
			// Each save writes one value into every record of both files.
			float value = (float)((round * 7919 + i) % 1000 + 1) / 1000.0f;
			for (auto& profile : vardis::manager->profiles)
			{
				for (vardis::Achievement* record : profile.second)
				{
					record->progress = value;
				}
			}
			vardis::manager->save();
		},
		[&](int) {
			for (const char* file : { "one.ach", "two.ach" })
			{
				qarray<vardis::Achievement> records;
				qstr problem;
				ASSERT_TRUE(vardis::AchievementFile::read(this->path(file), records, problem)) << file << ": " << problem;
				ASSERT_EQ(records.size(), names.size()) << file;
				for (size_t i = 0; i < records.size(); ++i)
				{
					ASSERT_EQ(records[(int)i].name, names[(int)i]) << file;
					ASSERT_EQ(records[(int)i].progress, records[0].progress) << file << ": a torn file";
				}
			}
			ASSERT_LE(kelmtest::folderEntryCount(this->folder()), entries + 2) << "temporaries pile up";
		});
	// What the next start sees: both profiles.
	this->restart();
	EXPECT_EQ(vardis::manager->profiles.keys(), qarray<qstr>({ "one", "two" }));
}
