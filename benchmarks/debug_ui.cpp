// What debug mode costs. A frame of the user interface (update and draw) over a running
// scene with debug mode on and the console open showing 100 lines, against the same frame
// with debug mode off (counter "extra_ms": the main thread's extra processor time per frame;
// goal at most 1 ms). And a log line written by a worker thread with the console's log hook
// installed, against the same line without it (counter "ratio"; goal at most 1.5).
// Times are the thread's processor time.

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <fenro/fenro.h>
#include <fenrottf/fenrottf.h>
#include <quarn/qlog.h>
#include <tovan/Window.h>
#include <tovanui/Dataset.h>

#include "../lib/tovanui/fuzz/fuzz_support.h"
#include "../lib/tovan/testsupport/PlainWindow.h"
#include "Session.h"
#include "debug/DebugServices.h"
#include "debug/DebugUI_Console.h"
#include "support/GameFolder.h"
#include "support/HeadlessGame.h"
#include "support/Smoke.h"
#include "support/ThreadCpu.h"

namespace
{
	using benchsupport::writeFile;

	// The game: the user-interface dataset and one chapter with one scene.
	std::string makeGame()
	{
		std::string root = (std::filesystem::temp_directory_path() / ("kelm_debug_ui_" + std::to_string(getpid()))).string();
		std::filesystem::remove_all(root);
		writeFile(root + "/data/ui/ui.dts", "<Dataset><Object type=\"Container\" name=\"root\" rect=\"0,0,800,600\"/></Dataset>");
		writeFile(root + "/data/chapters/intro/intro.datadef", "<Dataset></Dataset>");
		writeFile(root + "/data/chapters/intro/scenes/hall.scene", "function OnUpdate(dt) end\n");
		writeFile(root + "/data/chapters/intro/audio/fx/.keep", "");
		return root;
	}

	// The engine with its debug UI, over the game above, at the first scene.
	struct Engine
	{
		explicit Engine(bool debugMode)
		{
			Session::cfg.clear();
			Session::cfg["target"] = "pc";
			Session::cfg["debug_mode"] = (debugMode ? "1" : "0");
			this->game.reset(new benchsupport::HeadlessGame<MemoryRenderSystem>(makeGame(), "debug_ui", &this->window));
			fenro::init();
			fenrottf::init();
			Session::switchScene("intro.hall", "", 0.0f, "");
			this->frame();
		}

		~Engine()
		{
			qlog::logCallback = nullptr;
			this->game.reset();
			fenrottf::destroy();
			fenro::destroy();
			Session::cfg.clear();
		}

		void frame()
		{
			this->game->ui->update(0.016f);
			this->game->ui->draw();
		}

		kelmtest::PlainWindow window;
		std::unique_ptr<benchsupport::HeadlessGame<MemoryRenderSystem>> game;
	};

	double plainFrameSeconds = 0.0;
	double plainLineSeconds = 0.0;

	double timeFrames(benchmark::State& state, Engine& engine)
	{
		double seconds = 0.0;
		for (auto _ : state)
		{
			double start = benchsupport::threadCpuSeconds();
			engine.frame();
			seconds += benchsupport::threadCpuSeconds() - start;
		}
		return seconds / (double)state.iterations();
	}

	// The worker's processor time per line over many lines.
	double timeLines(benchmark::State& state)
	{
		const int lines = (int)benchsupport::iterations(20000);
		double total = 0.0;
		for (auto _ : state)
		{
			double seconds = 0.0;
			std::thread worker([&seconds, lines] {
				double start = benchsupport::threadCpuSeconds();
				for (int i = 0; i < lines; ++i)
				{
					qlog::write("debug_ui", "a log line from a worker thread");
				}
				seconds = benchsupport::threadCpuSeconds() - start;
			});
			worker.join();
			total += seconds / lines;
		}
		return total / (double)state.iterations();
	}
}

static void FrameDebugModeOff(benchmark::State& state)
{
	Engine engine(false);
	plainFrameSeconds = timeFrames(state, engine);
	state.counters["frame_ms"] = plainFrameSeconds * 1000.0;
}
BENCHMARK(FrameDebugModeOff)->MinTime(benchsupport::minTime(1.0))->Unit(benchmark::kMicrosecond);

static void FrameDebugModeOnConsoleShowing100Lines(benchmark::State& state)
{
	Engine engine(true);
	DebugUI* debug = engine.game->ui->debugUI;
	for (int i = 0; i < 100; ++i)
	{
		DebugUI_Console::logHook("kelm", qsprintf("[b]line[/b] %d of the log with some words to lay out", i));
	}
	debug->getConsole()->show();
	for (int i = 0; i < 60; ++i)
	{
		engine.frame();
	}
	if (debug->getConsole()->lines.size() < 100)
	{
		state.SkipWithError("the console does not show 100 lines");
		return;
	}
	double seconds = timeFrames(state, engine);
	state.counters["frame_ms"] = seconds * 1000.0;
	state.counters["extra_ms"] = (seconds - plainFrameSeconds) * 1000.0;
}
BENCHMARK(FrameDebugModeOnConsoleShowing100Lines)->MinTime(benchsupport::minTime(1.0))->Unit(benchmark::kMicrosecond);

static void LogLineWithoutHook(benchmark::State& state)
{
	qlog::logCallback = nullptr;
	plainLineSeconds = timeLines(state);
	state.counters["line_us"] = plainLineSeconds * 1e6;
}
BENCHMARK(LogLineWithoutHook)->Iterations(benchsupport::iterations(5))->Unit(benchmark::kMillisecond);

static void LogLineWithHook(benchmark::State& state)
{
	// The console exists with the engine; its panel is closed, so its queue stays full.
	Engine engine(true);
	engine.game->ui->debugUI->init();
	double seconds = timeLines(state);
	state.counters["line_us"] = seconds * 1e6;
	state.counters["ratio"] = (plainLineSeconds > 0.0 ? seconds / plainLineSeconds : 0.0);
}
BENCHMARK(LogLineWithHook)->Iterations(benchsupport::iterations(5))->Unit(benchmark::kMillisecond);
