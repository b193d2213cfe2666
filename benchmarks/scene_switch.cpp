// A scene switch between two chapters of a small game, as the session runs it: the old
// chapter unloads (its scenes, dataset, sounds and namespace), the new one loads (dataset with
// its textures, sounds, scenes, scripts) and the first frame completes the new scene. Against
// it, in the same run, the bare GUI library doing the part it can: unloading the old chapter's
// dataset and loading the new one from the same files (counter "ratio": switch / bare).
// Each chapter has 8 textures of 256 x 256 pixels and two scenes. Times are the thread's
// processor time, per switch.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <png.h>
#include <quarn/exception.h>
#include <tovan/Window.h>
#include <tovanui/Dataset.h>

#include "../lib/tovanui/fuzz/fuzz_support.h"
#include "../lib/tovan/testsupport/PlainWindow.h"
#include "Scene.h"
#include "Session.h"
#include "support/GameFolder.h"
#include "support/HeadlessGame.h"
#include "support/Smoke.h"
#include "support/ThreadCpu.h"

namespace
{
	using benchsupport::writeFile;

	void writePicture(const std::string& path, int seed)
	{
		std::vector<unsigned char> pixels(256 * 256 * 4);
		for (size_t i = 0; i < pixels.size(); ++i)
		{
			pixels[i] = (unsigned char)(i * 7 + seed * 31 + (i >> 10));
		}
		png_image image = {};
		image.version = PNG_IMAGE_VERSION;
		image.width = 256;
		image.height = 256;
		image.format = PNG_FORMAT_RGBA;
		png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr);
	}

	// The game: a user-interface dataset and the chapters intro (hall, cellar) and forest (glade, cave).
	std::string makeGame()
	{
		std::string root = (std::filesystem::temp_directory_path() / ("kelm_scene_switch_" + std::to_string(getpid()))).string();
		std::filesystem::remove_all(root);
		writeFile(root + "/data/lib/00_setup.lua", "frames = 0\n");
		writeFile(root + "/data/ui/ui.dts", "<Dataset><Object type=\"Container\" name=\"root\" rect=\"0,0,800,600\"/></Dataset>");
		const char* chapters[2][3] = { { "intro", "hall", "cellar" }, { "forest", "glade", "cave" } };
		for (int c = 0; c < 2; ++c)
		{
			std::string name = chapters[c][0];
			std::string folder = root + "/data/chapters/" + name;
			std::filesystem::create_directories(folder);
			std::string datadef = "<Dataset>";
			for (int t = 0; t < 8; ++t)
			{
				std::string texture = (t < 2 ? std::string(chapters[c][1 + t]) : "prop" + std::to_string(t));
				writePicture(folder + "/" + texture + ".png", c * 8 + t);
				datadef += "<Texture filename=\"" + texture + "\" load_mode=\"immediate\"/>";
			}
			writeFile(folder + "/" + name + ".datadef", datadef + "</Dataset>");
			for (int s = 1; s < 3; ++s)
			{
				writeFile(folder + "/scenes/" + chapters[c][s] + ".scene",
					"function OnActivate() shown = (shown or 0) + 1 end\nfunction OnUpdate(dt) frames = frames + 1 end\n");
			}
			writeFile(folder + "/lib/" + name + ".lua", "function greet() return 'hello' end\n");
			writeFile(folder + "/audio/fx/.keep", "");
		}
		return root;
	}

	// The engine started as far as a switch needs it, over the game above.
	struct Engine
	{
		kelmtest::PlainWindow window;
		benchsupport::HeadlessGame<MemoryRenderSystem> game{ makeGame(), "scene_switch", &this->window };

		// The switch and the frame that completes it.
		void switchTo(const char* target)
		{
			Session::switchScene(target, "", 0.0f, "");
			Session::update(0.016f);
			this->game.ui->updateInGameLoading(0.016f);
		}
	};
}

// Times switches back and forth; a failing switch throws.
static void runSwitches(benchmark::State& state)
{
	Engine engine;
	engine.switchTo("intro.hall");
	engine.switchTo("forest.glade");
	// The bare library's datasets over the same files, beside the chapters.
	tovanui::Dataset* datasets[2] = { new tovanui::Dataset("data/chapters/intro/intro.datadef", "bare_intro"),
		new tovanui::Dataset("data/chapters/forest/forest.datadef", "bare_forest") };
	datasets[1]->load();
	double ours = 0.0;
	double bare = 0.0;
	int switches = 0;
	const char* targets[2] = { "intro.hall", "forest.glade" };
	for (auto _ : state)
	{
		for (int i = 0; i < 2; ++i)
		{
			double start = benchsupport::threadCpuSeconds();
			engine.switchTo(targets[i]);
			ours += benchsupport::threadCpuSeconds() - start;
			start = benchsupport::threadCpuSeconds();
			datasets[1 - i]->unload();
			datasets[i]->load();
			bare += benchsupport::threadCpuSeconds() - start;
			++switches;
		}
		if (Session::activeScene == nullptr || Session::activeScene->getFullName() != targets[1])
		{
			state.SkipWithError("the switch did not arrive");
			return;
		}
	}
	double oursMs = ours / switches * 1e3;
	double bareMs = bare / switches * 1e3;
	state.counters["switch_ms"] = oursMs;
	state.counters["bare_ms"] = bareMs;
	state.counters["ratio"] = (bareMs > 0.0 ? oursMs / bareMs : 0.0);
}

static void BM_SwitchBetweenChapters(benchmark::State& state)
{
	try
	{
		runSwitches(state);
	}
	catch (const quarn::exception& e)
	{
		state.SkipWithError(e.getMessage().c_str());
	}
}
BENCHMARK(BM_SwitchBetweenChapters)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(50));
