#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "quarn/Resource.h"
#include "quarn/Stream.h"
#include "quarn/exception.h"
#include "quarn/file_could_not_open.h"

// Game data in a fresh folder that is the resource working folder for the test.
class ResourceTest : public TempFolder
{
protected:
	qstr savedCwd;

	void SetUp() override
	{
		TempFolder::SetUp();
		this->savedCwd = quarn::Resource::getCwd();
		quarn::Resource::setCwd(this->root);
		this->write("data/Images/A.png", "image");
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
	EXPECT_EQ(saved, ".");
	EXPECT_EQ(quarn::Resource::getMountPath(), "");
	EXPECT_EQ(quarn::Resource::makeFullPath("data/ui/ui.dts"), "data/ui/ui.dts");
	quarn::Resource::setCwd("");
	EXPECT_EQ(quarn::Resource::makeFullPath("data/ui/ui.dts"), "/data/ui/ui.dts");
	quarn::Resource::setCwd("game\\root/");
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
	EXPECT_EQ(this->contents("data/ui/ui.dts"), "line 1\r\nline 2\n");

	// The loaders' way: copy it whole into memory and decode from there.
	resource.rewind();
	quarn::Stream memory;
	EXPECT_EQ(memory.writeRaw(resource), 15);
	EXPECT_EQ(resource.position(), 0);
	resource.close();
	EXPECT_THROW(resource.size(), quarn::_file_not_open);
}

TEST_F(ResourceTest, ALookupIgnoresLetterCaseWhenTheExactPathIsMissing)
{
	EXPECT_EQ(quarn::Resource::resolvePath("Data/images/a.PNG"), this->path("data/Images/A.png"));
	EXPECT_TRUE(quarn::Resource::exists("Data/images/a.PNG"));
	EXPECT_EQ(quarn::Resource::read("DATA/IMAGES/A.PNG"), "image");
	quarn::Resource resource;
	resource.open("data/images/a.png");
	EXPECT_EQ(resource.size(), 5);
	EXPECT_EQ(resource.getFilename(), this->path("data/Images/A.png"));

	// The exact spelling wins when both exist.
	this->write("data/Images/a.png", "lower");
	EXPECT_EQ(quarn::Resource::read("data/Images/a.png"), "lower");
	EXPECT_EQ(quarn::Resource::read("data/Images/A.png"), "image");

	EXPECT_FALSE(quarn::Resource::exists("data/images/b.png"));
	EXPECT_FALSE(quarn::Resource::exists("data/Images"));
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
		EXPECT_NE(e.getMessage().find("'" + this->path("data/ui/missing.dts") + "' could not be opened! File not found!"),
			std::string::npos) << e.getMessage();
	}
	EXPECT_THROW(quarn::Resource::sizeOf("missing"), quarn::_file_could_not_open);
	EXPECT_THROW(quarn::Resource::read("data/ui"), quarn::_file_could_not_open);

	// The resource form names paths below the resource folder.
	qstr message = quarn::_file_could_not_open("data/images/x.png", true, __FILE__, __LINE__).getMessage();
	EXPECT_NE(message.find("'data/images/x.png' could not be opened! But part of the path seems to have a different case: data/Images"),
		std::string::npos) << message;
	message = quarn::_file_could_not_open("data/Images/a.PNG", true, __FILE__, __LINE__).getMessage();
	EXPECT_NE(message.find(" But there is a file with a different case: data/Images/A.png"), std::string::npos) << message;
}

TEST_F(ResourceTest, FolderFunctions)
{
	EXPECT_TRUE(qrdir::exists("", true));
	EXPECT_TRUE(qrdir::exists(".", true));
	EXPECT_TRUE(qrdir::exists("data/ui", true));
	EXPECT_FALSE(qrdir::exists("data/UI", true));
	EXPECT_TRUE(qrdir::exists("data/UI", false));
	EXPECT_FALSE(qrdir::exists("data/ui/ui.dts", true));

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
