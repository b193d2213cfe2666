// The demo game's files: the built game holds exactly the files its ASSETS.md lists, making
// the assets again gives the same bytes within the size budget, open to every user as far
// as the umask allows, every action-map colour of a scene has its handler table in the
// scene's script and every handler table its region, and the pictures draw things as the
// texts name them.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <quarn/Resource.h>
#include <tovan/Image.h>

#include "DemoSession.h"
#include "TestFiles.h"

namespace fs = std::filesystem;

namespace
{
	std::string readText(const fs::path& path)
	{
		std::ifstream in(path, std::ios::binary);
		std::stringstream text;
		text << in.rdbuf();
		return text.str();
	}

	// Relative paths of every file below the folder.
	std::set<std::string> filesBelow(const fs::path& folder)
	{
		std::set<std::string> out;
		for (const auto& entry : fs::recursive_directory_iterator(folder))
		{
			if (entry.is_regular_file())
			{
				out.insert(fs::relative(entry.path(), folder).generic_string());
			}
		}
		return out;
	}

	std::string octal(fs::perms mode)
	{
		char text[8];
		snprintf(text, sizeof(text), "%04o", (unsigned)mode & 07777);
		return text;
	}

	std::string listed(const std::set<std::string>& names)
	{
		std::string out;
		for (const std::string& name : names)
		{
			out += "  " + name + "\n";
		}
		return out;
	}
}

TEST(DemoAssetsTest, TheBuiltGameHoldsExactlyTheListedFiles)
{
	std::set<std::string> inList;
	std::regex row("^\\| `([^`]+)` \\|");
	std::istringstream lines(readText(fs::path(KELM_DEMO_SOURCE) / "ASSETS.md"));
	for (std::string line; std::getline(lines, line);)
	{
		std::smatch match;
		if (std::regex_search(line, match, row))
		{
			inList.insert(match[1]);
		}
	}
	std::set<std::string> built = filesBelow(demotest::builtGame());
	std::set<std::string> unlisted, missing;
	for (const std::string& name : built)
	{
		if (inList.count(name) == 0)
		{
			unlisted.insert(name);
		}
	}
	for (const std::string& name : inList)
	{
		if (built.count(name) == 0)
		{
			missing.insert(name);
		}
	}
	EXPECT_TRUE(unlisted.empty()) << "built but not in ASSETS.md:\n" << listed(unlisted);
	EXPECT_TRUE(missing.empty()) << "in ASSETS.md but not built:\n" << listed(missing);
}

TEST(DemoAssetsTest, MakingAgainGivesTheSameBytesInSizeReadableByEveryUser)
{
	std::string folder = kelmtest::testFolder("demo");
	// Made by one user (root, often) and played by others: as copies and a compiler's output,
	// the game is as open as the maker's umask allows.
	std::string command = std::string("umask 022 && '") + KELM_DEMO_ASSETS + "' '" + KELM_DEMO_SOURCE + "' '" + folder + "/game' '" +
		folder + "/work' '" + KELM_DEMO_FONT + "' '" + KELM_DEMO_FONT_LICENCE + "'";
	ASSERT_EQ(std::system(command.c_str()), 0) << command;

	std::set<std::string> again = filesBelow(folder + "/game");
	EXPECT_EQ(again, filesBelow(demotest::builtGame()));
	uintmax_t total = 0;
	for (const std::string& name : again)
	{
		total += fs::file_size(fs::path(folder) / "game" / name);
		EXPECT_TRUE(readText(fs::path(folder) / "game" / name) == readText(fs::path(demotest::builtGame()) / name)) << name;
	}
	EXPECT_LT(total, 20u * 1024 * 1024);

	std::string closed;
	for (const auto& entry : fs::recursive_directory_iterator(fs::path(folder) / "game"))
	{
		const fs::perms others = fs::perms::others_read | (entry.is_directory() ? fs::perms::others_exec : fs::perms::none);
		const fs::perms mode = entry.symlink_status().permissions();
		if ((mode & others) != others)
		{
			closed += "  " + fs::relative(entry.path(), fs::path(folder) / "game").generic_string() + " (" + octal(mode) + ")\n";
		}
	}
	EXPECT_EQ(closed, "") << "closed to other users";
}

TEST(DemoAssetsTest, EveryRegionHasAHandlerTableAndEveryTableARegion)
{
	qstr oldCwd = quarn::Resource::getCwd();
	quarn::Resource::setCwd(demotest::builtGame());
	std::regex handler("(^|\\n)(_[0-9A-F]{6}) = \\{");
	int scenes = 0;
	for (const char* chapter : { "shore", "tower" })
	{
		fs::path chapterFolder = fs::path(demotest::builtGame()) / "data/chapters" / chapter;
		for (const auto& entry : fs::directory_iterator(chapterFolder / "scenes"))
		{
			std::string scene = entry.path().stem().string();
			std::string script = readText(entry.path());
			std::set<std::string> tables, regions;
			for (std::sregex_iterator it(script.begin(), script.end(), handler), end; it != end; ++it)
			{
				tables.insert((*it)[2]);
			}
			std::string amp = std::string("data/chapters/") + chapter + "/action_maps/" + scene + ".amp";
			ASSERT_TRUE(fs::exists(chapterFolder / "action_maps" / (scene + ".amp"))) << scene << " has no action map";
			for (const demotest::Region& region : demotest::regionsOf(amp))
			{
				char name[8];
				snprintf(name, sizeof(name), "_%06X", region.rgb);
				regions.insert(name);
			}
			EXPECT_FALSE(regions.empty()) << scene;
			EXPECT_EQ(tables, regions) << chapter << "." << scene;
			++scenes;
		}
	}
	EXPECT_EQ(scenes, 6);
	quarn::Resource::setCwd(oldCwd);
}

TEST(DemoAssetsTest, TheOldIronKeyIsDrawnInIron)
{
	// In the sand and in the inventory (and in hand, the same icon): grey iron, perhaps rusty,
	// never gold.
	for (const char* name : { "data/ui/items/key.png", "data/chapters/shore/key_glint.png" })
	{
		SCOPED_TRACE(name);
		std::unique_ptr<tovan::Image> picture(tovan::Image::createFromFile((demotest::builtGame() + "/" + name).c_str(),
			tovan::Image::RGBA));
		ASSERT_NE(picture, nullptr);
		double sum[3] = { 0.0, 0.0, 0.0 };
		double weight = 0.0;
		for (int i = 0; i < picture->width * picture->height; ++i)
		{
			const unsigned char* pixel = picture->data + 4 * i;
			for (int channel = 0; channel < 3; ++channel)
			{
				sum[channel] += pixel[channel] * pixel[3] / 255.0;
			}
			weight += pixel[3] / 255.0;
		}
		ASSERT_GT(weight, 100.0) << "hardly anything drawn";
		const double r = sum[0] / weight, g = sum[1] / weight, b = sum[2] / weight;
		// Gold is much more red and green than blue; iron about even, rust a little red.
		EXPECT_LT(std::min(r, g) - b, 30.0) << "mean colour " << r << ", " << g << ", " << b;
	}
}
