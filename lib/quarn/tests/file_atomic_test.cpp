#include <gtest/gtest.h>

#include <sys/stat.h>

#include "KillWhileWriting.h"
#include "TempFolder.h"
#include "quarn/File.h"
#include "quarn/qdir.h"

class FileAtomic : public TempFolder
{
};

TEST_F(FileAtomic, ReplacesAndCreatesFilesPrivately)
{
	ASSERT_TRUE(quarn::File::writeAtomically(this->path("a.txt"), qstr("first")));
	EXPECT_EQ(this->contents("a.txt"), "first");
	ASSERT_TRUE(quarn::File::writeAtomically(this->path("a.txt"), qstr("")));
	EXPECT_EQ(this->contents("a.txt"), "");
	struct stat info;
	ASSERT_EQ(stat(this->path("a.txt").c_str(), &info), 0);
	EXPECT_EQ(info.st_mode & 0777, 0600u);
	// Only the file itself is left: no temporary beside it.
	EXPECT_EQ(qdir::files(this->root).size(), 1);
}

TEST_F(FileAtomic, AFailureKeepsTheOldFileAndReportsIt)
{
	this->write("keep.txt", "old");
	EXPECT_FALSE(quarn::File::writeAtomically(this->path("missing/keep.txt"), qstr("new")));
	// A folder in the way of the rename.
	qdir::create(this->path("dir.txt"));
	EXPECT_FALSE(quarn::File::writeAtomically(this->path("dir.txt"), qstr("new")));
	EXPECT_EQ(this->contents("keep.txt"), "old");
	EXPECT_EQ(qdir::files(this->root).size(), 1);
}

TEST_F(FileAtomic, AKilledWriterLeavesTheOldOrTheNewFile)
{
	qstr target = this->path("state.txt");
	// Each version is a large file whose every byte names it, so a torn file shows.
	auto version = [](int round, int i) { return std::string(200000 + (i % 7) * 1000, (char)('a' + (round * 31 + i) % 26)); };
	ASSERT_TRUE(quarn::File::writeAtomically(target, qstr(version(0, 0).c_str())));
	kelmtest::killWhileWriting(
		200, [&](int round, int i) { quarn::File::writeAtomically(target, qstr(version(round, i + 1).c_str())); },
		[&](int) {
			std::string text = this->contents("state.txt");
			ASSERT_GE(text.size(), 200000u);
			ASSERT_EQ(text.find_first_not_of(text[0]), std::string::npos) << "a torn file";
		});
}
