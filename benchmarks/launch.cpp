// Launch of the engine test program on the test game to its first presented frame, against a
// bare SDL2 + OpenGL 2.1 program that opens a window and presents one cleared frame, launched
// alternately in the same run (counter "ratio": engine / bare; the goal is 1.15 or less); and
// against the same bare program drawing one textured, blended quad in that frame, as the
// scene's first frame does ("ratio_textured"), which a software rasteriser must compile. The
// time runs from just before the process is started to the moment it reports its first frame
// on screen; the engine program ends right after it (--first-frame), outside the timing. The
// engine's time is also shown in parts: to its first line of code (process and libraries),
// its start-up (configuration and the session up to the first scene), its first frame; and
// the shared objects each program has loaded by its first frame ("shared_objects",
// "bare_shared_objects").
//
// The demo game, as a player launches it (BM_DemoLaunch): the engine test program, which runs
// the player's own start and end hooks, from the built demo's folder to its first presented
// frame (whatever it shows: the demo's loading screen, presented while its chapters load, is
// first), against the bare program drawing one textured quad in a window of the demo's size
// (800x600, its kelm.cfg), launched alternately in the same run; medians of 10 launches
// ("ratio": engine / bare; the goal is 1.10 or less). Beside it, "first_scene_ms": the time
// to the first frame that shows the first scene (shore.title, the menu) active, loaded and
// past its transition, which the program reports itself ("first scene presented", checked
// after each step and reported with the next present); --first-scene ends it there. The
// engine's parts and shared objects as above, medians, with "scene_after_start_ms" from the
// session's start to the first scene. Every
// launch of either program gets a fresh profile folder (XDG_DATA_HOME) and runtime folder
// (XDG_RUNTIME_DIR), as a first start on a new machine.
// Needs a display (xvfb-run -a).

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <algorithm>

#include <benchmark/benchmark.h>

#include "support/Smoke.h"

#include "startup_game.h"

namespace
{
	long long steadyNow()
	{
		return (long long)std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
	}

	// Seconds from the start of a program to the moments it reports; presented < 0 on failure.
	struct Launch
	{
		double entered = -1.0;
		double started = -1.0;
		double presented = -1.0;
		double scene = -1.0;
		double sharedObjects = 0.0;
	};

	// env: variable assignments the program starts with ("NAME='value' ...").
	Launch launch(const std::string& command, const std::string& folder, const std::string& env = "")
	{
		std::string line = "cd '" + folder + "' && " + env + " exec " + command + " 2>/dev/null";
		Launch result;
		long long start = steadyNow();
		FILE* output = popen(line.c_str(), "r");
		if (output == nullptr)
		{
			return result;
		}
		auto since = [start](long long moment) { return (double)(moment - start) / 1e9; };
		char text[256] = { 0 };
		long long moment = 0;
		// Read to the end, so that the program is never blocked on a full pipe.
		while (fgets(text, sizeof(text), output) != nullptr)
		{
			if (sscanf(text, "program entered %lld", &moment) == 1)
			{
				result.entered = since(moment);
			}
			else if (sscanf(text, "session started %lld", &moment) == 1)
			{
				result.started = since(moment);
			}
			else if (sscanf(text, "first frame presented %lld", &moment) == 1)
			{
				result.presented = since(moment);
			}
			else if (sscanf(text, "first scene presented %lld", &moment) == 1)
			{
				result.scene = since(moment);
			}
			else if (sscanf(text, "shared objects %lld", &moment) == 1)
			{
				result.sharedObjects = (double)moment;
			}
		}
		int status = pclose(output);
		if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
		{
			result.presented = -1.0;
		}
		return result;
	}
}

static void BM_LaunchToFirstFrame(benchmark::State& state)
{
	std::string folder = std::filesystem::temp_directory_path().string() + "/kelm_launch_" + std::to_string(getpid());
	std::filesystem::remove_all(folder);
	std::string game = folder + "/game";
	startupgame::prepare(std::string(KELM_TEST_DATA) + "/scenes/game", game);
	// Every launch after the first finds its user folder as a player's second start does.
	// Set here, so that both programs start the same way (no extra program in between).
	setenv("XDG_DATA_HOME", (folder + "/home").c_str(), 1);
	std::string engine = "'" + std::string(KELM_RUNNER) + "' --first-frame";
	std::string bare = "'" + std::string(BARE_FIRST_FRAME) + "'";
	std::string bareTextured = bare + " --textured";
	launch(engine, game);
	launch(bare, game);

	double engineSeconds = 0.0;
	double bareSeconds = 0.0;
	double texturedSeconds = 0.0;
	double loadSeconds = 0.0;
	double bareLoadSeconds = 0.0;
	double startSeconds = 0.0;
	double frameSeconds = 0.0;
	for (auto _ : state)
	{
		Launch ours = launch(engine, game);
		Launch theirs = launch(bare, game);
		Launch textured = launch(bareTextured, game);
		if (ours.presented < 0.0 || theirs.presented < 0.0 || textured.presented < 0.0)
		{
			state.SkipWithError("a program did not report its first frame");
			break;
		}
		engineSeconds += ours.presented;
		bareSeconds += theirs.presented;
		texturedSeconds += textured.presented;
		bareLoadSeconds += theirs.entered;
		loadSeconds += ours.entered;
		startSeconds += ours.started - ours.entered;
		frameSeconds += ours.presented - ours.started;
		state.counters["shared_objects"] = ours.sharedObjects;
		state.counters["bare_shared_objects"] = textured.sharedObjects;
		state.SetIterationTime(ours.presented);
	}
	double runs = (double)state.iterations();
	state.counters["engine_ms"] = engineSeconds * 1000.0 / runs;
	state.counters["bare_ms"] = bareSeconds * 1000.0 / runs;
	// The engine's launch in parts: to its first line of code, its start-up, its first frame.
	state.counters["to_main_ms"] = loadSeconds * 1000.0 / runs;
	state.counters["startup_ms"] = startSeconds * 1000.0 / runs;
	state.counters["frame_ms"] = frameSeconds * 1000.0 / runs;
	state.counters["bare_textured_ms"] = texturedSeconds * 1000.0 / runs;
	state.counters["bare_to_main_ms"] = bareLoadSeconds * 1000.0 / runs;
	state.counters["ratio"] = (bareSeconds > 0.0 ? engineSeconds / bareSeconds : 0.0);
	state.counters["ratio_textured"] = (texturedSeconds > 0.0 ? engineSeconds / texturedSeconds : 0.0);
	std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LaunchToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(benchsupport::iterations(10));

namespace
{
	double median(std::vector<double> values)
	{
		if (values.empty())
		{
			return 0.0;
		}
		std::sort(values.begin(), values.end());
		size_t half = values.size() / 2;
		return (values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) * 0.5);
	}

	// Runs the command with its own, new profile and runtime folders below root.
	Launch freshLaunch(const std::string& command, const std::string& folder, const std::string& root, int& count)
	{
		std::string run = root + "/run" + std::to_string(count++);
		std::filesystem::create_directories(run + "/home");
		std::filesystem::create_directories(run + "/runtime");
		std::filesystem::permissions(run + "/runtime", std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
		std::string env = "XDG_DATA_HOME='" + run + "/home' XDG_RUNTIME_DIR='" + run + "/runtime' ";
		Launch result = launch(command, folder, env);
		std::filesystem::remove_all(run);
		return result;
	}
}

static void BM_DemoLaunch(benchmark::State& state)
{
	std::string root = std::filesystem::temp_directory_path().string() + "/kelm_demo_launch_" + std::to_string(getpid());
	std::filesystem::remove_all(root);
	std::string game = KELM_DEMO_GAME;
	std::string engine = "'" + std::string(KELM_RUNNER) + "' --first-scene";
	std::string bare = "'" + std::string(BARE_FIRST_FRAME) + "' --textured 800 600";
	int count = 0;
	// Once each unmeasured: the files the programs map are in the page cache for both.
	freshLaunch(engine, game, root, count);
	freshLaunch(bare, game, root, count);

	std::vector<double> engineSeconds;
	std::vector<double> sceneSeconds;
	std::vector<double> bareSeconds;
	std::vector<double> loadSeconds;
	std::vector<double> bareLoadSeconds;
	std::vector<double> startSeconds;
	std::vector<double> frameSeconds;
	for (auto _ : state)
	{
		Launch ours = freshLaunch(engine, game, root, count);
		Launch theirs = freshLaunch(bare, game, root, count);
		if (ours.presented < 0.0 || ours.scene < 0.0 || theirs.presented < 0.0)
		{
			state.SkipWithError("a program did not report its first frame or the demo its first scene");
			break;
		}
		engineSeconds.push_back(ours.presented);
		sceneSeconds.push_back(ours.scene);
		bareSeconds.push_back(theirs.presented);
		loadSeconds.push_back(ours.entered);
		bareLoadSeconds.push_back(theirs.entered);
		startSeconds.push_back(ours.started - ours.entered);
		frameSeconds.push_back(ours.scene - ours.started);
		state.counters["shared_objects"] = ours.sharedObjects;
		state.counters["bare_shared_objects"] = theirs.sharedObjects;
		state.SetIterationTime(ours.presented);
	}
	double engineMedian = median(engineSeconds);
	double bareMedian = median(bareSeconds);
	state.counters["engine_ms"] = engineMedian * 1000.0;
	state.counters["first_scene_ms"] = median(sceneSeconds) * 1000.0;
	state.counters["bare_textured_ms"] = bareMedian * 1000.0;
	state.counters["to_main_ms"] = median(loadSeconds) * 1000.0;
	state.counters["bare_to_main_ms"] = median(bareLoadSeconds) * 1000.0;
	state.counters["startup_ms"] = median(startSeconds) * 1000.0;
	state.counters["scene_after_start_ms"] = median(frameSeconds) * 1000.0;
	state.counters["ratio"] = (bareMedian > 0.0 ? engineMedian / bareMedian : 0.0);
	std::filesystem::remove_all(root);
}
BENCHMARK(BM_DemoLaunch)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(benchsupport::iterations(10));
