// The byte sources clips read from: memory, disk files and game resources.

#include <cstring>
#include <filesystem>

#include <quarn/Resource.h>
#include <quarn/exception.h>

#include "ClipFixture.h"
#include "TestFiles.h"

using namespace theoraplayback;
using namespace theoraplayback_test;

namespace
{
	// Byte i is i * 7 truncated to a byte, so positions differ within every run of 256.
	std::vector<unsigned char> counting(int size)
	{
		std::vector<unsigned char> bytes((size_t)size);
		for (int i = 0; i < size; ++i)
		{
			bytes[(size_t)i] = (unsigned char)(i * 7);
		}
		return bytes;
	}

	// Reads what a source gives from a position: its bytes until a read gives 0.
	void expectReads(DataSource& source, const std::vector<unsigned char>& bytes)
	{
		// The source must hold at least 100 bytes. A 4096-byte read from 100 before the end
		// returns only those 100.
		source.seek(bytes.size() - 100);
		std::vector<unsigned char> buffer(4096);
		EXPECT_EQ(source.read(buffer.data(), 4096), 100);
		EXPECT_EQ(std::memcmp(buffer.data(), &bytes[bytes.size() - 100], 100), 0);
		// At the end, a read returns 0 and the position stays at the size.
		EXPECT_EQ(source.read(buffer.data(), 4096), 0);
		EXPECT_EQ(source.tell(), bytes.size());
		source.seek(10);
		EXPECT_EQ(source.read(buffer.data(), 5), 5);
		EXPECT_EQ(buffer[0], bytes[10]);
		EXPECT_EQ(source.tell(), 15u);
		EXPECT_EQ(source.size(), bytes.size());
	}
}

TEST(DataSource, MemorySource)
{
	const std::vector<unsigned char> bytes = counting(5000);
	MemoryFileDataSource source(copyToNew(bytes), 5000, "intro.ogv");
	// The memory source's name is the given name with a "MEM:" prefix.
	EXPECT_EQ(source.repr(), "MEM:intro.ogv");
	EXPECT_EQ(source.tell(), 0u);
	expectReads(source, bytes);
}

TEST(DataSource, MemorySourceClampsPositionsPastTheEnd)
{
	const std::vector<unsigned char> bytes = counting(300);
	MemoryFileDataSource source(copyToNew(bytes), 300, "x");
	// A seek past the end clamps the position to the size, here 300.
	source.seek(1u << 30);
	EXPECT_EQ(source.tell(), 300u);
	unsigned char buffer[64];
	EXPECT_EQ(source.read(buffer, 64), 0);
	// A negative count reads nothing rather than failing.
	EXPECT_EQ(source.read(buffer, -5), 0);
}

TEST(DataSource, FileSource)
{
	const std::vector<unsigned char> bytes = counting(9000);
	const std::string path = kelmtest::testFolder("theoraplayback") + "/clip.ogv";
	ASSERT_TRUE(writeFile(path, bytes));
	FileDataSource source(path);
	EXPECT_EQ(source.repr(), path);
	// Nothing is opened before the first use.
	EXPECT_EQ(source.tell(), 0u);
	expectReads(source, bytes);
}

TEST(DataSource, FileSourceThatCannotOpen)
{
	TestLog log;
	const std::string folder = kelmtest::testFolder("theoraplayback");
	// Both a missing file and a directory fail to open as a file.
	for (const std::string& path : {folder + "/missing.ogv", folder})
	{
		SCOPED_TRACE(path);
		FileDataSource source(path);
		unsigned char buffer[16];
		try
		{
			// The open failure shows up on the first read, not at construction.
			source.read(buffer, 16);
			ADD_FAILURE() << "opened";
		}
		catch (_GenericException& e)
		{
			EXPECT_EQ(e.getErrorText(), "Can't open video file: " + path);
			// repr adds the exception's class, source file and line to the text.
			EXPECT_EQ(e.repr(), "GenericException: [DataSource.cpp:" + std::to_string(e.lineNumber) +
			                        "] - Can't open video file: " + path);
		}
		EXPECT_TRUE(log.contains("Can't open video file: " + path));
		// A failed open leaves the position at 0.
		EXPECT_EQ(source.tell(), 0u);
	}
}

TEST(DataSource, ResourceSource)
{
	const std::vector<unsigned char> bytes = counting(7000);
	const std::string folder = kelmtest::testFolder("theoraplayback");
	std::filesystem::create_directories(folder + "/data/video");
	ASSERT_TRUE(writeFile(folder + "/data/video/Intro.ogv", bytes));
	// Resource names resolve against this working directory, which is restored at the end.
	const qstr cwd = quarn::Resource::getCwd();
	quarn::Resource::setCwd(qstr(folder));
	{
		// Data authored on case-blind systems: the name's case need not match the disk.
		TovanVideoDataSource source("data/video/intro.ogv");
		EXPECT_EQ(source.repr(), "QRESOURCE:data/video/intro.ogv");
		expectReads(source, bytes);
		// As with memory, a seek past the end clamps to the size, 7000.
		source.seek(1u << 20);
		EXPECT_EQ(source.tell(), 7000u);
	}
	// A missing resource fails at construction with quarn::exception, unlike the file source.
	EXPECT_THROW(TovanVideoDataSource("data/video/missing.ogv"), quarn::exception);
	quarn::Resource::setCwd(cwd);
}

TEST(DataSource, ClipsAreNamedAfterTheirSource)
{
	TestLog log;
	const std::vector<unsigned char> bytes = clipOf(3);
	const std::string folder = kelmtest::testFolder("theoraplayback");
	ASSERT_TRUE(writeFile(folder + "/clip.ogv", bytes));
	const qstr cwd = quarn::Resource::getCwd();
	quarn::Resource::setCwd(qstr(folder));
	VideoManager manager(1);
	// The three ways to create a clip each name it after its source: the plain path, "QRESOURCE:"
	// plus the resource name, or "MEM:" plus the given name.
	VideoClip* fromFile = manager.createVideoClip(folder + "/clip.ogv", TH_BGRX);
	VideoClip* fromResource = manager.createVideoClip(new TovanVideoDataSource("clip.ogv"), TH_BGRX);
	VideoClip* fromMemory = manager.createVideoClip(new MemoryFileDataSource(copyToNew(bytes), (unsigned)bytes.size(), "clip.ogv"), TH_BGRX);
	EXPECT_EQ(fromFile->getName(), folder + "/clip.ogv");
	EXPECT_EQ(fromResource->getName(), "QRESOURCE:clip.ogv");
	EXPECT_EQ(fromMemory->getName(), "MEM:clip.ogv");
	for (VideoClip* clip : {fromFile, fromResource, fromMemory})
	{
		EXPECT_EQ(clip->getNumFrames(), 3);
	}
	quarn::Resource::setCwd(cwd);
}
