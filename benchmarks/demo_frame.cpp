// The demo game's busiest frame: the whole engine in this process on the built demo (as its
// tests drive it), on the beach after "New game" with the three items picked up in the
// inventory pane, the waves' loop sound, the action map, the crossing's video playing
// looped over the scene as the boat click shows it, and the lamp room's sparks placed over
// it (the one particle system of the demo, read from the tower's folder): every kind of
// object the demo has, at once. 600 fixed steps of 1/15 s, the video's own rate, so that
// every step uploads a new video frame. Per frame: main-thread CPU (CLOCK_THREAD_CPUTIME_ID:
// the software rasteriser's and the decoder's threads do not count), the driver draw calls
// and the quads asked for (the device's own counters).
// Against it, in the same run, a bare OpenGL 2.1 program in a window of the same size that
// uploads one video frame of the clip's size (320x240) and draws the same number of quads
// from one client array per frame (two of them over the whole window, as the scene's
// picture and the video are); "ratio" (ours / bare, on the bare line) aims at 2.0 or less.
// With LP_NUM_THREADS=0 Mesa rasterises on the main thread, and its time counts on both
// sides. Needs a display (xvfb-run -a).

#include <GL/gl.h>
#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <kelmd3d9/Device.h>
#include <quarn/exception.h>
#include <quarn/qlog.h>
#include <tovan/RenderSystem.h>
#include <tovan/Window.h>
#include <tovan/tovanMain.h>

#include "../lib/tovan/src/rendersystems/DirectX/9/DirectX9_RenderSystem.h"
#include "DemoSession.h"
#include "KelmTovanEventDelegate.h"
#include "Session.h"
#include "support/BareGl.h"
#include "support/Smoke.h"
#include "support/ThreadCpu.h"

namespace
{
	const int Width = 800;
	const int Height = 600;
	const int VideoWidth = 320;
	const int VideoHeight = 240;
	const float Step = 1.0f / 15.0f;

	// The engine's figures per frame, for the bare program and the ratio.
	double engineCpu = 0.0;
	double engineQuads = 0.0;

	void step(int count)
	{
		for (int i = 0; i < count && tovan::window != nullptr; ++i)
		{
			tovan::window->checkEvents();
			Session::eventDelegate.onUpdate(Step);
			tovan::renderSystem->presentFrame();
		}
	}
}

static void BM_DemoBusiestFrame(benchmark::State& state)
{
	// Quiet: only this benchmark's own log lines pass.
	qlog::tagFilter.push_back("demo_frame");
	std::string folder = std::filesystem::temp_directory_path().string() + "/kelm_demo_frame_" + std::to_string(getpid());
	std::filesystem::remove_all(folder);
	{
		demotest::DemoSession game(folder);
		game.start();
		if (!game.waitForScene("shore.title"))
		{
			state.SkipWithError("the menu did not come up");
			return;
		}
		game.clickRegion(0xFF0000);
		if (!game.waitForScene("shore.beach"))
		{
			state.SkipWithError("New game did not lead to the beach");
			return;
		}
		const char* setup[] = {
			"demo.pickUp('key', 'key_found') demo.pickUp('cord', 'cord_taken') demo.pickUp('oil')",
			"demo.benchVideo = object.create('kelm.VideoObject', 'bench_video', '', { x = 0, y = 0, w = 800, h = 600, zorder = 3000,"
			" video = 'crossing.ogv', loop = true })",
			"object.create('tovanuiparticle.Particle', 'bench_sparks', '', { x = 400, y = 330, zorder = 3100,"
			" filepath = '../tower/particles/sparks.xml' })",
		};
		for (const char* code : setup)
		{
			try
			{
				game.run(code);
			}
			catch (const quarn::exception& e)
			{
				state.SkipWithError(("the scene was not set up: " + std::string(e.getMessage())).c_str());
				return;
			}
		}
		// The sparks fill up and the video runs before the count starts.
		step(30);
		std::string items = game.eval("vars.items");
		std::string video = game.eval("demo.benchVideo.state") + " " + game.eval("object.exists('bench_sparks')");
		if (game.activeScene() != "shore.beach" || items != "key,cord,oil" || video != "playing true")
		{
			state.SkipWithError(("the scene is not as set up: " + game.activeScene() + ", items " + items + ", objects " + video).c_str());
			return;
		}
		auto* system = dynamic_cast<tovan::DirectX9_RenderSystem*>(tovan::renderSystem);
		kelmd3d9::Device* device = (system != nullptr ? system->getDevice() : nullptr);
		if (device == nullptr)
		{
			state.SkipWithError("no device to count draws on");
			return;
		}
		const int frames = (int)benchsupport::iterations(600);
		double cpu = 0.0;
		uint64_t draws = 0;
		uint64_t primitives = 0;
		for (auto _ : state)
		{
			uint64_t drawsBefore = device->getDrawCallCount();
			uint64_t primitivesBefore = device->getPrimitiveCount();
			double start = benchsupport::threadCpuSeconds();
			step(frames);
			cpu += benchsupport::threadCpuSeconds() - start;
			draws += device->getDrawCallCount() - drawsBefore;
			primitives += device->getPrimitiveCount() - primitivesBefore;
		}
		double total = (double)frames * (double)state.iterations();
		engineCpu = cpu / total;
		engineQuads = (double)primitives / 2.0 / total;
		state.counters["cpu_ms/frame"] = engineCpu * 1000.0;
		state.counters["draw_calls/frame"] = (double)draws / total;
		state.counters["quads/frame"] = engineQuads;
		game.stop();
	}
	std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DemoBusiestFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

static void BM_BareFrame(benchmark::State& state)
{
	int quads = (engineQuads > 0.0 ? (int)(engineQuads + 0.5) : 100);
	// The video frame, changed a little every frame as a decoder would hand it over.
	std::vector<unsigned char> pixels((size_t)VideoWidth * VideoHeight * 4, 90);
	benchsupport::BareGlWindow bare("demo_frame bare", Width, Height, VideoWidth, VideoHeight, pixels.data());
	if (!bare.isOpen())
	{
		state.SkipWithError("no OpenGL window");
		return;
	}
	// Two triangles per quad, all in one array: the first two fill the window, as the scene's
	// picture and the video do, the rest are small and spread over it.
	std::vector<benchsupport::BareVertex> vertices((size_t)quads * 6);
	for (int i = 0; i < quads; ++i)
	{
		bool full = (i < 2);
		float x = (full ? 0.0f : (float)((i * 97) % (Width - 64)));
		float y = (full ? 0.0f : (float)((i * 61) % (Height - 64)));
		float w = (full ? (float)Width : 64.0f);
		float h = (full ? (float)Height : 64.0f);
		float corners[6][4] = { { x, y, 0, 0 }, { x + w, y, 1, 0 }, { x, y + h, 0, 1 },
			{ x + w, y, 1, 0 }, { x + w, y + h, 1, 1 }, { x, y + h, 0, 1 } };
		for (int k = 0; k < 6; ++k)
		{
			vertices[(size_t)i * 6 + k] = benchsupport::BareVertex{ corners[k][0], corners[k][1], 0.0f, 255, 255, 255, 200, corners[k][2], corners[k][3] };
		}
	}
	benchsupport::BareGlWindow::setVertices(vertices.data());
	const int frames = (int)benchsupport::iterations(600);
	auto frame = [&](int f) {
		pixels[(size_t)(f % VideoHeight) * VideoWidth * 4] = (unsigned char)f;
		glClear(GL_COLOR_BUFFER_BIT);
		glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, VideoWidth, VideoHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
		glDrawArrays(GL_TRIANGLES, 0, quads * 6);
		SDL_GL_SwapWindow(bare.window);
	};
	// As the engine's, the first frames (the rasteriser compiling its pipeline) do not count.
	for (int f = 0; f < 30; ++f)
	{
		frame(f);
	}
	double cpu = 0.0;
	for (auto _ : state)
	{
		double start = benchsupport::threadCpuSeconds();
		for (int f = 0; f < frames; ++f)
		{
			frame(f);
		}
		cpu += benchsupport::threadCpuSeconds() - start;
	}
	double bareCpu = cpu / ((double)frames * (double)state.iterations());
	state.counters["cpu_ms/frame"] = bareCpu * 1000.0;
	state.counters["draw_calls/frame"] = 1.0;
	state.counters["quads/frame"] = quads;
	if (engineCpu > 0.0 && bareCpu > 0.0)
	{
		state.counters["ratio"] = engineCpu / bareCpu;
	}
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond)->Iterations(1);
