#pragma once
// Fixture of the dataset tests: the library over a memory render system and a resource
// folder of its own for each test.

#include <filesystem>
#include <string>

#include <quarn/Resource.h>
#include <tovan/tovanMain.h>

#include "support.h"
#include "../fuzz/fuzz_support.h"

// The GUI library over a memory render system, with the resource folder set to a fresh
// folder of the running test; files are written into it with write.
class DatasetTest : public GuiTest
{
protected:
	MemoryRenderSystem* renderSystem = nullptr;
	std::string folder;
	qstr savedCwd;

	void SetUp() override
	{
		GuiTest::SetUp();
		this->renderSystem = new MemoryRenderSystem();
		tovan::renderSystem = this->renderSystem;
		this->renderSystem->create(tovan::RenderSystem::Options());
		if (tovan::textureExtensions.size() == 0)
		{
			tovan::textureExtensions.push_back(".jpt");
			tovan::textureExtensions.push_back(".png");
			tovan::textureExtensions.push_back(".jpg");
		}
		const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
		std::filesystem::path path = std::filesystem::path(KELM_TEST_OUTPUT) / "tovanui" / info->test_suite_name() / info->name();
		std::filesystem::remove_all(path);
		std::filesystem::create_directories(path);
		this->folder = path.string();
		this->savedCwd = quarn::Resource::getCwd();
		quarn::Resource::setCwd(this->folder);
	}

	void TearDown() override
	{
		// Datasets hold textures of the render system: they go first.
		GuiTest::TearDown();
		quarn::Resource::setCwd(this->savedCwd);
		delete this->renderSystem;
		tovan::renderSystem = nullptr;
	}

	// Writes a file below the test's resource folder, making its folders.
	void write(const std::string& path, const std::string& content)
	{
		datasetfuzz::writeFile(this->folder, path, content);
	}

	void writePng(const std::string& path, int width, int height)
	{
		this->write(path, makePng(width, height));
	}
};
