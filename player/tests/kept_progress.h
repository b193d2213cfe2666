#pragma once
// Progress the real player has not written yet, and the check that it was kept: a game's script
// makes it once the first scene is up, and the next start loads it and says what it has.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "FileBytes.h"
#include "PlayerProcess.h"
#include "WaitFor.h"
#include "startup_game.h"

namespace keptprogress
{
	// Defines makeProgress(), which takes a profile of its own, sets the gold to 7 without writing
	// it, and notes the profile's folder in profile.txt; and a frame handler that, once the first
	// scene is up, calls it and then play(), the test's own, once.
	inline const char* progressScript()
	{
		return
			"vars.create('gold', 0)\n"
			"function ui.OnSceneActivated(name) activated = true end\n"
			"function makeProgress()\n"
			"  local folder = profile.create('Tester')\n"
			"  profile.change(folder)\n"
			"  vars.set('gold', 7)\n"
			"  profile.sync()\n"
			"  local file = assert(io.open('profile.txt', 'w'))\n"
			"  file:write(folder)\n"
			"  file:close()\n"
			"end\n"
			"function ui.update(dt)\n"
			"  if not activated or played then return end\n"
			"  played = true\n"
			"  makeProgress()\n"
			"  play()\n"
			"end\n";
	}

	// The test game in the folder with the script and the test's play() beside it.
	inline void prepare(const std::string& game, const std::string& play)
	{
		startupgame::prepare(std::string(KELM_TEST_DATA) + "/scenes/game", game);
		std::ofstream(game + "/data/lib/01_progress.lua") << progressScript();
		std::ofstream(game + "/data/lib/02_play.lua") << play;
	}

	// Loads the noted profile, writes what it has of the gold and ends.
	inline const char* nextStartScript()
	{
		return
			"vars.create('gold', 0)\n"
			"function ui.OnSceneActivated(name) activated = true end\n"
			"function ui.update(dt)\n"
			"  if not activated or done then return end\n"
			"  done = true\n"
			"  local file = assert(io.open('profile.txt', 'r'))\n"
			"  profile.change(file:read('*a'))\n"
			"  file:close()\n"
			"  local out = assert(io.open('gold.txt', 'w'))\n"
			"  out:write(tostring(vars.gold))\n"
			"  out:close()\n"
			"  kelm.endProgram()\n"
			"end\n";
	}

	// The ended player wrote the gold into its profile, and the next start in the same user
	// folder, with the game's scripts in the folder of lib replaced by the loading one, has it.
	inline void expectKept(kelmtest::PlayerProcess& ended, const std::string& game, const std::string& folder,
		const std::string& display)
	{
		const std::string profileFolder = kelmtest::readFileBytes(game + "/profile.txt");
		ASSERT_FALSE(profileFolder.empty()) << ended.log();
		const std::string saved = kelmtest::readFileBytes(ended.userFolder() + profileFolder + "/vars.diff");
		EXPECT_NE(saved.find("gold: 7\n"), std::string::npos) << saved << ended.log();

		for (const auto& entry : std::filesystem::directory_iterator(game + "/data/lib"))
		{
			if (entry.path().filename() != "00_setup.lua")
			{
				std::filesystem::remove(entry.path());
			}
		}
		std::ofstream(game + "/data/lib/01_next.lua") << nextStartScript();
		kelmtest::PlayerProcess next(KELM_PLAYER, game, folder);
		ASSERT_TRUE(next.start(display));
		EXPECT_EQ(next.wait(kelmtest::mustHappenSeconds), 0) << next.log();
		EXPECT_EQ(kelmtest::readFileBytes(game + "/gold.txt"), "7") << next.log();
	}
}
