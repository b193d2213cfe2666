// The demo played by the engine's test program over several sittings, as a player would:
// each leg is a list of inputs from a restart to a checkpoint, where the window is closed.
// At each checkpoint the saved state is read back (checksum, scene, items, story variables),
// the log is checked (scene switches in order, no warning or error, an orderly end) and a
// picture is taken; the next leg starts where the saved state says. The legs with music and
// effects play through SDL's disk audio driver, and the sound it wrote is checked where the
// scripts play it.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tovan/Image.h>
#include <vardis/AchievementFile.h>

#include "FileBytes.h"
#include "SoundLevels.h"
#include "TestFiles.h"
#include "TextOrder.h"
#include "VariableDictionary.h"
#include "XDesktop.h"

namespace
{
	namespace fs = std::filesystem;

	// The disk driver's output: 16-bit stereo at the device's rate.
	const int audioRate = 44100;

	// A stretch of the sound output and what it must hold. The frames run at a fixed step as
	// fast as they can while the driver writes in real time, so frames do not map to the
	// output by a rate: the runner logs the output's length at each step and each scene
	// shown, and a stretch runs from such a mark (or "start") to a later one. What it holds
	// is the loudest tenth of a second in it (a sound starts a little after its mark), of
	// the whole sound or of the loudest of some frequencies (a tune may start at any of its
	// notes: a loop sound that starts late catches up with its own time).
	struct Heard
	{
		const char* what;
		const char* from;
		// Seconds past the opening mark where the stretch starts.
		double after;
		const char* to;
		// None for the level of the whole sound.
		std::vector<double> hz;
		double least;
		double most;
	};

	struct Leg
	{
		const char* name;
		// Inputs at a step of 0.1 s; the window is closed at the end.
		const char* inputs;
		// Scenes activated on the way, in order, and the frames that first show them: the same
		// on any machine, since the run waits for the background loads at every frame.
		std::vector<std::string> scenes;
		// Saved variables expected at the checkpoint ("" for one left at its default).
		std::map<std::string, std::string> saved;
		// With any, the leg plays through the disk audio driver. The demo's sounds are made by
		// its asset tool: the pickup chime holds 659 and 880 Hz, the combination's run of
		// notes ends on 1244.5 Hz (far from any note of the hut's tune), the hut's tune has a
		// bass note of 110, 123.5, 146.8 or 164.8 Hz in every bar, the lamp's flame rings at
		// 261.6 Hz and the ending's tune plays 659.3, 880, 987.8 and 1174.7 Hz (none of them a
		// harmonic of the flame).
		std::vector<Heard> heard;
	};

	// Objects by name where the game shows one, else points of the game's 800x600 screen.
	const Leg legs[] = {
		{ "1_beach",
			"28 move game:190,358\n30 click game:190,358\n"                      // the menu's New game
			"58 move @shore.beach_key\n60 click @shore.beach_key\n"              // the key in the sand
			"68 move game:430,400\n70 click game:430,400\n"                      // the cord on the wreck
			"100 close\n",
			{ "activating scene title", "] 1: shore.title shown", "activating scene beach", "] 39: shore.beach shown" },
			{ { "active_scene", "shore.beach" }, { "items", "key,cord" }, { "key_found", "1" }, { "cord_taken", "1" } },
			{ { "the menu is silent", "start", 0.0, "30: click", {}, 0.0, 0.001 },
				{ "the sea on the beach", "shore.beach shown", 0.05, "60: click", {}, 0.004, 1.0 },
				{ "no chime before a pickup", "shore.beach shown", 0.05, "60: click", { 880.0 }, 0.0, 0.03 },
				{ "the pickups' chimes", "60: click", 0.0, "100: close", { 880.0 }, 0.05, 1.0 },
				{ "the pickups' chimes", "60: click", 0.0, "100: close", { 659.3 }, 0.05, 1.0 } } },
		{ "2_dialog",
			"28 move game:75,320\n30 click game:75,320\n"                        // up to the hut
			"58 move game:250,300\n60 click game:250,300\n"                      // the keeper
			"63 move @ui.demo_reply1\n65 click @ui.demo_reply1\n"                // why the light is out
			"193 move @ui.demo_reply1\n195 click @ui.demo_reply1\n"              // how to get into the tower
			"293 move @ui.demo_reply1\n295 click @ui.demo_reply1\n"              // goodbye
			"360 close\n",
			{ "activating scene beach", "] 1: shore.beach shown", "activating scene hut", "] 39: shore.hut shown" },
			{ { "active_scene", "shore.hut" }, { "keeper_talked", "1" }, { "keeper_trust", "1" }, { "items", "key,cord" } }, {} },
		{ "3_combination",
			"28 move game:542,217\n30 click game:542,217\n"                      // the oil on the shelf
			"38 move game:264,552\n40 click game:264,552\n"                      // the cord...
			"43 move game:340,552\n45 click game:340,552\n"                      // ...onto the oil
			"90 close\n",                                                        // (its sound has time to start)
			{ "activating scene hut", "] 1: shore.hut shown" },
			{ { "active_scene", "shore.hut" }, { "oil_taken", "1" }, { "items", "key,oiled_wick" } },
			{ { "the hut's tune", "shore.hut shown", 0.05, "30: click", { 110.0, 123.5, 146.8, 164.8 }, 0.02, 1.0 },
				{ "no combination before it is made", "shore.hut shown", 0.05, "30: click", { 1244.5 }, 0.0, 0.02 },
				{ "the combination", "45: click", 0.0, "90: close", { 1244.5 }, 0.05, 1.0 } } },
		{ "4_crossing",
			"28 move game:700,305\n30 click game:700,305\n"                      // back to the beach
			"63 move game:680,400\n65 click game:680,400\n"                      // the rowboat: the cut-scene, then the tower
			"210 close\n",
			{ "activating scene hut", "] 1: shore.hut shown", "activating scene beach", "] 38: shore.beach shown", "activating scene door",
				"] 135: tower.door shown" },
			{ { "active_scene", "tower.door" }, { "crossing_seen", "1" }, { "items", "key,oiled_wick" } }, {} },
		{ "5_ending",
			"28 move game:188,552\n30 click game:188,552\n"                      // the key...
			"33 move game:400,390\n35 click game:400,390\n"                      // ...to the door
			"43 move game:400,390\n45 click game:400,390\n"                      // up the stairs
			"78 move game:188,552\n80 click game:188,552\n"                      // the wick...
			"83 move game:400,330\n85 click game:400,330\n"                      // ...to the lamp; the ending follows
			"180 close\n",
			{ "activating scene door", "] 1: tower.door shown", "activating scene lamp", "] 53: tower.lamp shown", "activating scene ending",
				"] 125: tower.ending shown" },
			{ { "active_scene", "tower.ending" }, { "door_open", "1" }, { "lamp_lit", "1" }, { "items", "" } },
			{ { "the door is silent", "tower.door shown", 0.0, "30: click", {}, 0.0, 0.001 },
				{ "the flame", "85: click", 0.0, "tower.ending shown", { 261.6 }, 0.02, 1.0 },
				{ "the ending's tune", "tower.ending shown", 0.05, "180: close", { 659.3, 880.0, 987.8, 1174.7 }, 0.04, 1.0 } } },
	};

	// An X server of the test's own. Runs on one display share its pointer, which the window
	// system reads back for every click, and its focus, whose loss suspends the sound: tests
	// played side by side on the one display of the test command would steer each other's
	// clicks (a click meant for the wreck once landed on the path to the hut).
	class PrivateDisplay
	{
	public:
		PrivateDisplay()
		{
			int pipe[2];
			if (::pipe(pipe) != 0)
			{
				return;
			}
			// Nothing is allocated after the fork.
			const std::string fd = std::to_string(pipe[1]);
			this->server = fork();
			if (this->server == 0)
			{
				close(pipe[0]);
				int null = open("/dev/null", O_WRONLY);
				dup2(null, 1);
				dup2(null, 2);
				execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp", (char*)nullptr);
				_exit(127);
			}
			close(pipe[1]);
			// The server writes its display number and a line end once it accepts clients; it
			// ends itself when the line end finds the pipe closed.
			std::string number;
			char c = 0;
			while (this->server > 0 && number.size() < 16)
			{
				ssize_t got = read(pipe[0], &c, 1);
				if (got < 0 && errno == EINTR)
				{
					continue;
				}
				if (got != 1 || c == '\n')
				{
					break;
				}
				number += c;
			}
			close(pipe[0]);
			if (c == '\n' && !number.empty() && number.find_first_not_of("0123456789") == std::string::npos)
			{
				this->name = ":" + number;
			}
		}

		~PrivateDisplay()
		{
			if (this->server > 0)
			{
				kill(this->server, SIGTERM);
				waitpid(this->server, nullptr, 0);
			}
		}

		PrivateDisplay(const PrivateDisplay&) = delete;
		PrivateDisplay& operator=(const PrivateDisplay&) = delete;

		// ":N", or "" when no server started.
		std::string name;

	private:
		pid_t server = -1;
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

	// The loudest tenth of a second (in steps of a twentieth) between two sample frames (from
	// before to): of the whole sound, or of the loudest of the frequencies.
	double loudestTenth(const std::vector<int16_t>& output, const std::vector<double>& hz, size_t from, size_t to)
	{
		// Whole tenths only: a few samples alone would measure any frequency loud.
		const size_t tenth = std::min<size_t>(audioRate / 10, to - from);
		double loudest = 0.0;
		for (size_t start = from; start + tenth <= to; start += tenth / 2)
		{
			size_t end = start + tenth;
			if (hz.empty())
			{
				loudest = std::max(loudest, soundtest::levelOf(output, start, end));
			}
			for (double frequency : hz)
			{
				loudest = std::max(loudest, soundtest::amplitudeAt(output, audioRate, frequency, start, end));
			}
		}
		return loudest;
	}

	// The runner's "<frame>: <scene> shown" lines, in order.
	std::vector<std::string> shownLines(const std::string& log)
	{
		static const std::string tag = "[kelm_runner] ";
		std::vector<std::string> shown;
		std::istringstream lines(log);
		for (std::string line; std::getline(lines, line); )
		{
			size_t begin = line.find(tag);
			if (begin != std::string::npos && line.size() > 6 && line.compare(line.size() - 6, 6, " shown") == 0)
			{
				shown.push_back(line.substr(begin + tag.size()));
			}
		}
		return shown;
	}

	// The scenes of the runner's "<frame>: <scene> shown" lines, in order.
	std::vector<std::string> shownScenes(const std::string& log)
	{
		std::vector<std::string> scenes;
		for (const std::string& line : shownLines(log))
		{
			size_t begin = line.find(": ") + 2;
			scenes.push_back(line.substr(begin, line.size() - 6 - begin));
		}
		return scenes;
	}

	// The scenes an inputs file awaits, in order, each with the frame just before the step after
	// its "await": the scene as a player sees it before acting there.
	std::vector<std::pair<std::string, int>> awaitedScenes(const std::string& inputs)
	{
		std::vector<std::pair<std::string, int>> scenes;
		bool awaiting = false;
		std::istringstream lines(inputs);
		for (std::string line; std::getline(lines, line); )
		{
			std::istringstream words(line);
			int frame = 0;
			std::string action;
			std::string scene;
			if (!(words >> frame >> action))
			{
				continue;
			}
			if (awaiting)
			{
				scenes.back().second = frame - 1;
			}
			awaiting = (action == "await" && words >> scene);
			if (awaiting)
			{
				scenes.emplace_back(scene, frame);
			}
		}
		return scenes;
	}

	// A picture the runner wrote; empty when it cannot be read.
	kelmtest::Picture readPicture(const std::string& path)
	{
		kelmtest::Picture picture;
		std::unique_ptr<tovan::Image> image(tovan::Image::createFromFile(qstr(path), tovan::Image::RGBA));
		if (image == nullptr || image->data == nullptr)
		{
			return picture;
		}
		picture.width = image->width;
		picture.height = image->height;
		for (size_t i = 0; i < (size_t)image->width * (size_t)image->height; ++i)
		{
			const unsigned char* p = image->data + i * 4;
			picture.pixels.push_back((uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | (uint32_t)p[2]);
		}
		return picture;
	}

	// Where the runner's log says the sound output stood: "<frame>: <step>" and "<scene> shown"
	// to the output's length in sample frames.
	std::map<std::string, size_t> audioMarks(const std::string& log)
	{
		static const std::string tag = "[kelm_runner] ";
		static const std::string at = ", audio output at ";
		std::map<std::string, size_t> marks = { { "start", 0 } };
		std::istringstream lines(log);
		for (std::string line; std::getline(lines, line); )
		{
			size_t begin = line.find(tag);
			size_t end = line.find(at);
			if (begin == std::string::npos || end == std::string::npos)
			{
				continue;
			}
			std::string mark = line.substr(begin + tag.size(), end - begin - tag.size());
			size_t frames = (size_t)std::atoll(line.c_str() + end + at.size()) / 4;
			if (mark.size() > 6 && mark.compare(mark.size() - 6, 6, " shown") == 0)
			{
				mark = mark.substr(mark.find(": ") + 2);
			}
			marks.emplace(mark, frames);
		}
		return marks;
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
	}

	// Plays the inputs from a start of the program on the display; its exit code, or -1. With
	// a sound file, the sound goes there through the disk audio driver. Runs in other lanes
	// than "" have user data and lock folders of their own, so several can play at once.
	int play(const PrivateDisplay& display, const std::string& name, const std::string& inputs, const std::string& sound = "",
		const std::string& lane = "", const std::string& options = "")
	{
		std::string file = this->folder + "/" + name + ".inputs";
		std::ofstream(file) << inputs;
		std::string run = this->folder + "/run" + lane;
		fs::create_directories(run);
		chmod(run.c_str(), 0700);
		std::string audio = (sound.empty() ? std::string() : "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + sound + "' ");
		std::string audioOption = (sound.empty() ? std::string() : " --audio-file '" + sound + "'");
		std::string command = "cd '" + this->game + "' && DISPLAY=" + display.name + " " + audio + "XDG_DATA_HOME='" + this->home +
			lane + "' XDG_RUNTIME_DIR='" + run + "' USER=player '" + std::string(KELM_RUNNER) + "' --step 0.1 --inputs '" + file +
			"'" + audioOption + " " + options + " > '" + this->folder + "/" + name + ".out' 2>&1";
		int status = std::system(command.c_str());
		return (status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1);
	}

	// The user folder the game writes into (its company, title and user name).
	std::string user(const std::string& lane = "") const { return this->home + lane + "/Zentak Games/Kelm Demo/player/"; }
};

TEST_F(DemoRunnerTest, PlaysToTheEndOverFiveSittingsResumingFromTheSavedState)
{
	PrivateDisplay display;
	ASSERT_NE(display.name, "") << "no X server";
	for (const Leg& leg : legs)
	{
		SCOPED_TRACE(leg.name);
		std::string inputs = leg.inputs;
		// The picture of the checkpoint, just before the window closes.
		size_t close = inputs.rfind('\n', inputs.size() - 2);
		int closeFrame = std::atoi(inputs.c_str() + close + 1);
		inputs += std::to_string(closeFrame - 1) + " screenshot " + this->folder + "/" + leg.name + ".png\n";
		std::string sound = (leg.heard.empty() ? std::string() : this->folder + "/" + leg.name + ".raw");
		int code = this->play(display, leg.name, inputs, sound);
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

		// The sound, where the scripts play it.
		if (!leg.heard.empty())
		{
			std::vector<int16_t> output = soundtest::readRawStereo(sound);
			std::map<std::string, size_t> marks = audioMarks(sitting);
			for (const Heard& heard : leg.heard)
			{
				SCOPED_TRACE(heard.what);
				ASSERT_TRUE(marks.count(heard.from) == 1 && marks.count(heard.to) == 1) << sitting;
				size_t from = marks[heard.from] + (size_t)(heard.after * audioRate);
				size_t to = marks[heard.to];
				ASSERT_LT(from, to);
				ASSERT_LE(to, output.size() / 2) << "the output ends before the stretch";
				double level = loudestTenth(output, heard.hz, from, to);
				EXPECT_GE(level, heard.least) << "from " << from << " to " << to;
				EXPECT_LE(level, heard.most) << "from " << from << " to " << to;
			}
		}
	}

	// The achievement, unlocked in the last sitting and kept in the profile's record file.
	qarray<vardis::Achievement> records;
	qstr problem;
	ASSERT_TRUE(vardis::AchievementFile::read(this->user() + "vardis/Player.ach", records, problem)) << problem;
	ASSERT_EQ(records.size(), 1);
	EXPECT_EQ(records[0].name, "keeper_of_the_light");
	EXPECT_EQ(records[0].progress, 1.0f);

	// The player's own files are the player's alone, unlike the game's data.
	for (const char* name : { "kelm.cfg", "Player/vars.diff", "Player/vars.diff.backup", "vardis/Player.ach" })
	{
		struct stat info;
		ASSERT_EQ(stat((this->user() + name).c_str(), &info), 0) << name;
		EXPECT_EQ(info.st_mode & 07777, 0600u) << name << ": " << std::oct << info.st_mode;
	}
}

TEST_F(DemoRunnerTest, AFrameSlowedRightAfterEachSceneSwitchShowsTheScenesAtTheSameFrames)
{
	PrivateDisplay display;
	ASSERT_NE(display.name, "") << "no X server";
	// New game (from the title to the beach), then up to the hut: both switches queue the new
	// scene's textures for the background threads.
	const std::string inputs = "28 move game:190,358\n30 click game:190,358\n68 move game:75,320\n70 click game:75,320\n100 close\n";
	ASSERT_EQ(this->play(display, "plain", inputs), 0) << kelmtest::readFileBytes(this->folder + "/plain.out");
	std::vector<std::string> plain = shownLines(kelmtest::readFileBytes(this->user() + "game.log"));
	EXPECT_EQ(plain, (std::vector<std::string>{ "1: shore.title shown", "39: shore.beach shown", "79: shore.hut shown" }));

	// The frame that queued the textures runs a third of a second longer before the loading
	// screen looks at them, as on a busy machine: time enough for the threads to decode them.
	fs::remove_all(this->home);
	std::ofstream(this->game + "/data/lib/99_slow.lua") <<
		"local switching = nil\n"
		"local changing = ui.OnSceneChanging\n"
		"function ui.OnSceneChanging(target, previous)\n"
		"  switching = target\n"
		"  return changing(target, previous)\n"
		"end\n"
		"local update = ui.update\n"
		"function ui.update(dt)\n"
		"  update(dt)\n"
		"  if switching ~= nil then\n"
		"    kelm.log('a slow frame after the switch to ' .. switching)\n"
		"    switching = nil\n"
		"    local start = os.clock()\n"
		"    while os.clock() - start < 0.3 do end\n"
		"  end\n"
		"end\n";
	ASSERT_EQ(this->play(display, "slow", inputs), 0) << kelmtest::readFileBytes(this->folder + "/slow.out");
	std::string log = kelmtest::readFileBytes(this->user() + "game.log");
	EXPECT_EQ(kelmtest::missingInOrder(log, { "a slow frame after the switch to shore.beach", "a slow frame after the switch to shore.hut" }), "") << log;
	EXPECT_EQ(shownLines(log), plain) << log;
}

// The plays above hold the loads and the video decoding in lockstep with their frames, an order
// the player never runs: this one plays the whole demo with them beside the frames, as the
// player does, and is checked by what it reaches, never by the frame it reaches it at. Its
// inputs await each scene, so a scene that loads late on a busy machine eats no click.
TEST_F(DemoRunnerTest, PlaysToTheEndLoadingInTheBackgroundAsThePlayerDoes)
{
	PrivateDisplay display;
	ASSERT_NE(display.name, "") << "no X server";
	const std::string playthrough = kelmtest::readFileBytes(std::string(KELM_DEMO_SOURCE) + "/tests/playthrough.inputs");
	const std::vector<std::pair<std::string, int>> awaited = awaitedScenes(playthrough);
	ASSERT_EQ(awaited.size(), 7u);
	// A picture of each scene before the click there, in lockstep as the reference, then in the background.
	auto picture = [this](const std::string& mode, size_t i) { return this->folder + "/" + mode + "_" + std::to_string(i) + ".png"; };
	auto withPictures = [&](const std::string& mode) {
		std::string inputs = playthrough;
		for (size_t i = 0; i < awaited.size(); ++i)
		{
			inputs += std::to_string(awaited[i].second) + " screenshot " + picture(mode, i) + "\n";
		}
		return inputs;
	};
	ASSERT_EQ(this->play(display, "lockstep", withPictures("lockstep")), 0) << kelmtest::readFileBytes(this->folder + "/lockstep.out");
	fs::remove_all(this->home);
	// Frames run as fast as the machine allows while a scene loads: no frame limit of the lockstep's.
	int code = this->play(display, "background", withPictures("background"), "", "", "--background-loading --frames 1000000");
	std::string log = kelmtest::readFileBytes(this->user() + "game.log");
	ASSERT_EQ(code, 0) << kelmtest::readFileBytes(this->folder + "/background.out") << log;

	std::vector<std::string> scenes;
	for (const std::pair<std::string, int>& scene : awaited)
	{
		scenes.push_back(scene.first);
	}
	EXPECT_EQ(shownScenes(log), scenes) << log;
	// The cut-scene plays to its end, decoded beside the frames: the scene's guard would cut a
	// stalled one short after eight seconds and go on all the same.
	EXPECT_EQ(kelmtest::missingInOrder(log, { "activating scene title", "activating scene beach", "activating scene hut",
		"You pick up a flask of lamp oil.", "activating scene beach", "crossing.ogv finished playing", "activating scene door", "activating scene lamp",
		"The wick catches.", "activating scene ending", "achievement unlocked: keeper_of_the_light", ": close", "KELM destroyed" }), "") << log;
	EXPECT_EQ(problemsIn(log), "");
	VariableDictionary saved;
	ASSERT_TRUE(saved.loadDiff(this->user() + "Player/vars.diff", true, true, true, false));
	EXPECT_EQ(std::string(saved.variables.at("active_scene").getValue()), "tower.ending");
	EXPECT_EQ(std::string(saved.variables.at("lamp_lit").getValue()), "1");

	// Each scene shows as in lockstep: whole, with what the story put there.
	for (size_t i = 0; i < awaited.size(); ++i)
	{
		SCOPED_TRACE(awaited[i].first);
		kelmtest::Picture reference = readPicture(picture("lockstep", i));
		kelmtest::Picture shown = readPicture(picture("background", i));
		ASSERT_FALSE(reference.pixels.empty());
		ASSERT_FALSE(shown.pixels.empty());
		EXPECT_LT(shown.changedShare(reference), 0.02) << picture("background", i);
	}
}

TEST_F(DemoRunnerTest, KilledAtRandomMomentsTheSavedStateAlwaysLoadsAndResumes)
{
	// Fewer under the sanitizers, which play several times slower. The kills play in lanes
	// side by side: a run spends much of its frames waiting for the display's pace.
#if defined(__SANITIZE_ADDRESS__)
	const int kills = 4;
	const int lanes = 2;
#else
	const int kills = 20;
	const int lanes = 4;
#endif
	const std::string playthrough = kelmtest::readFileBytes(std::string(KELM_DEMO_SOURCE) + "/tests/playthrough.inputs");
	const unsigned seed = std::random_device{}();
	SCOPED_TRACE("seed " + std::to_string(seed));
	std::mt19937 random(seed);
	// From the first save (the menu's new game) to the rowboat.
	std::uniform_int_distribution<int> frames(60, 460);
	struct Kill
	{
		int frame;
		std::string name;
		int lane;
		int killed;
		int restarted;
		std::string log;
	};
	std::vector<std::unique_ptr<PrivateDisplay>> displays;
	for (int i = 0; i < lanes; ++i)
	{
		displays.emplace_back(new PrivateDisplay());
		ASSERT_NE(displays.back()->name, "") << "no X server";
	}
	for (int first = 0; first < kills; first += lanes)
	{
		std::vector<Kill> batch;
		for (int i = first; i < std::min(kills, first + lanes); ++i)
		{
			batch.push_back(Kill{ frames(random), "kill" + std::to_string(i), i - first, -1, -1, "" });
		}
		std::vector<std::future<void>> running;
		for (Kill& kill : batch)
		{
			running.push_back(std::async(std::launch::async, [this, &kill, &playthrough, &displays]() {
				const PrivateDisplay& display = *displays[(size_t)kill.lane];
				std::string lane = std::to_string(kill.lane);
				fs::remove_all(this->home + lane);
				kill.killed = this->play(display, kill.name, playthrough + std::to_string(kill.frame) + " kill\n", "", lane);
				// What the kill left, kept before the restart writes again.
				std::string diff = this->user(lane) + "Player/vars.diff";
				for (const std::string& file : { diff, diff + ".backup" })
				{
					if (fs::exists(file))
					{
						fs::copy_file(file, this->folder + "/" + kill.name + "_" + fs::path(file).filename().string());
					}
				}
				kill.restarted = this->play(display, kill.name + "_restart", "40 close\n", "", lane);
				kill.log = kelmtest::readFileBytes(this->user(lane) + "game.log");
			}));
		}
		for (std::future<void>& run : running)
		{
			run.wait();
		}
		for (const Kill& kill : batch)
		{
			SCOPED_TRACE("killed at frame " + std::to_string(kill.frame));
			// The shell reports a child ended by SIGKILL as 128 + 9.
			ASSERT_EQ(kill.killed, 128 + SIGKILL) << kelmtest::readFileBytes(this->folder + "/" + kill.name + ".out");

			// The last or the previous state, whole: the file itself, else its backup.
			std::string diff = this->folder + "/" + kill.name + "_vars.diff";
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
			ASSERT_EQ(kill.restarted, 0) << kelmtest::readFileBytes(this->folder + "/" + kill.name + "_restart.out");
			EXPECT_EQ(kelmtest::missingInOrder(kill.log, { "activating scene " + scene.substr(scene.find('.') + 1), "KELM destroyed" }), "") << kill.log;
			EXPECT_EQ(problemsIn(kill.log), "");
		}
	}
}

TEST_F(DemoRunnerTest, AFullOrReadOnlyDiskNeverStopsPlayNorTheQuitAndLosesNoSave)
{
	PrivateDisplay display;
	ASSERT_NE(display.name, "") << "no X server";
	// A sitting that saved: New game and the key from the sand.
	ASSERT_EQ(this->play(display, "saved", "28 move game:190,358\n30 click game:190,358\n58 move @shore.beach_key\n60 click @shore.beach_key\n80 close\n"), 0)
		<< kelmtest::readFileBytes(this->folder + "/saved.out");
	const std::string saved = this->folder + "/saved-home";
	fs::rename(this->home, saved);

	// The menu's Continue and the cord on the wreck (a save), then a way out.
	const std::string resume = "28 move game:190,278\n30 click game:190,278\n";
	const std::string cord = "58 move game:430,400\n60 click game:430,400\n";
	const std::string play = resume + cord;
	const std::string menuQuit = "70 key Escape\n78 move game:190,438\n80 click game:190,438\n";
	// New game and the key, on a disk that keeps nothing.
	const std::string fresh = "28 move game:190,358\n30 click game:190,358\n58 move @shore.beach_key\n60 click @shore.beach_key\n";
	struct Case
	{
		const char* name;
		// Whether the sitting above is where it starts, and what is in the way of a file.
		bool resumes;
		const char* folderAt;
		const char* options;
		std::string inputs;
		// Said in this order; the errors once each.
		std::vector<std::string> said;
		// What the run must not leave in the user folder.
		const char* absent;
		// The file that keeps this sitting's progress (the cord) in place of the saved one.
		const char* keptIn;
	};
	const Case cases[] = {
		{ "a full disk during play, then the menu's Quit", true, nullptr, "", resume + "38 disk full\n" + cord + menuQuit,
			{ "ERROR: Progress could not be saved: '" + this->user() + "Player/vars.diff' could not be written (write: No space left on device)",
				"ERROR: Quitting without saving the latest progress (write: No space left on device)." }, nullptr, nullptr },
		{ "a read-only disk, then the window's close button", true, nullptr, "--disk read-only", play + "70 close\n",
			{ "WARNING: Achievements could not be saved: '" + this->user() + "vardis/DummyProfile.ach' could not be written (create: Read-only file system); the last save is kept.",
				"ERROR: Progress could not be saved: '" + this->user() + "Player/vars.diff' could not be written (create: Read-only file system)",
				"ERROR: Quitting without saving the latest progress (create: Read-only file system)." }, nullptr, nullptr },
		// The folder stays; the backup, which a start loads in the file's place, keeps the progress.
		{ "the profile's file taken by a folder, then the menu's Quit", true, "Player/vars.diff", "", play + menuQuit,
			{ "Profile '" + this->user() + "Player/vars.diff' is a folder, not a file, loading its backup",
				"WARNING: Profile file '" + this->user() + "Player/vars.diff' is a folder, left as it is; progress is saved as '" + this->user() +
					"Player/vars.diff.backup', which the next start loads",
				"Profile saved!", "KELM destroyed" }, nullptr, "Player/vars.diff.backup" },
		{ "a fresh start on a read-only disk", false, nullptr, "--disk read-only", fresh + menuQuit,
			{ "ERROR: Settings cannot be kept: '" + this->user() + "kelm.cfg' could not be written (create: Read-only file system).",
				"ERROR: Progress cannot be kept: profile '" + this->user() + "Player' could not be written (create: Read-only file system)",
				"activating scene beach", "Quitting without saving the latest progress" }, "Player", nullptr },
		{ "a fresh start with the settings file's name taken", false, "kelm.cfg", "", fresh + menuQuit,
			{ "ERROR: Settings cannot be kept: '" + this->user() + "kelm.cfg' could not be written (rename: Is a directory).",
				"activating scene beach", "Profile saved!" }, nullptr, nullptr },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		fs::remove_all(this->home);
		if (c.resumes)
		{
			fs::copy(saved, this->home, fs::copy_options::recursive);
		}
		if (c.folderAt != nullptr)
		{
			fs::remove(this->user() + c.folderAt);
			fs::create_directories(this->user() + c.folderAt);
		}
		int code = this->play(display, "case", c.inputs, "", "", c.options);
		std::string log = kelmtest::readFileBytes(this->user() + "game.log");
		ASSERT_EQ(code, 0) << kelmtest::readFileBytes(this->folder + "/case.out") << log;
		EXPECT_EQ(kelmtest::missingInOrder(log, c.said), "") << log;
		for (const std::string& line : c.said)
		{
			if (line.compare(0, 6, "ERROR:") == 0 || line.compare(0, 8, "WARNING:") == 0)
			{
				EXPECT_EQ(kelmtest::countOf(log, line), 1) << line << "\n" << log;
			}
		}
		// The achievements too say once what cannot be kept, and why.
		EXPECT_LE(kelmtest::countOf(log, "Achievements could not be saved"), 1) << log;
		EXPECT_EQ(kelmtest::countOf(log, "Scripting Error"), 0) << log;
		EXPECT_EQ(kelmtest::countOf(log, "KELM ERROR"), 0) << log;
		EXPECT_NE(log.find("KELM destroyed"), std::string::npos) << log;
		if (c.absent != nullptr)
		{
			EXPECT_FALSE(fs::exists(this->user() + c.absent)) << c.absent;
		}
		// The saved sitting as it was, whole, or taken further where its progress was kept.
		for (const char* file : { "Player/vars.diff", "Player/vars.diff.backup" })
		{
			std::string before = kelmtest::readFileBytes(saved + "/Zentak Games/Kelm Demo/player/" + file);
			if (c.resumes && (c.folderAt == nullptr || std::string(file) != c.folderAt) && (c.keptIn == nullptr || std::string(file) != c.keptIn))
			{
				EXPECT_EQ(kelmtest::readFileBytes(this->user() + file), before) << file;
			}
		}
		if (c.keptIn != nullptr)
		{
			VariableDictionary progress;
			ASSERT_TRUE(progress.loadDiff(this->user() + c.keptIn, true, true, true, false)) << c.keptIn;
			EXPECT_EQ(std::string(progress.variables.at("cord_taken").getValue()), "1") << c.keptIn;
			EXPECT_EQ(kelmtest::countOf(log, "Quitting without saving"), 0) << log;
			EXPECT_TRUE(fs::is_directory(this->user() + c.folderAt)) << "the folder in the file's place stays";
		}
	}
	// The last start kept its progress in spite of the settings.
	VariableDictionary kept;
	ASSERT_TRUE(kept.loadDiff(this->user() + "Player/vars.diff", true, true, true, false));
	EXPECT_EQ(std::string(kept.variables.at("key_found").getValue()), "1");
}
