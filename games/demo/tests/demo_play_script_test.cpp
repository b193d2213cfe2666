// The play command as a person runs it again and again: with nothing changed it asks the
// package database once, configures nothing and leaves what is up to date to the build, then
// starts the player in the game's folder; a missing package is installed, and a build not yet
// configured for playing is configured. The tools it calls are stand-ins that note each call.

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FileBytes.h"
#include "TestFiles.h"

namespace fs = std::filesystem;

namespace
{
	void writeFile(const std::string& path, const std::string& text, bool program = false)
	{
		fs::create_directories(fs::path(path).parent_path());
		std::ofstream(path, std::ios::binary) << text;
		if (program)
		{
			chmod(path.c_str(), 0755);
		}
	}

	std::vector<std::string> linesOf(const std::string& text)
	{
		std::vector<std::string> lines;
		std::istringstream in(text);
		for (std::string line; std::getline(in, line);)
		{
			lines.push_back(line);
		}
		return lines;
	}

	int countStarting(const std::vector<std::string>& lines, const std::string& start)
	{
		int count = 0;
		for (const std::string& line : lines)
		{
			count += (line.rfind(start, 0) == 0 ? 1 : 0);
		}
		return count;
	}
}

TEST(DemoPlayScriptTest, RunAgainItOnlyDoesWhatIsNeeded)
{
	const fs::path source = fs::path(KELM_DEMO_SOURCE).parent_path().parent_path();
	struct Case
	{
		const char* name;
		// The build's settings; none when it was never configured.
		const char* cache;
		// A package the machine lacks, or "".
		const char* missing;
		bool configures;
	};
	const char* playing = "CMAKE_BUILD_TYPE:STRING=Release\nKELM_BUILD_DEMO:BOOL=ON\nKELM_BUILD_TESTS:BOOL=OFF\n";
	const Case cases[] = {
		{ "nothing changed", playing, "", false },
		// The test command's optimized build plays as well.
		{ "the tests' optimized build", "CMAKE_BUILD_TYPE:STRING=Release\nKELM_BUILD_DEMO:BOOL=ON\nKELM_BUILD_TESTS:BOOL=ON\n", "", false },
		{ "never configured", nullptr, "", true },
		{ "configured sanitized", "CMAKE_BUILD_TYPE:STRING=Release\nKELM_BUILD_DEMO:BOOL=ON\nKELM_SANITIZE:BOOL=ON\n", "", true },
		{ "configured without the demo", "CMAKE_BUILD_TYPE:STRING=Release\nKELM_BUILD_DEMO:BOOL=OFF\n", "", true },
		{ "a package missing", playing, "xfonts-base", false },
	};
	int index = 0;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		const std::string folder = fs::weakly_canonical(kelmtest::testFolder("demo_play_script") + "/" + std::to_string(index++)).string();
		const std::string root = folder + "/tree", build = root + "/build/release", calls = folder + "/calls";
		fs::create_directories(root + "/tools");
		fs::copy_file(source / "tools/play.sh", root + "/tools/play.sh");
		fs::copy_file(source / "tools/install-deps.sh", root + "/tools/install-deps.sh");
		fs::create_directories(build + "/games/demo");
		if (c.cache != nullptr)
		{
			writeFile(build + "/CMakeCache.txt", "CMAKE_HOME_DIRECTORY:INTERNAL=" + root + "\n" + c.cache);
			writeFile(build + "/build.ninja", "");
		}
		// Stand-ins: each notes its call; the package database knows every package but one.
		const std::string note = "#!/bin/sh\necho \"$(basename \"$0\") $*\" >> \"$KELM_TEST_CALLS\"\n";
		for (const char* tool : { "cmake", "apt-get" })
		{
			writeFile(folder + "/bin/" + tool, note, true);
		}
		writeFile(folder + "/bin/sudo", "#!/bin/sh\nexec \"$@\"\n", true);
		writeFile(folder + "/bin/dpkg-query", note +
			"for p in \"$@\"; do case \"$p\" in -*|\"$KELM_TEST_MISSING\") ;; *) echo \"$p=install ok installed\" ;; esac; done\n", true);
		writeFile(build + "/player/kelm", "#!/bin/sh\necho \"kelm $(pwd) $*\" >> \"$KELM_TEST_CALLS\"\n", true);

		const std::string command = "env PATH='" + folder + "/bin':\"$PATH\" KELM_TEST_CALLS='" + calls + "' KELM_TEST_MISSING='" + c.missing +
			"' bash '" + root + "/tools/play.sh' --then > '" + folder + "/out' 2>&1";
		ASSERT_EQ(std::system(command.c_str()), 0) << kelmtest::readFileBytes(folder + "/out");
		const std::vector<std::string> called = linesOf(kelmtest::readFileBytes(calls));
		std::string all;
		for (const std::string& line : called)
		{
			all += line + "\n";
		}
		SCOPED_TRACE(all);

		EXPECT_EQ(countStarting(called, "dpkg-query "), 1) << "one query for every package";
		if (*c.missing != '\0')
		{
			// That one alone.
			EXPECT_EQ(std::count(called.begin(), called.end(), "apt-get install -y --no-install-recommends " + std::string(c.missing)), 1);
			EXPECT_EQ(countStarting(called, "apt-get install"), 1);
		}
		else
		{
			EXPECT_EQ(countStarting(called, "apt-get"), 0);
		}
		EXPECT_EQ(countStarting(called, "cmake -S"), c.configures ? 1 : 0);
		EXPECT_EQ(countStarting(called, "cmake --build " + build + " "), 1);
		ASSERT_FALSE(called.empty());
		EXPECT_EQ(called.back(), "kelm " + build + "/games/demo --then");
	}
}
