/*
 * Checks that quarn::File::readChecked gives back a regular file's whole text and that every other
 * kind of path ends in its own exception. readResult turns the result or the exception into one
 * string, so each case is a single equality test. The cases are a missing file, a file used as a
 * folder, a folder, a character device, a read that fails partway, and a FIFO.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/stat.h>

#include "FailingRead.h"
#include "Fifo.h"
#include "TempFolder.h"
#include "quarn/File.h"
#include "quarn/file_could_not_read.h"
#include "quarn/file_refused.h"

using CheckedFileTest = TempFolder;

namespace
{
	// What reading the path gave: its text, or the failure and its error number.
	std::string readResult(const qstr& path)
	{
		// Only these three exception types are turned into text; any other exception passes out of
		// readResult and fails the test.
		try
		{
			return "text " + std::string(quarn::File::readChecked(path));
		}
		catch (const quarn::_file_refused& e)
		{
			return "refused " + std::string(e.getReason());
		}
		catch (const quarn::_file_could_not_open& e)
		{
			return "not opened " + std::to_string(e.getError());
		}
		catch (const quarn::_file_could_not_read& e)
		{
			return "cut short " + std::to_string(e.getError());
		}
	}
}

TEST_F(CheckedFileTest, ReadsARegularFileWholeAndSaysWhyAnythingElseIsNot)
{
	// The expected text has "\n" where the file has "\r\n", so the read turns CRLF line ends into
	// LF.
	this->write("file.txt", "a: 1\r\nb: 2\r\n");
	this->write("failing.txt", "a: 1\n");
	qdir::create(this->path("folder"));
	ASSERT_TRUE(kelmtest::placeFifo(this->path("pipe")));
	const struct
	{
		std::string path;
		std::string result;
	} cases[] = {
		{ this->path("file.txt"), "text a: 1\nb: 2\n" },
		{ this->path("missing.txt"), "not opened " + std::to_string(ENOENT) },
		{ this->path("file.txt/below"), "not opened " + std::to_string(ENOTDIR) },
		{ this->path("folder"), "not opened " + std::to_string(EISDIR) },
		{ "/dev/null", "refused a character device, not a regular file" },
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(readResult(c.path), c.result) << c.path;
	}
	{
		// The FailingReads object makes reads of this file fail only while it is in scope, and
		// reached() must be 1: the failing read was hit exactly once.
		kelmtest::FailingReads failing(this->path("failing.txt"));
		EXPECT_EQ(readResult(this->path("failing.txt")), "cut short " + std::to_string(EIO));
		EXPECT_EQ(failing.reached(), 1);
	}
	std::string fromFifo;
	// Opening a FIFO for reading blocks until a writer appears, and this pipe has none, so a read
	// that opened it would hang instead of being refused.
	EXPECT_TRUE(kelmtest::endsWithoutWaiting(this->path("pipe"), [&]() { fromFifo = readResult(this->path("pipe")); }));
	EXPECT_EQ(fromFifo, "refused a FIFO, not a regular file");
}
