// Launch of the engine test program on the test game to its first presented frame, against a
// bare SDL2 + OpenGL 2.1 program that opens a window and presents one cleared frame, launched
// alternately in the same run (counter "ratio": engine / bare; the goal is 1.15 or less). The
// time runs from just before the process is started to the moment it reports its first frame
// on screen; the engine program ends right after it (--first-frame), outside the timing.
// Needs a display (xvfb-run -a).

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "startup_game.h"

namespace
{
	long long steadyNow()
	{
		return (long long)std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
	}

	// Seconds from the start of the program to its report of the first frame; -1 on failure.
	double launch(const std::string& command, const std::string& folder)
	{
		std::string line = "cd '" + folder + "' && exec " + command + " 2>/dev/null";
		long long start = steadyNow();
		FILE* output = popen(line.c_str(), "r");
		if (output == nullptr)
		{
			return -1.0;
		}
		char text[256] = { 0 };
		long long presented = -1;
		while (fgets(text, sizeof(text), output) != nullptr)
		{
			if (sscanf(text, "first frame presented %lld", &presented) == 1)
			{
				break;
			}
		}
		// Read to the end, so that the program is never blocked on a full pipe.
		while (fgets(text, sizeof(text), output) != nullptr)
		{
		}
		int status = pclose(output);
		if (presented < 0 || status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
		{
			return -1.0;
		}
		return (double)(presented - start) / 1e9;
	}
}

static void BM_LaunchToFirstFrame(benchmark::State& state)
{
	std::string folder = std::filesystem::temp_directory_path().string() + "/kelm_launch_" + std::to_string(getpid());
	std::filesystem::remove_all(folder);
	std::string game = folder + "/game";
	startupgame::prepare(std::string(KELM_TEST_DATA) + "/scenes/game", game);
	// Every launch after the first finds its user folder as a player's second start does.
	std::string engine = "env XDG_DATA_HOME='" + folder + "/home' '" + std::string(KELM_RUNNER) + "' --first-frame";
	std::string bare = "'" + std::string(BARE_FIRST_FRAME) + "'";
	launch(engine, game);
	launch(bare, game);

	double engineSeconds = 0.0;
	double bareSeconds = 0.0;
	for (auto _ : state)
	{
		double ours = launch(engine, game);
		double theirs = launch(bare, game);
		if (ours < 0.0 || theirs < 0.0)
		{
			state.SkipWithError("a program did not report its first frame");
			break;
		}
		engineSeconds += ours;
		bareSeconds += theirs;
		state.SetIterationTime(ours);
	}
	double runs = (double)state.iterations();
	state.counters["engine_ms"] = engineSeconds * 1000.0 / runs;
	state.counters["bare_ms"] = bareSeconds * 1000.0 / runs;
	state.counters["ratio"] = (bareSeconds > 0.0 ? engineSeconds / bareSeconds : 0.0);
	std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LaunchToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
