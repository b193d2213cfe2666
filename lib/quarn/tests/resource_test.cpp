/*
 * Tests quarn::Resource, qrdir and FolderConfinement. Names are resolved against a process-wide
 * working folder set with setCwd and normalized. Where the exact path is missing, they are matched
 * to the disk ignoring letter case. read gives text with CRLF line ends turned into LF, and writes
 * through a Resource throw. Opens accept only regular files and never block on a FIFO. Under a
 * live FolderConfinement, they refuse what a link leads outside the confined folder, judged on the
 * file actually opened. ResourceTest points the working folder at a temporary folder and restores
 * it after each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "Fifo.h"
#include "TempFolder.h"
#include "quarn/FolderConfinement.h"
#include "quarn/Resource.h"
#include "quarn/Stream.h"
#include "quarn/exception.h"
#include "quarn/file_could_not_open.h"
#include "quarn/file_refused.h"

// Game data in a fresh folder that is the resource working folder for the test.
class ResourceTest : public TempFolder
{
protected:
	// setCwd changes the working folder for the whole process, so the earlier one is kept here and
	// restored in TearDown.
	qstr savedCwd;

	void SetUp() override
	{
		TempFolder::SetUp();
		this->savedCwd = quarn::Resource::getCwd();
		// This must follow TempFolder::SetUp, which provides root.
		quarn::Resource::setCwd(this->root);
		this->write("data/Images/A.png", "image");
		// The CRLF line lets tests tell the 15 raw bytes (8 plus 7) from the text read gives.
		this->write("data/ui/ui.dts", "line 1\r\nline 2\n");
		this->write("data/ui/fonts/f.ttf", "font");
	}

	void TearDown() override
	{
		quarn::Resource::setCwd(this->savedCwd);
		TempFolder::TearDown();
	}
};

TEST(ResourcePaths, FullPathFollowsTheWorkingFolder)
{
	qstr saved = quarn::Resource::getCwd();
	// Without the fixture, the working folder is the default '.', under which names stay relative.
	EXPECT_EQ(saved, ".");
	EXPECT_EQ(quarn::Resource::getMountPath(), "");
	EXPECT_EQ(quarn::Resource::makeFullPath("data/ui/ui.dts"), "data/ui/ui.dts");
	quarn::Resource::setCwd("");
	// An empty working folder makes names hang from '/'.
	EXPECT_EQ(quarn::Resource::makeFullPath("data/ui/ui.dts"), "/data/ui/ui.dts");
	quarn::Resource::setCwd("game\\root/");
	// Backslashes become slashes, the trailing slash goes, and '.' and '..' steps are folded
	// against the preceding part.
	EXPECT_EQ(quarn::Resource::makeFullPath("./data/../cfg/x.cfg"), "game/root/cfg/x.cfg");
	quarn::Resource::setCwd(saved);
}

TEST(ResourcePaths, AbsolutePathsStayAbsolute)
{
	struct Case
	{
		const char* cwd;
		const char* name;
		const char* full;
	};
	// '..' folds against the working folder when there is one ('game' with '../a.png' gives
	// 'a.png'), and stays when nothing precedes it. An empty name resolves to the working folder
	// itself.
	const Case cases[] = {
		{ ".", "data/ui/ui.dts", "data/ui/ui.dts" },
		{ "game", "data/ui/ui.dts", "game/data/ui/ui.dts" },
		{ ".", "/tmp/x/a.amp", "/tmp/x/a.amp" },
		{ "game", "/tmp/x/a.amp", "/tmp/x/a.amp" },
		{ "/srv/game", "/tmp/x/a.amp", "/tmp/x/a.amp" },
		{ ".", "/tmp/x/../y//./a.amp", "/tmp/y/a.amp" },
		{ ".", "\\tmp\\a.amp", "/tmp/a.amp" },
		{ ".", "./data/a.png", "data/a.png" },
		{ "game", "./data/a.png", "game/data/a.png" },
		{ ".", "../a.png", "../a.png" },
		{ "game", "../a.png", "a.png" },
		{ ".", "", "." },
		{ "game", "", "game" },
		{ "", "data/a.png", "/data/a.png" },
		{ "", "/tmp/a.png", "/tmp/a.png" },
	};
	qstr saved = quarn::Resource::getCwd();
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string("cwd '") + c.cwd + "', name '" + c.name + "'");
		quarn::Resource::setCwd(c.cwd);
		EXPECT_EQ(quarn::Resource::makeFullPath(c.name), c.full);
	}
	quarn::Resource::setCwd(saved);
}

TEST_F(ResourceTest, AnAbsolutePathIsReadWhereItIsWhateverTheWorkingFolder)
{
	qstr file = this->path("data/ui/ui.dts");
	// The temporary path must start with '/', or this test would not exercise absolute names.
	ASSERT_EQ(file.rfind("/", 0), 0u) << file;
	for (const char* cwd : { ".", "game", "" })
	{
		SCOPED_TRACE(cwd);
		quarn::Resource::setCwd(cwd);
		EXPECT_EQ(quarn::Resource::resolvePath(file), file);
		EXPECT_TRUE(quarn::Resource::exists(file));
		EXPECT_EQ(quarn::Resource::read(file), "line 1\nline 2\n");
		// Letter case is still matched to the disk below an absolute path.
		EXPECT_EQ(quarn::Resource::resolvePath(this->path("DATA/images/a.PNG")), this->path("data/Images/A.png"));
	}
}

TEST_F(ResourceTest, ReadsMeasuresAndSeeksButNeverWrites)
{
	EXPECT_TRUE(quarn::Resource::exists("data/ui/ui.dts"));
	// sizeOf counts the raw bytes, CR included, while read returns the text without it.
	EXPECT_EQ(quarn::Resource::sizeOf("data/ui/ui.dts"), 15);
	EXPECT_EQ(quarn::Resource::read("data/ui/ui.dts"), "line 1\nline 2\n");

	quarn::Resource resource;
	resource.open("data/ui/ui.dts");
	EXPECT_EQ(resource.size(), 15);
	resource.seek(-7, quarn::StreamBase::End);
	EXPECT_EQ(resource.readLine(), "line 2");
	EXPECT_THROW(resource.writeRaw("x", 1), quarn::_file_not_writeable);
	EXPECT_THROW(resource.dump(int(1)), quarn::_file_not_writeable);
	EXPECT_THROW(resource.writeLine("x"), quarn::_file_not_writeable);
	// The refused writes left the file's bytes on disk unchanged.
	EXPECT_EQ(this->contents("data/ui/ui.dts"), "line 1\r\nline 2\n");

	// The loaders' way: copy it whole into memory and decode from there.
	resource.rewind();
	quarn::Stream memory;
	// All 15 bytes are copied, and afterwards the resource's position is at 0 again.
	EXPECT_EQ(memory.writeRaw(resource), 15);
	EXPECT_EQ(resource.position(), 0);
	resource.close();
	// After close, size throws instead of answering.
	EXPECT_THROW(resource.size(), quarn::_file_not_open);
}

TEST_F(ResourceTest, ALookupIgnoresLetterCaseWhenTheExactPathIsMissing)
{
	// Each path step is matched separately: 'Data' finds 'data' and 'images' finds 'Images'. The
	// result is the disk's spelling.
	EXPECT_EQ(quarn::Resource::resolvePath("Data/images/a.PNG"), this->path("data/Images/A.png"));
	EXPECT_TRUE(quarn::Resource::exists("Data/images/a.PNG"));
	EXPECT_EQ(quarn::Resource::read("DATA/IMAGES/A.PNG"), "image");
	quarn::Resource resource;
	resource.open("data/images/a.png");
	EXPECT_EQ(resource.size(), 5);
	EXPECT_EQ(resource.getFilename(), this->path("data/Images/A.png"));

	// The exact spelling wins when both exist.
	this->write("data/Images/a.png", "lower");
	// An exact match is taken before any case-insensitive one.
	EXPECT_EQ(quarn::Resource::read("data/Images/a.png"), "lower");
	EXPECT_EQ(quarn::Resource::read("data/Images/A.png"), "image");

	EXPECT_FALSE(quarn::Resource::exists("data/images/b.png"));
	// A folder does not count as an existing resource.
	EXPECT_FALSE(quarn::Resource::exists("data/Images"));
	// A name that cannot be matched comes back joined to the working folder, with its case
	// unchanged.
	EXPECT_EQ(quarn::Resource::resolvePath("nothing/Here"), this->path("nothing/Here"));
}

TEST_F(ResourceTest, MissingResourcesRaiseTheDiagnosis)
{
	quarn::Resource resource;
	try
	{
		resource.open("data/ui/missing.dts");
		FAIL();
	}
	catch (const quarn::_file_could_not_open& e)
	{
		// The message names the full path under the working folder, not the name as passed.
		EXPECT_NE(e.getMessage().find("'" + this->path("data/ui/missing.dts") + "' could not be opened! File not found!"),
			std::string::npos) << e.getMessage();
	}
	EXPECT_THROW(quarn::Resource::sizeOf("missing"), quarn::_file_could_not_open);
	// A folder cannot be read as a file.
	EXPECT_THROW(quarn::Resource::read("data/ui"), quarn::_file_could_not_open);

	// The resource form names paths below the resource folder.
	qstr message = quarn::_file_could_not_open("data/images/x.png", true, __FILE__, __LINE__).getMessage();
	// With the resource flag on, the message points to the path part, or the file, that exists on
	// disk in another case.
	EXPECT_NE(message.find("'data/images/x.png' could not be opened! But part of the path seems to have a different case: data/Images"),
		std::string::npos) << message;
	message = quarn::_file_could_not_open("data/Images/a.PNG", true, __FILE__, __LINE__).getMessage();
	EXPECT_NE(message.find(" But there is a file with a different case: data/Images/A.png"), std::string::npos) << message;
}

TEST_F(ResourceTest, FolderFunctions)
{
	// true asks for an exact case match and false lets 'data/UI' find 'data/ui'. An empty name and
	// '.' both mean the working folder.
	EXPECT_TRUE(qrdir::exists("", true));
	EXPECT_TRUE(qrdir::exists(".", true));
	EXPECT_TRUE(qrdir::exists("data/ui", true));
	EXPECT_FALSE(qrdir::exists("data/UI", true));
	EXPECT_TRUE(qrdir::exists("data/UI", false));
	EXPECT_FALSE(qrdir::exists("data/ui/ui.dts", true));

	// files lists only files and directories only folders. With true, each entry is the folder as
	// written plus the name on disk. A missing folder lists nothing instead of throwing.
	EXPECT_EQ(qrdir::directories("data"), (qarray<qstr>{ "Images", "ui" }));
	EXPECT_EQ(qrdir::files("data/ui"), (qarray<qstr>{ "ui.dts" }));
	EXPECT_EQ(qrdir::entries("data/ui", true), (qarray<qstr>{ "data/ui/fonts", "data/ui/ui.dts" }));
	EXPECT_EQ(qrdir::files("data/images", true), (qarray<qstr>{ "data/images/A.png" }));
	EXPECT_TRUE(qrdir::entries("missing").empty());
}

TEST_F(ResourceTest, LoaderThreadsResolveWhileTheWorkingFolderChanges)
{
	std::atomic<bool> stop(false);
	std::atomic<int> found(0);
	std::vector<std::thread> loaders;
	for (int i = 0; i < 3; ++i)
	{
		// Three loaders call exists in a loop while the main thread flips the working folder 200
		// times. The waiting loop below ends only once some lookup has succeeded.
		loaders.emplace_back([&]() {
			while (!stop)
			{
				if (quarn::Resource::exists("data/ui/ui.dts"))
				{
					++found;
				}
			}
		});
	}
	for (int i = 0; i < 200; ++i)
	{
		quarn::Resource::setCwd(i % 2 == 0 ? qstr("") : this->root);
	}
	quarn::Resource::setCwd(this->root);
	while (found == 0)
	{
		std::this_thread::yield();
	}
	stop = true;
	for (std::thread& loader : loaders)
	{
		loader.join();
	}
	EXPECT_GT(found.load(), 0);
}

// Opens: only a regular file is read, never waiting on a FIFO, and inside a confined folder
// only what lies inside it, checked on what was opened rather than by the name beforehand.

namespace
{
	// Counts this process's open descriptors from /proc/self/fd. The iterator's own descriptor is
	// included in every count alike.
	int openDescriptors()
	{
		int count = 0;
		for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
		{
			(void)entry;
			++count;
		}
		return count;
	}

	// The text's beginning, as long as the expected one: for results that go on.
	std::string head(const std::string& text, const std::string& expected)
	{
		// substr stops at the text's end, so a shorter result comes back whole and then compares
		// unequal.
		return text.substr(0, expected.size());
	}

	// How the open of a resource ended: "read: <text>", "refused: <reason>", or
	// "could not open: <message>".
	std::string openResult(const qstr& name)
	{
		try
		{
			// Any other exception propagates and fails the calling test.
			return "read: " + quarn::Resource::read(name);
		}
		catch (const quarn::_file_refused& e)
		{
			// The message must carry the same reason that getReason returns.
			EXPECT_NE(e.getMessage().find("' refused: " + e.getReason()), std::string::npos) << e.getMessage();
			return "refused: " + e.getReason();
		}
		catch (const quarn::_file_could_not_open& e)
		{
			return "could not open: " + e.getMessage();
		}
	}
}

// Where each read ends: inside a folder "game", beside it, and behind links.
class ResourceOpenTest : public ResourceTest
{
protected:
	void SetUp() override
	{
		ResourceTest::SetUp();
		this->write("game/in.txt", "inside");
		this->write("game/sub/deep.txt", "deep");
		this->write("secret.txt", "secret");
		this->write("other/note.txt", "note");
	}

	void link(const std::string& target, const std::string& name) const
	{
		// The target is stored as given, so a relative target is resolved from the link's own
		// folder.
		std::filesystem::create_symlink(target, std::string(this->path(name)));
	}

	// The open's result, failing the test when the open waited.
	std::string openWithoutWaiting(const qstr& name, const std::string& fifo) const
	{
		std::string result;
		EXPECT_TRUE(kelmtest::endsWithoutWaiting(this->path(fifo), [&]() { result = openResult(name); })) << "waited on " << name;
		return result;
	}
};

TEST_F(ResourceOpenTest, OnlyARegularFileIsReadAndNothingWaits)
{
	// Opening a FIFO for reading blocks until a writer comes, so a refusal without waiting shows
	// the type is checked without blocking.
	ASSERT_TRUE(kelmtest::placeFifo(this->path("pipe.txt")));
	this->link("pipe.txt", "to-pipe.txt");
	this->link("/dev/null", "device.txt");
	this->link("game/in.txt", "to-file.txt");
	// Links to a regular file are followed and read. A link to a FIFO or to a device is refused
	// for what it leads to.
	const struct
	{
		const char* name;
		std::string result;
	} cases[] = {
		{ "game/in.txt", "read: inside" },
		{ "GAME/IN.TXT", "read: inside" },
		{ "to-file.txt", "read: inside" },
		{ "pipe.txt", "refused: a FIFO, not a regular file" },
		{ "to-pipe.txt", "refused: a FIFO, not a regular file" },
		{ "device.txt", "refused: a character device, not a regular file" },
		{ "game", "could not open: " },
		{ "missing.txt", "could not open: " },
	};
	// Counted before the opens so the refused ones can be shown to close their descriptors again.
	const int descriptors = openDescriptors();
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		std::string result = this->openWithoutWaiting(c.name, "pipe.txt");
		// Only the start is compared, since could-not-open messages go on with details.
		EXPECT_EQ(head(result, c.result), c.result);
	}
	EXPECT_NE(openResult("missing.txt").find("File not found!"), std::string::npos);
	EXPECT_NE(openResult("game").find("Is a directory"), std::string::npos);
	// Refused files are closed again.
	EXPECT_EQ(openDescriptors(), descriptors);
}

TEST_F(ResourceOpenTest, AConfinedFolderIsReadOnlyFromInside)
{
	// Links inside game: alias and inner stay inside, out and away lead outside, and 'installed'
	// is a second name for game.
	this->link("in.txt", "game/alias.txt");
	this->link("sub", "game/inner");
	this->link("../secret.txt", "game/out.txt");
	this->link("../other", "game/away");
	this->link("game", "installed");
	// Refusals name the link target by its canonical path, so the temporary root is canonicalized
	// to match.
	const std::string real = std::filesystem::canonical(std::string(this->root)).string();
	const struct
	{
		const char* name;
		std::string result;
	} cases[] = {
		{ "game/in.txt", "read: inside" },
		{ "game/alias.txt", "read: inside" },
		{ "game/inner/deep.txt", "read: deep" },
		{ "game/out.txt", "refused: lies outside the folder 'game' through a link (to '" + real + "/secret.txt')" },
		{ "game/away/note.txt", "refused: lies outside the folder 'game' through a link (to '" + real + "/other/note.txt')" },
		{ "game/sub/../out.txt", "refused: lies outside the folder 'game' through a link" },
		// Named outside: what reads it checks that by name, not this open.
		{ "secret.txt", "read: secret" },
	};
	{
		quarn::FolderConfinement confinement;
		// Both confinements are live at once, and each judges only the names below its own folder.
		confinement.set("game");
		// A folder reached through a link, as an installed game may be.
		quarn::FolderConfinement installed;
		installed.set("installed");
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.name);
			std::string result = openResult(c.name);
			EXPECT_EQ(head(result, c.result), c.result);
		}
		EXPECT_EQ(openResult("installed/alias.txt"), "read: inside");
		const std::string installedOut = "refused: lies outside the folder 'installed' through a link";
		EXPECT_EQ(head(openResult("installed/out.txt"), installedOut), installedOut);
		EXPECT_EQ(confinement.whyOutside("game/in.txt"), "");
		EXPECT_EQ(confinement.whyOutside("game/out.txt"), "lies outside the folder 'game' through a link (to '" + real + "/secret.txt')");
		// A name that leaves by '..' is refused by name alone, without the link clause.
		EXPECT_EQ(confinement.whyOutside("game/../secret.txt"), "lies outside the folder 'game'");
	}
	// Lifted with the confinement's end.
	EXPECT_EQ(openResult("game/out.txt"), "read: secret");
}

TEST_F(ResourceOpenTest, WhatIsOpenedIsWhatIsChecked)
{
	quarn::FolderConfinement confinement;
	// The confinement lives until the test ends, so every open below is judged against game.
	confinement.set("game");
	// Checked by its name while it is a plain file inside, then swapped before the open.
	ASSERT_EQ(confinement.whyOutside("game/in.txt"), "");
	std::filesystem::create_symlink("../secret.txt", std::string(this->path("game/swap")));
	// rename replaces in.txt in one step, so the name check above and the open below see different
	// files.
	std::filesystem::rename(std::string(this->path("game/swap")), std::string(this->path("game/in.txt")));
	const std::string refused = "refused: lies outside the folder 'game' through a link";
	EXPECT_EQ(head(openResult("game/in.txt"), refused), refused);
	// Swapped for a FIFO, it neither waits nor is read.
	ASSERT_TRUE(kelmtest::placeFifo(this->path("game/in.txt")));
	EXPECT_EQ(this->openWithoutWaiting("game/in.txt", "game/in.txt"), "refused: a FIFO, not a regular file");
	// Loader threads open while the main thread sets and lifts confinements.
	std::atomic<bool> stop(false);
	std::thread reader([&]() {
		while (!stop)
		{
			openResult("game/sub/deep.txt");
		}
	});
	// Each confinement is set and destroyed within one pass, so confinements come and go while the
	// reader opens. The reader's results are ignored, and only a crash or hang would fail.
	for (int i = 0; i < 200; ++i)
	{
		quarn::FolderConfinement other;
		other.set(i % 2 == 0 ? "game/sub" : "other");
	}
	stop = true;
	reader.join();
}
