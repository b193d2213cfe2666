#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "KillWhileWriting.h"
#include "QuarnLog.h"
#include "TempFolder.h"
#include "WaitFor.h"
#include "quarn/File.h"
#include "quarn/qlog.h"
#include "quarn/qdir.h"
#include "quarn/qrdir.h"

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

TEST_F(FileAtomic, GameDataIsReadableAsTheUmaskAllowsWhileTheUsersFilesStayTheirsAlone)
{
	struct Case
	{
		mode_t umask;
		quarn::File::Readers readers;
		mode_t mode;
	};
	const Case cases[] = {
		{ 022, quarn::File::UserOnly, 0600 },
		{ 0, quarn::File::UserOnly, 0600 },
		// A umask that takes the user's own bits still leaves the user able to read.
		{ 0277, quarn::File::UserOnly, 0600 },
		{ 022, quarn::File::AsUmaskAllows, 0644 },
		{ 002, quarn::File::AsUmaskAllows, 0664 },
		{ 077, quarn::File::AsUmaskAllows, 0600 },
	};
	// The process's umask comes back however the test ends.
	struct UmaskScope
	{
		mode_t saved = umask(022);
		~UmaskScope() { umask(this->saved); }
	} scope;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "umask " << std::oct << c.umask << ", readers " << c.readers);
		umask(c.umask);
		// Made, then replaced by a file made anew, and the old one kept by a copy where the
		// link cannot take it (another holds its lock).
		quarn::File::remove(this->path("data.bin"));
		quarn::File::remove(this->path("data.old"));
		for (int round = 0; round < 2; ++round)
		{
			qstr error;
			ASSERT_TRUE(quarn::File::writeAtomically(this->path("data.bin"), "data", 4, "data.old", &error, c.readers)) << error;
			struct stat info;
			ASSERT_EQ(stat(this->path("data.bin").c_str(), &info), 0);
			EXPECT_EQ(info.st_mode & 07777, c.mode) << std::oct << info.st_mode;
		}
		{
			int held = open(this->path("data.bin").c_str(), O_RDONLY | O_CLOEXEC);
			ASSERT_GE(held, 0);
			ASSERT_EQ(flock(held, LOCK_EX), 0);
			ASSERT_TRUE(quarn::File::writeAtomically(this->path("data.bin"), "more", 4, "data.old", nullptr, c.readers));
			close(held);
		}
		struct stat kept;
		ASSERT_EQ(stat(this->path("data.old").c_str(), &kept), 0);
		EXPECT_EQ(kept.st_mode & 07777, c.mode) << std::oct << kept.st_mode;
	}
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

namespace
{
	// The hook of the step tests: names every step it is asked about ("a.txt:write") and fails
	// those listed in failAt, given as a step alone for any file or with the file's name.
	int failWith = 0;
	std::string failAt;
	std::string stepsSeen;
	// Run at every step, before the answer.
	std::function<void()> atEveryStep;
	// The step ("a.txt:write") at which the hook throws instead of answering.
	std::string throwAt;
	bool throwNoMemory = false;

	int stepHook(const qstr& path, const char* step)
	{
		std::string seen = qrdir::baseName(path) + ":" + step;
		stepsSeen += seen + " ";
		if (atEveryStep)
		{
			atEveryStep();
		}
		if (seen == throwAt)
		{
			if (throwNoMemory)
			{
				throw std::bad_alloc();
			}
			throw std::runtime_error("thrown at " + seen);
		}
		std::string listed = " " + failAt + " ";
		bool fail = (listed.find(" " + seen + " ") != std::string::npos || listed.find(std::string(" ") + step + " ") != std::string::npos);
		return (fail ? failWith : 0);
	}

	struct HookScope
	{
		HookScope(int error = 0, const char* steps = "")
		{
			failWith = error;
			failAt = steps;
			stepsSeen.clear();
			quarn::File::writeStepHook = &stepHook;
		}
		~HookScope()
		{
			quarn::File::writeStepHook = nullptr;
			atEveryStep = nullptr;
			throwAt.clear();
			throwNoMemory = false;
		}
	};
}

TEST_F(FileAtomic, KeepsTheOldFileUnderASecondNameByALink)
{
	qstr target = this->path("a.txt");
	// No old file: nothing is kept, and an old second copy stays.
	this->write("a.bak", "older");
	qstr error;
	ASSERT_TRUE(quarn::File::writeAtomically(target, "one", 3, "a.bak", &error)) << error;
	EXPECT_EQ(this->contents("a.bak"), "older");
	struct stat old, kept;
	ASSERT_EQ(stat(target.c_str(), &old), 0);
	ASSERT_TRUE(quarn::File::writeAtomically(target, "two", 3, "a.bak", &error)) << error;
	EXPECT_EQ(this->contents("a.txt"), "two");
	EXPECT_EQ(this->contents("a.bak"), "one");
	// The old file itself took the second name: a copy would be another inode.
	ASSERT_EQ(stat(this->path("a.bak").c_str(), &kept), 0);
	EXPECT_EQ(kept.st_dev, old.st_dev);
	EXPECT_EQ(kept.st_ino, old.st_ino) << "the old file was copied, not linked";
	EXPECT_EQ(kept.st_nlink, 1u) << "the first name went to the new file";
	// A second name outside the folder is refused.
	EXPECT_FALSE(quarn::File::writeAtomically(target, "four", 4, "../a.bak", &error));
	EXPECT_EQ(this->contents("a.txt"), "two");
}

TEST_F(FileAtomic, WhereALinkFailsForAnyReasonTheOldFileIsCopiedAndTheFolderSaysSoOnce)
{
	qstr target = this->path("a.txt");
	ASSERT_TRUE(quarn::File::writeAtomically(target, qstr("0")));
	QuarnLog log;
	// What file systems without links (vfat, FUSE, network shares) answer a link with.
	const int errors[] = { EPERM, EOPNOTSUPP, EMLINK, ENOSYS, EXDEV, EACCES, EIO, ENOSPC };
	int round = 0;
	for (int linkError : errors)
	{
		SCOPED_TRACE(strerror(linkError));
		std::string previous = std::to_string(round);
		std::string next = std::to_string(++round);
		qstr error;
		{
			HookScope hook(linkError, "keep");
			ASSERT_TRUE(quarn::File::writeAtomically(target, next.c_str(), next.size(), "a.bak", &error)) << error;
			EXPECT_EQ(stepsSeen, "a.txt:create a.txt:write a.txt:sync a.bak:keep a.bak:create a.bak:write a.bak:sync a.bak:rename a.txt:rename ");
		}
		EXPECT_EQ(this->contents("a.txt"), next);
		EXPECT_EQ(this->contents("a.bak"), previous);
		EXPECT_EQ(qdir::entries(this->root).size(), 2) << "no temporary is left";
	}
	EXPECT_EQ(log.count("Could not link '" + target + "' as '" + this->path("a.bak") + "' (Operation not permitted); old files in '" + this->root +
				  "' are kept as copies."),
		1);
	EXPECT_EQ(log.count("Could not"), 1) << "one warning for the folder, none for the saves after it";
}

TEST_F(FileAtomic, AFailedStepKeepsBothFilesAndNamesTheStepAndTheReason)
{
	// A step fails with the error, or an exception is thrown at it (out of memory, or another
	// error): either way the write answers, and no temporary is left behind or held open.
	const struct { const char* steps; int error; const char* throwAt; bool written; const char* kept; const char* reason; } cases[] = {
		{ "create", EROFS, "", false, "older", "create: Read-only file system" },
		{ "write", ENOSPC, "", false, "older", "write: No space left on device" },
		{ "sync", EIO, "", false, "older", "sync: Input/output error" },
		// Neither the link nor the copy: the old second copy stays, the new file is written.
		{ "a.bak:keep a.bak:write", ENOSPC, "", true, "older", "" },
		{ "a.bak:keep a.bak:rename", EACCES, "", true, "older", "" },
		{ "rename", EACCES, "", false, "older", "rename: Permission denied" },
		{ "", EIO, "a.txt:create", false, "older", "create: thrown at a.txt:create" },
		{ "", EIO, "a.txt:write", false, "older", "write: thrown at a.txt:write" },
		{ "", ENOMEM, "a.txt:sync", false, "older", "sync: Cannot allocate memory" },
		{ "", EIO, "a.txt:rename", false, "old", "rename: thrown at a.txt:rename" },
		{ "", ENOMEM, "a.bak:keep", true, "older", "" },
		{ "", EIO, "a.bak:rename", true, "older", "" },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(std::string(c.steps) + c.throwAt);
		this->write("a.txt", "old");
		this->write("a.bak", "older");
		// The descriptors the process holds.
		int descriptors = kelmtest::folderEntryCount("/proc/self/fd");
		qstr error;
		bool written = !c.written;
		{
			HookScope hook(c.error, c.steps);
			throwAt = c.throwAt;
			throwNoMemory = (c.error == ENOMEM);
			EXPECT_NO_THROW(written = quarn::File::writeAtomically(this->path("a.txt"), "new", 3, "a.bak", &error));
		}
		EXPECT_EQ(written, c.written);
		EXPECT_EQ(std::string(error), c.reason);
		if (!written)
		{
			EXPECT_EQ(errno, c.error);
		}
		EXPECT_EQ(this->contents("a.txt"), c.written ? "new" : "old");
		EXPECT_EQ(this->contents("a.bak"), c.kept);
		EXPECT_EQ(kelmtest::folderEntryCount("/proc/self/fd"), descriptors) << "a temporary is still open and locked";
		EXPECT_EQ(qdir::entries(this->root).size(), 2) << "temporaries are left: " << qdir::entries(this->root).joined(" ");
	}
}

TEST_F(FileAtomic, AnotherWritersCleanUpAtAnyStepTakesNoTemporaryOfALiveWrite)
{
	// At every step, another writer's clean-up tries every temporary in the folder.
	int taken = 0;
	auto sweep = [&] {
		for (const qstr& entry : qdir::entries(this->root))
		{
			taken += (quarn::File::removeStaleWriteTemporary(this->path(entry)) ? 1 : 0);
		}
	};
	for (bool links : { true, false })
	{
		SCOPED_TRACE(links ? "kept by a link" : "kept by a copy");
		this->write("a.txt", "old");
		this->write("a.bak", "older");
		qstr error;
		{
			HookScope hook(links ? 0 : ENOSYS, "keep");
			atEveryStep = sweep;
			EXPECT_TRUE(quarn::File::writeAtomically(this->path("a.txt"), "new", 3, "a.bak", &error)) << error;
		}
		EXPECT_EQ(taken, 0);
		EXPECT_EQ(this->contents("a.txt"), "new");
		EXPECT_EQ(this->contents("a.bak"), "old");
		EXPECT_EQ(qdir::entries(this->root).size(), 2);
	}
}

TEST_F(FileAtomic, AnOldFileLockedByAnotherIsCopiedWithoutWaiting)
{
	this->write("a.txt", "old");
	this->write("a.bak", "older");
	int holder = ::open(this->path("a.txt").c_str(), O_RDONLY);
	ASSERT_GE(holder, 0);
	ASSERT_EQ(flock(holder, LOCK_EX), 0);
	std::future<bool> written = std::async(std::launch::async, [this] { return quarn::File::writeAtomically(this->path("a.txt"), "new", 3, "a.bak", nullptr); });
	bool finished = kelmtest::waitFor("the write", [&written]() { return written.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
	// Let a writer that waits go, so the test ends either way.
	::close(holder);
	ASSERT_TRUE(finished) << "the write waited for the lock";
	EXPECT_TRUE(written.get());
	EXPECT_EQ(this->contents("a.txt"), "new");
	EXPECT_EQ(this->contents("a.bak"), "old");
	EXPECT_EQ(qdir::entries(this->root).size(), 2);
}

TEST_F(FileAtomic, KilledAtEveryStepBothNamesHoldAWholeFile)
{
	qstr target = this->path("a.txt");
	std::string steps;
	{
		this->write("a.txt", "old");
		HookScope hook;
		ASSERT_TRUE(quarn::File::writeAtomically(target, "new", 3, "a.bak", nullptr));
		steps = stepsSeen;
	}
	// The new file is whole before the old one is kept, and kept before it is replaced.
	EXPECT_EQ(steps, "a.txt:create a.txt:write a.txt:sync a.bak:keep a.bak:rename a.txt:rename ");
	for (int call = 1; call <= 6; ++call)
	{
		this->write("a.txt", "old");
		this->write("a.bak", "older");
		ASSERT_TRUE(kelmtest::killedAtStep(call, [&] { quarn::File::writeAtomically(target, "new", 3, "a.bak", nullptr); })) << "call " << call;
		std::string main = this->contents("a.txt");
		std::string kept = this->contents("a.bak");
		// Killed before the last rename, the old file keeps its name; the second name takes
		// it only in one step.
		EXPECT_EQ(main, "old") << "call " << call;
		EXPECT_EQ(kept, call <= 5 ? "older" : "old") << "call " << call;
		// The next write clears what the killed one left.
		ASSERT_TRUE(quarn::File::writeAtomically(target, "newer", 5, "a.bak", nullptr));
		EXPECT_EQ(this->contents("a.txt"), "newer");
		EXPECT_EQ(this->contents("a.bak"), main) << "call " << call;
		EXPECT_EQ(qdir::entries(this->root).size(), 2) << "call " << call << ": temporaries are left: " << qdir::entries(this->root).joined(" ");
	}
}
