// The demo played by the engine's test program over several sittings, as a player would:
// each leg is a list of inputs from a restart to a checkpoint, where the window is closed.
// At each checkpoint the saved state is read back (checksum, scene, items, story variables),
// the log is checked (scene switches in order, no warning or error, an orderly end) and a
// picture is taken; the next leg starts where the saved state says.

#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <vardis/AchievementFile.h>

#include "FileBytes.h"
#include "TestFiles.h"
#include "TextOrder.h"
#include "VariableDictionary.h"

namespace
{
	namespace fs = std::filesystem;

	struct Leg
	{
		const char* name;
		// Inputs at a step of 0.1 s; the window is closed at the end.
		const char* inputs;
		// Scenes activated on the way, in order.
		std::vector<std::string> scenes;
		// Saved variables expected at the checkpoint ("" for one left at its default).
		std::map<std::string, std::string> saved;
	};

	// Points are window pixels of the demo's 800x600 window.
	const Leg legs[] = {
		{ "1_beach",
			"28 move 190 358\n30 click 190 358\n"     // the menu's New game
			"58 move 254 464\n60 click 254 464\n"     // the key in the sand
			"68 move 430 400\n70 click 430 400\n"     // the cord on the wreck
			"100 close\n",
			{ "activating scene title", "activating scene beach" },
			{ { "active_scene", "shore.beach" }, { "items", "key,cord" }, { "key_found", "1" }, { "cord_taken", "1" } } },
		{ "2_dialog",
			"28 move 75 320\n30 click 75 320\n"       // up to the hut
			"58 move 250 300\n60 click 250 300\n"     // the keeper
			"63 move 400 473\n65 click 400 473\n"     // why the light is out
			"193 move 400 473\n195 click 400 473\n"   // how to get into the tower
			"293 move 400 473\n295 click 400 473\n"   // goodbye
			"360 close\n",
			{ "activating scene beach", "activating scene hut" },
			{ { "active_scene", "shore.hut" }, { "keeper_talked", "1" }, { "keeper_trust", "1" }, { "items", "key,cord" } } },
		{ "3_combination",
			"28 move 542 217\n30 click 542 217\n"     // the oil on the shelf
			"38 move 264 552\n40 click 264 552\n"     // the cord...
			"43 move 340 552\n45 click 340 552\n"     // ...onto the oil
			"60 close\n",
			{ "activating scene hut" },
			{ { "active_scene", "shore.hut" }, { "oil_taken", "1" }, { "items", "key,oiled_wick" } } },
		{ "4_crossing",
			"28 move 700 305\n30 click 700 305\n"     // back to the beach
			"63 move 680 400\n65 click 680 400\n"     // the rowboat: the cut-scene, then the tower
			"210 close\n",
			{ "activating scene hut", "activating scene beach", "activating scene door" },
			{ { "active_scene", "tower.door" }, { "crossing_seen", "1" }, { "items", "key,oiled_wick" } } },
		{ "5_ending",
			"28 move 188 552\n30 click 188 552\n"     // the key...
			"33 move 400 390\n35 click 400 390\n"     // ...to the door
			"43 move 400 390\n45 click 400 390\n"     // up the stairs
			"78 move 188 552\n80 click 188 552\n"     // the wick...
			"83 move 400 330\n85 click 400 330\n"     // ...to the lamp; the ending follows
			"180 close\n",
			{ "activating scene door", "activating scene lamp", "activating scene ending" },
			{ { "active_scene", "tower.ending" }, { "door_open", "1" }, { "lamp_lit", "1" }, { "items", "" } } },
	};

	// Log lines that report a problem.
	std::string problemsIn(const std::string& log)
	{
		std::istringstream lines(log);
		std::string found;
		for (std::string line; std::getline(lines, line); )
		{
			if (line.find("WARNING") != std::string::npos || line.find("ERROR") != std::string::npos ||
				line.find("rror") != std::string::npos || line.find("arning") != std::string::npos)
			{
				found += line + "\n";
			}
		}
		return found;
	}
}

class DemoRunnerTest : public ::testing::Test
{
protected:
	std::string folder;
	std::string game;
	std::string home;

	void SetUp() override
	{
		this->folder = kelmtest::testFolder("demo-runner");
		this->game = this->folder + "/game";
		// A run of its own: its copy of the game, user data and lock folders.
		this->home = this->folder + "/home";
		fs::copy(KELM_DEMO_GAME, this->game, fs::copy_options::recursive);
		fs::create_directories(this->folder + "/run");
		chmod((this->folder + "/run").c_str(), 0700);
	}

	// Plays the inputs from a start of the program; its exit code, or -1.
	int play(const std::string& name, const std::string& inputs)
	{
		std::string file = this->folder + "/" + name + ".inputs";
		std::ofstream(file) << inputs;
		std::string command = "cd '" + this->game + "' && XDG_DATA_HOME='" + this->home + "' XDG_RUNTIME_DIR='" + this->folder +
			"/run' USER=player '" + std::string(KELM_RUNNER) + "' --step 0.1 --inputs '" + file + "' > '" + this->folder + "/" +
			name + ".out' 2>&1";
		int status = std::system(command.c_str());
		return (status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1);
	}

	// The user folder the game writes into (its company, title and user name).
	std::string user() const { return this->home + "/Zentak Games/Kelm Demo/player/"; }
};

TEST_F(DemoRunnerTest, PlaysToTheEndOverFiveSittingsResumingFromTheSavedState)
{
	for (const Leg& leg : legs)
	{
		SCOPED_TRACE(leg.name);
		std::string inputs = leg.inputs;
		// The picture of the checkpoint, just before the window closes.
		size_t close = inputs.rfind('\n', inputs.size() - 2);
		int closeFrame = std::atoi(inputs.c_str() + close + 1);
		inputs += std::to_string(closeFrame - 1) + " screenshot " + this->folder + "/" + leg.name + ".png\n";
		int code = this->play(leg.name, inputs);
		// Each start writes the log anew: this sitting's scenes in order, no problem, an orderly end.
		std::string sitting = kelmtest::readFileBytes(this->user() + "game.log");
		ASSERT_EQ(code, 0) << kelmtest::readFileBytes(this->folder + "/" + leg.name + ".out") << sitting;
		std::vector<std::string> order = leg.scenes;
		order.push_back("KELM destroyed");
		EXPECT_EQ(kelmtest::missingInOrder(sitting, order), "") << sitting;
		EXPECT_EQ(problemsIn(sitting), "");

		// The saved state: a whole file with a valid checksum and the story so far.
		std::string diff = this->user() + "Player/vars.diff";
		VariableDictionary saved;
		ASSERT_TRUE(saved.loadDiff(diff, true, true, true, false)) << kelmtest::readFileBytes(diff);
		for (const auto& expected : leg.saved)
		{
			qstr value = (saved.variables.hasKey(expected.first) ? saved.variables.at(expected.first).getValue() : qstr());
			EXPECT_EQ(std::string(value), expected.second) << expected.first << "\n" << kelmtest::readFileBytes(diff);
		}
		EXPECT_TRUE(fs::exists(this->folder + "/" + leg.name + ".png"));
	}

	// The achievement, unlocked in the last sitting and kept in the profile's record file.
	qarray<vardis::Achievement> records;
	qstr problem;
	ASSERT_TRUE(vardis::AchievementFile::read(this->user() + "vardis/Player.ach", records, problem)) << problem;
	ASSERT_EQ(records.size(), 1);
	EXPECT_EQ(records[0].name, "keeper_of_the_light");
	EXPECT_EQ(records[0].progress, 1.0f);
}

TEST_F(DemoRunnerTest, KilledAtRandomMomentsTheSavedStateAlwaysLoadsAndResumes)
{
	// Fewer under the sanitizers, which play several times slower.
#if defined(__SANITIZE_ADDRESS__)
	const int kills = 4;
#else
	const int kills = 20;
#endif
	const std::string playthrough = kelmtest::readFileBytes(std::string(KELM_DEMO_SOURCE) + "/tests/playthrough.inputs");
	const unsigned seed = std::random_device{}();
	SCOPED_TRACE("seed " + std::to_string(seed));
	std::mt19937 random(seed);
	// From the first save (the menu's new game) to the rowboat.
	std::uniform_int_distribution<int> frames(60, 460);
	for (int i = 0; i < kills; ++i)
	{
		int frame = frames(random);
		SCOPED_TRACE("killed at frame " + std::to_string(frame));
		fs::remove_all(this->home);
		std::string name = "kill" + std::to_string(i);
		// The shell reports a child ended by SIGKILL as 128 + 9.
		ASSERT_EQ(this->play(name, playthrough + std::to_string(frame) + " kill\n"), 128 + SIGKILL);

		// The last or the previous state, whole: the file itself, else its backup.
		std::string diff = this->user() + "Player/vars.diff";
		VariableDictionary saved;
		bool whole = fs::exists(diff) && saved.loadDiff(diff, true, true, true, false);
		if (!whole)
		{
			whole = fs::exists(diff + ".backup") && saved.loadDiff(diff + ".backup", true, true, true, false);
		}
		ASSERT_TRUE(whole) << kelmtest::readFileBytes(diff);
		ASSERT_TRUE(saved.variables.hasKey("active_scene"));
		std::string scene = saved.variables.at("active_scene").getValue();

		// A restart resumes there and ends in order.
		ASSERT_EQ(this->play(name + "_restart", "40 close\n"), 0) << kelmtest::readFileBytes(this->folder + "/" + name + "_restart.out");
		std::string log = kelmtest::readFileBytes(this->user() + "game.log");
		EXPECT_EQ(kelmtest::missingInOrder(log, { "activating scene " + scene.substr(scene.find('.') + 1), "KELM destroyed" }), "") << log;
		EXPECT_EQ(problemsIn(log), "");
	}
}
