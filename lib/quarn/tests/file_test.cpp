/*
 * Tests quarn::File against a temporary folder from the TempFolder fixture, whose path helper
 * places a name inside it. The fixture's write and contents helpers set up and read file bytes
 * directly, so each result of the library is checked against what is on disk. Static helpers that
 * create, clear, remove, copy, set aside and inspect files by path are covered, as are File
 * objects opened to read, write or append, whose raw copies move bytes to and from quarn::Stream
 * memory. Failures must raise _file_could_not_open or _file_could_not_read with messages naming
 * the file, a diagnosis and the system error.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "FailingRead.h"
#include "QuarnLog.h"
#include "ReadOutcome.h"
#include "TempFolder.h"
#include "Unprivileged.h"
#include "quarn/File.h"
#include "quarn/Resource.h"
#include "quarn/Stream.h"
#include "quarn/exception.h"
#include "quarn/file_could_not_open.h"
#include "quarn/file_could_not_read.h"

using FileTest = TempFolder;

TEST_F(FileTest, CreateClearAndCreateOrClear)
{
	qstr file = this->path("a/b/new.txt");
	// create makes the missing folders a and b on the way to the file and leaves it empty.
	EXPECT_TRUE(quarn::File::create(file));
	EXPECT_TRUE(quarn::File::exists(file));
	EXPECT_EQ(this->contents("a/b/new.txt"), "");

	this->write("a/b/new.txt", "keep");
	// create refuses a file that already exists and leaves its text as it was; only createOrClear
	// empties it.
	EXPECT_FALSE(quarn::File::create(file));
	EXPECT_EQ(this->contents("a/b/new.txt"), "keep");
	EXPECT_TRUE(quarn::File::createOrClear(file));
	EXPECT_EQ(this->contents("a/b/new.txt"), "");

	// clear does not create a missing file: contents still reports it as "<missing>" afterwards.
	EXPECT_FALSE(quarn::File::clear(this->path("missing.txt")));
	EXPECT_EQ(this->contents("missing.txt"), "<missing>");
	EXPECT_FALSE(quarn::File::create(""));
}

TEST_F(FileTest, AFolderIsNeverAFile)
{
	qdir::create(this->path("folder"));
	EXPECT_FALSE(quarn::File::exists(this->path("folder")));
	// remove refuses a folder, and the folder is still there afterwards.
	EXPECT_FALSE(quarn::File::remove(this->path("folder")));
	EXPECT_TRUE(qdir::exists(this->path("folder"), true));
	EXPECT_FALSE(quarn::File::create(this->path("folder")));

	quarn::File file;
	try
	{
		file.open(this->path("folder"));
		FAIL() << "a folder opened as a file";
	}
	catch (const quarn::_file_could_not_open& e)
	{
		// The open error carries the system's text for EISDIR, so the reason reaches the message.
		EXPECT_NE(e.getMessage().find(strerror(EISDIR)), std::string::npos) << e.getMessage();
	}
}

TEST_F(FileTest, ReadErrorTellsAMissingFileFromOneThatCannotBeRead)
{
	this->write("file.txt", "x");
	qdir::create(this->path("folder"));
	ASSERT_EQ(mkfifo(this->path("pipe").c_str(), 0600), 0);
	// Each case pairs a path with the error readError must give, where 0 means the file can be
	// read.
	const struct { const char* name; int error; } cases[] = {
		{ "file.txt", 0 },
		{ "missing.txt", ENOENT },
		{ "folder", EISDIR },
		// Asked without waiting for a writer to open the pipe.
		{ "pipe", ENODEV },
		{ "file.txt/inside", ENOTDIR },
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(quarn::File::readError(this->path(c.name)), c.error) << c.name;
		// exists is true exactly for the one case that readError reports as readable.
		EXPECT_EQ(quarn::File::exists(this->path(c.name)), c.error == 0) << c.name;
	}
	EXPECT_EQ(quarn::File::readError(""), ENOENT);
}

TEST_F(FileTest, RemoveDeletesFilesOnly)
{
	this->write("gone.txt", "x");
	EXPECT_TRUE(quarn::File::remove(this->path("gone.txt")));
	EXPECT_FALSE(quarn::File::exists(this->path("gone.txt")));
	EXPECT_FALSE(quarn::File::remove(this->path("gone.txt")));
}

TEST_F(FileTest, SetAsideNeverReplacesAFileSetAsideBefore)
{
	for (const char* bytes : { "first", "second", "third" })
	{
		this->write("a.cfg", bytes);
		// Each call returns the new path, and the original name is free again before the next
		// write reuses it.
		EXPECT_NE(quarn::File::setAside(this->path("a.cfg"), ".broken"), "");
		EXPECT_FALSE(quarn::File::exists(this->path("a.cfg")));
	}
	// The first file aside takes the bare suffix, and later ones add .2 and .3, so none is
	// overwritten.
	EXPECT_EQ(this->contents("a.cfg.broken"), "first");
	EXPECT_EQ(this->contents("a.cfg.broken.2"), "second");
	EXPECT_EQ(this->contents("a.cfg.broken.3"), "third");
	this->write("b.cfg", "x");
	EXPECT_EQ(quarn::File::setAside(this->path("b.cfg"), ".old"), this->path("b.cfg.old"));
	// errno is cleared first so that the ENOENT seen afterwards can only come from setAside.
	errno = 0;
	EXPECT_EQ(quarn::File::setAside(this->path("missing.cfg"), ".broken"), "");
	EXPECT_EQ(errno, ENOENT);
	EXPECT_EQ(quarn::File::setAside("", ".broken"), "");
}

TEST_F(FileTest, CopyReplacesTheDestination)
{
	std::string bytes;
	for (int i = 0; i < 10000; ++i)
	{
		// Ten thousand varied bytes, so the copy must move several reads' worth and keep every
		// byte value.
		bytes.push_back((char)(i * 7));
	}
	this->write("source.bin", bytes);
	// The old destination text is longer than nothing, so a copy that did not truncate would leave
	// a tail.
	this->write("out/dest.bin", "old contents that are longer");
	EXPECT_TRUE(quarn::File::copy(this->path("source.bin"), this->path("out/dest.bin")));
	EXPECT_EQ(this->contents("out/dest.bin"), bytes);
	// copy creates the missing folders new and folder before writing.
	EXPECT_TRUE(quarn::File::copy(this->path("source.bin"), this->path("new/folder/dest.bin")));
	EXPECT_EQ(this->contents("new/folder/dest.bin"), bytes);
	EXPECT_FALSE(quarn::File::copy(this->path("missing.bin"), this->path("out/dest2.bin")));
	EXPECT_EQ(this->contents("out/dest2.bin"), "<missing>");
}

TEST_F(FileTest, CopyOntoItselfKeepsTheFile)
{
	this->write("self.txt", "precious");
	ASSERT_EQ(link(this->path("self.txt").c_str(), this->path("hard.txt").c_str()), 0);
	// The same file under its own name, through a detour into a folder x that does not exist, and
	// through a hard link: copying onto any of them must not empty it.
	const qstr spellings[] = { this->path("self.txt"), this->path("./x/../self.txt"), this->path("hard.txt") };
	for (const qstr& destination : spellings)
	{
		EXPECT_TRUE(quarn::File::copy(this->path("self.txt"), destination)) << destination;
		EXPECT_EQ(this->contents("self.txt"), "precious") << destination;
	}
}

TEST_F(FileTest, ReadWriteAppendAndReopen)
{
	quarn::File file;
	file.open(this->path("log.txt"), quarn::FileBase::Write);
	file.writeLine("one");
	file.dump(int(42));
	// writeLine adds a newline and dump writes the int as raw bytes: 4 bytes of "one\n" plus 4 of
	// the int give 8.
	EXPECT_EQ(file.size(), 8);
	// Opening a second file on the same object closes the first, so its eight bytes are complete
	// on disk.
	file.open(this->path("other.txt"), quarn::FileBase::Append); // closes log.txt first
	EXPECT_EQ(file.getFilename(), qrdir::normalize(this->path("other.txt")));
	file.writef("%s", "x");
	file.close();
	// 42 is the '*' byte, followed by three zero bytes, as the int was dumped.
	EXPECT_EQ(this->contents("log.txt"), std::string("one\n*\0\0\0", 8));

	file.open(this->path("log.txt"), quarn::FileBase::Append);
	file.writeRaw("two\r\n", 5);
	file.close();
	// Once closed, size throws rather than answering.
	EXPECT_THROW(file.size(), quarn::_file_not_open);

	// With "*" as the second argument, read returns only the text before the first '*'.
	EXPECT_EQ(quarn::File::read(this->path("log.txt"), "*"), "one\n");
	file.open(this->path("log.txt"));
	EXPECT_EQ(file.readLine(), "one");
	EXPECT_EQ(file.loadInt(), 42);
	EXPECT_EQ(file.readLine(), "two");
	// At the end of the file loadInt gives 0 instead of throwing.
	EXPECT_EQ(file.loadInt(), 0); // nothing left
}

TEST_F(FileTest, ClosedStreamsNameThemselves)
{
	quarn::File never;
	// A File never opened throws the same _file_not_open as one that was closed.
	EXPECT_THROW(never.loadInt(), quarn::_file_not_open);
	this->write("closed.txt", "abc");
	quarn::File file;
	file.open(this->path("closed.txt"));
	file.close();
	try
	{
		file.readLine();
		FAIL();
	}
	catch (const quarn::_file_not_open& e)
	{
		// The message quotes the file's own name, so it still knows its name after close.
		EXPECT_NE(e.getMessage().find("'" + file.getFilename() + "' is not open!"), std::string::npos) << e.getMessage();
	}
}

TEST_F(FileTest, WriteRawBetweenFileAndMemory)
{
	this->write("data.bin", "0123456789");
	quarn::File file;
	file.open(this->path("data.bin"));
	file.seek(3, quarn::StreamBase::Start);
	quarn::Stream memory;
	// The copy starts at the file's position 3, so 10 - 3 = 7 bytes, and the file's position is
	// restored to 3 afterwards.
	EXPECT_EQ(memory.writeRaw(file), 7);
	EXPECT_EQ(file.position(), 3);
	EXPECT_EQ(memory.size(), 7);

	quarn::File copy;
	copy.open(this->path("copy.bin"), quarn::FileBase::Write);
	memory.seek(2, quarn::StreamBase::Start);
	// memory holds "3456789"; from position 2 that is "56789", 5 bytes, and memory's position
	// stays at 2.
	EXPECT_EQ(copy.writeRaw(memory), 5);
	EXPECT_EQ(memory.position(), 2);
	// The second argument limits the copy to 2 bytes from file position 3, "34", which gives
	// "5678934" in all.
	EXPECT_EQ(copy.writeRaw(file, 2), 2);
	EXPECT_EQ(file.position(), 3);
	copy.close();
	EXPECT_EQ(this->contents("copy.bin"), "5678934");
}

TEST_F(FileTest, TruncatedFilesReadWhatIsThere)
{
	this->write("short.bin", std::string("\xFF\xFF\xFF\x7F" "ab", 6));
	quarn::File file;
	file.open(this->path("short.bin"));
	// loadString returns the two bytes that are actually there instead of failing, and later loads
	// on the spent file give empty text and 0.
	EXPECT_EQ(file.loadString(), "ab");
	EXPECT_EQ(file.loadString(), "");
	EXPECT_EQ(file.loadShort(), 0);
}

TEST_F(FileTest, AReadThatFailsIsAnErrorNamingTheFileNeverTheEndOfIt)
{
	// The process's memory fails a read where nothing is mapped, as at 0; its size is 0, so
	// only the reads that do not stop at the size reach it. The other file claims its size,
	// and its reads fail as on a failing disk.
	const qstr memory = kelmtest::unmappedMemoryFile();
	this->write("failing.txt", std::string(5000, 'x'));
	const qstr failing = this->path("failing.txt");
	kelmtest::FailingReads failingReads(failing);
	// Each case pairs a read with the file it runs on: memory for reads that stop at the size,
	// failing for those that rely on the claimed size.
	const std::vector<ReadCase<quarn::File>> cases = {
		{ "readRaw", memory, [](quarn::File& f) { char bytes[16]; f.readRaw(bytes, 16); } },
		{ "loadInt", memory, [](quarn::File& f) { f.loadInt(); } },
		{ "loadString", memory, [](quarn::File& f) { f.loadString(); } },
		{ "read", failing, [](quarn::File& f) { f.StreamBase::read(); } },
		{ "readLines", failing, [](quarn::File& f) { f.readLines(); } },
		{ "copied into memory", failing, [](quarn::File& f) { quarn::Stream copy; copy.writeRaw(f); } },
		{ "copied into a file", failing, [this](quarn::File& f) {
			 quarn::File copy;
			 copy.open(this->path("copy.bin"), quarn::FileBase::Write);
			 copy.writeRaw(f);
		 } },
	};
	expectEachReadFailsNamingItsFile(cases);
	// The whole-file functions: never an empty text or a copy of nothing.
	const std::string expected = "'" + failing + "' could not be read! System error: " + strerror(EIO);
	try
	{
		// read must throw, not return the partial or empty text it got.
		qstr text = quarn::File::read(failing);
		ADD_FAILURE() << "read as '" << text << "'";
	}
	catch (const quarn::_file_could_not_read& e)
	{
		EXPECT_TRUE(e.getMessage().endsWith(expected)) << e.getMessage();
	}
	EXPECT_THROW(quarn::File::copy(failing, this->path("copy.txt")), quarn::_file_could_not_read);
	// 4 cases on failing, plus File::read and File::copy, make the 6 opens that must have met the
	// failure.
	EXPECT_EQ(failingReads.reached(), 6) << "each open of the failing file met the failure";
}

TEST_F(FileTest, InfoOfFilesAndMissingFiles)
{
	this->write("sized.bin", std::string(1234, 'z'));
	quarn::FileInfo info = quarn::File::getInfo(this->path("sized.bin"));
	EXPECT_EQ(info.size, 1234u);
	EXPECT_GT(info.modificationTime, 0u);
	EXPECT_GT(info.creationTime, 0u);
	EXPECT_EQ(quarn::File::getSize(this->path("sized.bin")), 1234);

	quarn::FileInfo missing = quarn::File::getInfo(this->path("missing"));
	// For a missing file getInfo gives zeros in every field rather than throwing.
	EXPECT_EQ(missing.size, 0u);
	EXPECT_EQ(missing.creationTime, 0u);
	EXPECT_EQ(missing.accessTime, 0u);
	EXPECT_EQ(missing.modificationTime, 0u);
	EXPECT_EQ(quarn::File::getSize(this->path("missing")), 0);
}

TEST(FileNames, ExtensionOfAndWithoutExtension)
{
	struct Case
	{
		const char* path;
		const char* extension;
		const char* without;
	};
	// The extension is taken after the last dot of the last path part, so the dot in "dir.d" does
	// not count.
	const Case cases[] = {
		{ "game.log", "log", "game" },
		{ "dir.d/file", "", "dir.d/file" },
		{ "archive.tar.gz", "gz", "archive.tar" },
		{ "a/b.c.d", "d", "a/b.c" },
		{ "", "", "" },
		{ "noext", "", "noext" },
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(quarn::FileBase::extensionOf(c.path), c.extension) << c.path;
		EXPECT_EQ(quarn::FileBase::withoutExtension(c.path), c.without) << c.path;
	}
}

TEST_F(FileTest, ExistsIgnoresCaseOnlyWhenAsked)
{
	this->write("Mixed.TXT", "x");
	// With true, exists matches the exact case, and that is also the default.
	EXPECT_TRUE(quarn::File::exists(this->path("Mixed.TXT"), true));
	EXPECT_FALSE(quarn::File::exists(this->path("mixed.txt"), true));
	EXPECT_FALSE(quarn::File::exists(this->path("mixed.txt")));
	// With false, the case is ignored, so the lower-case name finds Mixed.TXT.
	EXPECT_TRUE(quarn::File::exists(this->path("mixed.txt"), false));
	EXPECT_FALSE(quarn::File::exists(this->path("other.txt"), false));
}

// The text of the open error for path, opened in mode.
static qstr openError(const qstr& path, quarn::FileBase::AccessMode mode = quarn::FileBase::Read)
{
	quarn::File file;
	try
	{
		file.open(path, mode);
	}
	catch (const quarn::_file_could_not_open& e)
	{
		return e.getMessage();
	}
	return "<opened>";
}

TEST_F(FileTest, OpenErrorsSayWhy)
{
	this->write("data/Images/A.png", "png");
	qdir::create(this->path("data/Other"));
	const qstr notFound = strerror(ENOENT);
	struct Case
	{
		qstr path;
		qstr finding;
	};
	// A wrong case in the file name names the real file, a wrong case in a folder names the first
	// folder whose case differs, as "data" for "DATA", and an absent name with no near match says
	// the file was not found.
	const Case cases[] = {
		{ this->path("data/Images/a.png"), " But there is a file with a different case: " + this->path("data/Images/A.png") },
		{ this->path("data/images/a.png"), " But part of the path seems to have a different case: " + this->path("data/Images") },
		{ this->path("DATA/other/b.png"), " But part of the path seems to have a different case: " + this->path("data") },
		{ this->path("data/Images/b.png"), " File not found!" },
		{ this->path("nowhere/at/all.png"), " File not found!" },
	};
	for (const Case& c : cases)
	{
		qstr message = openError(c.path);
		qstr expected = "'" + c.path + "' could not be opened!" + c.finding + " System error: " + notFound;
		EXPECT_TRUE(message.endsWith(expected)) << message << "\nexpected end: " << expected;
		// The message opens with a bracketed part before the quoted path.
		EXPECT_TRUE(message.startsWith("[")) << message;
	}
}

TEST_F(FileTest, RefusedFilesAppearToBeInUse)
{
	kelmtest::runUnprivileged([](const std::string& folder) {
		qstr locked = qrdir::joinPath(folder, "locked.txt");
		ASSERT_TRUE(kelmtest::writeFileBytes(locked, "x"));
		// Mode 0 removes every permission bit, so the open is refused with EACCES.
		ASSERT_EQ(chmod(locked.c_str(), 0), 0);
		qstr message = openError(locked);
		EXPECT_TRUE(message.endsWith(" File appears to be in use. System error: " + qstr(strerror(EACCES)))) << message;
		// A refused file counts as not existing, but readError tells it apart from a missing one
		// by EACCES.
		EXPECT_FALSE(quarn::File::exists(locked));
		EXPECT_EQ(quarn::File::readError(locked), EACCES);
	});
}

TEST_F(FileTest, TheSystemErrorIsTheOpensOwn)
{
	// The diagnosis lists folders after the failed open; the error named must still be the open's.
	this->write("plain", "x");
	// plain is a file, so a write below it fails with ENOTDIR, and the later folder checks must
	// not replace that error.
	qstr message = openError(this->path("plain/inside.txt"), quarn::FileBase::Write);
	EXPECT_TRUE(message.endsWith(" System error: " + qstr(strerror(ENOTDIR)))) << message;

	// Raised by other code after its own failed call: the error current at that moment.
	errno = EACCES;
	// Built directly, the exception reads errno at that moment, here EACCES; with false as its
	// second argument the text says the file was not found.
	message = quarn::_file_could_not_open(this->path("plain/x"), false, __FILE__, __LINE__).getMessage();
	EXPECT_TRUE(message.endsWith(" File not found! System error: " + qstr(strerror(EACCES)))) << message;
}
