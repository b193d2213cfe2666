// Copies that fail partway: an error, no part of the copy left at the destination, and a
// destination that existed left as it was.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "FailingRead.h"
#include "TempFolder.h"
#include "quarn/File.h"
#include "quarn/exception.h"
#include "quarn/file_could_not_open.h"
#include "quarn/file_could_not_read.h"

namespace
{
	// The step of the copy's write that fails, and with what.
	const char* failingStep = "";
	// failingError is what failStep answers for the chosen step; 0 means no failure.
	int failingError = 0;

	// Only the step name is compared, so the chosen step fails for every path the copy writes; any
	// other step gets 0 and goes on.
	int failStep(const qstr&, const char* step)
	{
		return (strcmp(step, failingStep) == 0 ? failingError : 0);
	}

	// Installs failStep as the global writeStepHook for its lifetime and clears it on destruction.
	// It cannot be copied, so exactly one object resets the hook.
	struct FailingStep
	{
		FailingStep(const char* step, int error)
		{
			failingStep = step;
			failingError = error;
			quarn::File::writeStepHook = &failStep;
		}
		~FailingStep() { quarn::File::writeStepHook = nullptr; }
		FailingStep(const FailingStep&) = delete;
		FailingStep& operator=(const FailingStep&) = delete;
	};
}

using FileCopyTest = TempFolder;

TEST_F(FileCopyTest, ACopyThatFailsLeavesNoPartOfItselfAndTheOldDestinationWhole)
{
	this->write("source.bin", std::string(100, 's'));
	struct Case
	{
		const char* name;
		// The source's reads fail, as on a failing disk.
		bool failingSource;
		// The write step that fails, if any.
		const char* step;
		int error;
		// What the error says at its end.
		std::string says;
	};
	// Each case checks only the end of the message. A read failure ends with the EIO text, write
	// and sync failures wrap theirs as "(step: reason)", and a create failure ends with "System
	// error: " and its reason.
	const Case cases[] = {
		{ "the source's read fails", true, "", 0, std::string("could not be read! System error: ") + strerror(EIO) },
		{ "the disk is full", false, "write", ENOSPC, std::string("(write: ") + strerror(ENOSPC) + ")" },
		{ "the copy cannot be flushed", false, "sync", EIO, std::string("(sync: ") + strerror(EIO) + ")" },
		{ "the copy cannot be made", false, "create", EACCES, std::string("System error: ") + strerror(EACCES) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		const qstr source = this->path("source.bin");
		// The failing reads exist only for the source-failure case, and they last through both the
		// old-file and the new-file rounds.
		std::unique_ptr<kelmtest::FailingReads> failingReads(c.failingSource ? new kelmtest::FailingReads(source) : nullptr);
		for (bool existing : { true, false })
		{
			SCOPED_TRACE(existing ? "over an old file" : "to a new file");
			qdir::remove(this->path("out"));
			if (existing)
			{
				this->write("out/dest.bin", "the old file");
			}
			// The source-failure case passes error 0, so the hook answers 0 for every step and
			// only the reads fail.
			FailingStep failing(c.step, c.error);
			try
			{
				quarn::File::copy(source, this->path("out/dest.bin"));
				ADD_FAILURE() << "copied";
			}
			catch (const quarn::exception& e)
			{
				EXPECT_TRUE(e.getMessage().endsWith(c.says)) << e.getMessage();
			}
			// After a failure, an old destination keeps its text and a new one must not exist.
			EXPECT_EQ(this->contents("out/dest.bin"), existing ? "the old file" : "<missing>");
			// Only the old destination may remain in the folder, and no temporary may be left
			// beside it.
			EXPECT_EQ(qdir::entries(this->path("out")), existing ? qarray<qstr>({ "dest.bin" }) : qarray<qstr>()) << "a temporary left";
		}
	}
	{
		kelmtest::FailingReads failingReads(this->path("source.bin"));
		// A read failure surfaces as _file_could_not_read, and the failing read is hit once.
		EXPECT_THROW(quarn::File::copy(this->path("source.bin"), this->path("x.bin")), quarn::_file_could_not_read);
		EXPECT_EQ(failingReads.reached(), 1);
	}
	FailingStep failing("create", EACCES);
	// A failing create surfaces as _file_could_not_open.
	EXPECT_THROW(quarn::File::copy(this->path("source.bin"), this->path("x.bin")), quarn::_file_could_not_open);
}

TEST_F(FileCopyTest, AReplacedDestinationKeepsWhoMayReadItAndItsLink)
{
	this->write("source.bin", "new");
	this->write("private.bin", "old");
	ASSERT_EQ(chmod(this->path("private.bin").c_str(), 0600), 0);
	this->write("shared.bin", "old");
	ASSERT_EQ(chmod(this->path("shared.bin").c_str(), 0644), 0);
	for (const char* name : { "private.bin", "shared.bin" })
	{
		struct stat before;
		ASSERT_EQ(stat(this->path(name).c_str(), &before), 0);
		EXPECT_TRUE(quarn::File::copy(this->path("source.bin"), this->path(name)));
		EXPECT_EQ(this->contents(name), "new");
		struct stat after;
		ASSERT_EQ(stat(this->path(name).c_str(), &after), 0);
		// The permission bits before and after must match, for both 0600 and 0644.
		EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777) << name;
	}
	// A link as the destination: the file it names takes the copy, and the link stays.
	this->write("source.bin", "through the link");
	ASSERT_EQ(symlink("private.bin", this->path("link.bin").c_str()), 0);
	// The copy goes to the file the link names, and lstat below shows the link is still a symlink.
	EXPECT_TRUE(quarn::File::copy(this->path("source.bin"), this->path("link.bin")));
	EXPECT_EQ(this->contents("private.bin"), "through the link");
	struct stat link;
	ASSERT_EQ(lstat(this->path("link.bin").c_str(), &link), 0);
	EXPECT_TRUE(S_ISLNK(link.st_mode));
}
