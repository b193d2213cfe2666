#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
			ASSERT_LE(kelmtest::folderEntryCount(this->root), 2) << "temporaries pile up";
		});
}

TEST_F(FileAtomic, AWriteRemovesOnlyTheStaleTemporariesOfItsOwnFile)
{
	const struct { const char* name; bool removed; } cases[] = {
		{ ".a.txt.Ab12yZ", true },
		{ ".a.txt.000000", true },
		{ ".a.txt.Ab12y", false },
		{ ".a.txt.Ab12y!", false },
		{ ".a.txt.Ab12yZ7", false },
		{ "a.txt.Ab12yZ", false },
		{ ".b.txt.Ab12yZ", false },
		{ ".a.txt.bak.Ab12yZ", false },
		{ ".a.Ab12yZ", false },
	};
	for (const auto& c : cases)
	{
		this->write(c.name, "old copy");
	}
	// Not files of a killed writer: a folder, a link (to a file outside the folder's rule),
	// and a temporary whose writer still runs (it holds the lock).
	qdir::create(this->path(".a.txt.Folder"));
	this->write("target", "kept");
	ASSERT_EQ(symlink(this->path("target").c_str(), this->path(".a.txt.Link01").c_str()), 0);
	this->write(".a.txt.Live01", "being written");
	int live = ::open(this->path(".a.txt.Live01").c_str(), O_RDONLY);
	ASSERT_GE(live, 0);
	ASSERT_EQ(flock(live, LOCK_EX), 0);

	ASSERT_TRUE(quarn::File::writeAtomically(this->path("a.txt"), qstr("new")));
	for (const auto& c : cases)
	{
		EXPECT_EQ(access(this->path(c.name).c_str(), F_OK) != 0, c.removed) << c.name;
	}
	for (const char* kept : { ".a.txt.Folder", ".a.txt.Link01", "target", ".a.txt.Live01" })
	{
		EXPECT_EQ(access(this->path(kept).c_str(), F_OK), 0) << kept;
	}
	EXPECT_EQ(this->contents("target"), "kept");
	EXPECT_EQ(this->contents("a.txt"), "new");
	// Once its writer is gone, the next write takes it.
	::close(live);
	ASSERT_TRUE(quarn::File::writeAtomically(this->path("a.txt"), qstr("newer")));
	EXPECT_NE(access(this->path(".a.txt.Live01").c_str(), F_OK), 0);
	EXPECT_EQ(quarn::File::writeTemporaryTarget(".kelm.cfg.x1Y2z3"), "kelm.cfg");
	EXPECT_EQ(quarn::File::writeTemporaryTarget(".kelm.cfg"), "");
}
