// Frames of 200 and 2,000 textured, alpha-blended 64 x 64 sprites from one texture, drawn
// through tovan::renderSystem as the GUI draws an image (bind, modes, draw, modes back),
// against a bare OpenGL 2.1 program in a window of its own that draws the same quads from
// one client array with a single glDrawArrays. A frame is clear, sprites, present (no
// vertical sync). Prints the driver draw calls and the main thread's CPU time per frame
// (CLOCK_THREAD_CPUTIME_ID: the software rasteriser's own threads do not count), and the
// ratio ours / bare; the goal is 1.5 or less for 2,000 sprites. The render system is also
// timed with joined draws switched off, as it drew before it joined them.

#include <benchmark/benchmark.h>

#include "support/BareGl.h"
#include "support/Smoke.h"

#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <kelmd3d9/Device.h>
#include <kelmd3d9/TestSwitches.h>
#include <tovan/RenderSystem.h>
#include <tovan/Texture.h>
#include <tovan/tovanMain.h>

#include "support/Stage.h"
#include "support/ThreadCpu.h"

namespace
{
	// Width and Height give the orthographic projection, the bare window size and the sprite
	// position range.
	const int Width = 800;
	const int Height = 600;
	const int Side = 64;
	// Must equal the Arg values in the BENCHMARK lines, because main looks results up by these
	// counts.
	const int Counts[] = {200, 2000};

	struct Quad
	{
		float x;
		float y;
		unsigned char r, g, b, a;
	};

	// The seed is fixed at 12345, so every program and every call gets the same sprites. x = seed
	// % 736 and y = (seed >> 12) % 536 keep each 64-pixel sprite inside 800 × 600.
	std::vector<Quad> makeQuads(int count)
	{
		std::vector<Quad> quads;
		unsigned int seed = 12345;
		for (int i = 0; i < count; ++i)
		{
			seed = seed * 1103515245u + 12345u;
			Quad q;
			q.x = (float)(seed % (Width - Side));
			q.y = (float)((seed >> 12) % (Height - Side));
			q.r = (unsigned char)(seed >> 3);
			q.g = (unsigned char)(seed >> 9);
			q.b = (unsigned char)(seed >> 17);
			// Fixed partial alpha, so every sprite really blends.
			q.a = 160;
			quads.push_back(q);
		}
		return quads;
	}

	// Gradient texture: red x × 4 and green y × 4, both 0 to 252. Alpha is (x + y) × 2, from 0 at
	// the top left to 252 at the bottom right.
	std::vector<unsigned char> makePixels()
	{
		std::vector<unsigned char> pixels((size_t)Side * Side * 4);
		for (int y = 0; y < Side; ++y)
		{
			for (int x = 0; x < Side; ++x)
			{
				unsigned char* p = &pixels[((size_t)y * Side + x) * 4];
				p[0] = (unsigned char)(x * 4);
				p[1] = (unsigned char)(y * 4);
				p[2] = 128;
				p[3] = (unsigned char)((x + y) * 2);
			}
		}
		return pixels;
	}

	struct Figure
	{
		double cpuSeconds = 0.0;
		double drawCalls = 0.0;
	};

	// Per frame, by program and sprite count.
	std::map<std::pair<std::string, int>, Figure> figures;

	// Stores per-frame averages under (program, count) for main's table. A later run with the same
	// key overwrites the earlier one.
	void record(benchmark::State& state, const std::string& program, int count, double cpu, double draws)
	{
		Figure& figure = figures[{program, count}];
		figure.cpuSeconds = cpu / state.iterations();
		figure.drawCalls = draws / state.iterations();
		state.counters["cpu_ms/frame"] = 1000.0 * figure.cpuSeconds;
		state.counters["draw_calls/frame"] = figure.drawCalls;
	}

	void renderSystemFrames(benchmark::State& state, bool joined)
	{
		const int count = (int)state.range(0);
		// A process-wide switch, turned back off at the end so the next benchmark joins draws
		// again.
		kelmd3d9::TestSwitches::setNoDrawBatching(!joined);
		benchsupport::Stage stage("render_quads", Width, Height);
		tovan::RenderSystem& rs = *stage.system;
		kelmd3d9::Device* device = stage.system->getDevice();
		std::vector<Quad> quads = makeQuads(count);
		std::vector<unsigned char> pixels = makePixels();
		tovan::Texture* texture = rs._deviceCreateTexture(false);
		texture->create(Side, Side, pixels.data(), tovan::Image::RGBA, tovan::Texture::MANAGED);
		rs.setOrthoProjection(vekta::Rectangle(0.0f, 0.0f, (float)Width, (float)Height));
		tovan::TexturedVertex v[4];
		double cpu = 0.0;
		// The device count is cumulative, so the difference after the loop leaves out draws made
		// before measuring.
		const uint64_t drawsBefore = device->getDrawCallCount();
		for (auto _ : state)
		{
			double start = benchsupport::threadCpuSeconds();
			rs.clear(true, false);
			for (const Quad& q : quads)
			{
				// Per-sprite bind, modes, draw and mode reset, as the GUI draws an image. Joining
				// has to merge draws across these repeated state changes.
				rs.bindTexture(texture);
				rs.setTextureBlendMode(tovan::BlendMode::ALPHA);
				rs.setTextureColorMode(tovan::ColorMode::MULTIPLY, 1.0f);
				// Strip order top-left, top-right, bottom-left, bottom-right gives the quad's two
				// triangles.
				v[0].x = q.x;			v[0].y = q.y;			v[0].u = 0.0f; v[0].v = 0.0f;
				v[1].x = q.x + Side;	v[1].y = q.y;			v[1].u = 1.0f; v[1].v = 0.0f;
				v[2].x = q.x;			v[2].y = q.y + Side;	v[2].u = 0.0f; v[2].v = 1.0f;
				v[3].x = q.x + Side;	v[3].y = q.y + Side;	v[3].u = 1.0f; v[3].v = 1.0f;
				rs.render(tovan::TRIANGLE_STRIP, v, 4, tovan::Color(q.r, q.g, q.b, q.a));
				rs.setTextureBlendMode(tovan::BlendMode::DEFAULT);
				rs.setTextureColorMode(tovan::ColorMode::DEFAULT, 1.0f);
			}
			rs.presentFrame();
			cpu += benchsupport::threadCpuSeconds() - start;
		}
		// These names must match the ones main looks up.
		record(state, joined ? "render system" : "render system, draws not joined", count, cpu,
			(double)(device->getDrawCallCount() - drawsBefore));
		delete texture;
		kelmd3d9::TestSwitches::setNoDrawBatching(false);
	}
}

static void BM_RenderSystem(benchmark::State& state)
{
	renderSystemFrames(state, true);
}

static void BM_RenderSystemDrawsNotJoined(benchmark::State& state)
{
	renderSystemFrames(state, false);
}

static void BM_BareOpenGL(benchmark::State& state)
{
	const int count = (int)state.range(0);
	std::vector<Quad> quads = makeQuads(count);
	std::vector<unsigned char> pixels = makePixels();
	benchsupport::BareGlWindow bare("render_quads bare", Width, Height, Side, Side, pixels.data());
	if (!bare.isOpen())
	{
		state.SkipWithError("no OpenGL window");
		return;
	}
	// Two triangles per quad, all in one array.
	std::vector<benchsupport::BareVertex> vertices((size_t)count * 6);
	// Handed over once. The vector is never resized afterwards, so its data pointer stays valid
	// for every frame.
	benchsupport::BareGlWindow::setVertices(vertices.data());
	double cpu = 0.0;
	for (auto _ : state)
	{
		double start = benchsupport::threadCpuSeconds();
		glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
		glClear(GL_COLOR_BUFFER_BIT);
		benchsupport::BareVertex* out = vertices.data();
		for (const Quad& q : quads)
		{
			// Each row is x, y, u, v. The two triangles share the top-right to bottom-left
			// diagonal.
			const float corners[6][4] = {{q.x, q.y, 0, 0}, {q.x + Side, q.y, 1, 0}, {q.x, q.y + Side, 0, 1},
				{q.x + Side, q.y, 1, 0}, {q.x + Side, q.y + Side, 1, 1}, {q.x, q.y + Side, 0, 1}};
			for (int i = 0; i < 6; ++i)
			{
				*out++ = benchsupport::BareVertex{corners[i][0], corners[i][1], 0.0f, q.r, q.g, q.b, q.a, corners[i][2], corners[i][3]};
			}
		}
		glDrawArrays(GL_TRIANGLES, 0, count * 6);
		SDL_GL_SwapWindow(bare.window);
		cpu += benchsupport::threadCpuSeconds() - start;
	}
	// One glDrawArrays per frame, so the draw count is the iteration count: exactly 1 per frame.
	record(state, "bare OpenGL", count, cpu, (double)state.iterations());
}

BENCHMARK(BM_RenderSystem)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::minTime(2.0));
BENCHMARK(BM_RenderSystemDrawsNotJoined)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::minTime(2.0));
BENCHMARK(BM_BareOpenGL)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::minTime(2.0));

int main(int argc, char** argv)
{
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	// For each count, prints a row only if the bare program ran with a positive time. The ratio
	// divides ours by bare, so 2.4 ms against 1.6 ms gives 1.50, just within the goal.
	for (int count : Counts)
	{
		auto bare = figures.find({"bare OpenGL", count});
		if (bare == figures.end() || bare->second.cpuSeconds <= 0.0)
		{
			continue;
		}
		printf("%d sprites: bare OpenGL %.3f ms CPU, %.0f draw call per frame\n", count, 1000.0 * bare->second.cpuSeconds,
			bare->second.drawCalls);
		for (const char* program : {"render system", "render system, draws not joined"})
		{
			auto ours = figures.find({program, count});
			if (ours != figures.end())
			{
				printf("%d sprites: %s %.3f ms CPU, %.0f draw calls per frame, ratio to bare %.2f%s\n", count, program,
					1000.0 * ours->second.cpuSeconds, ours->second.drawCalls, ours->second.cpuSeconds / bare->second.cpuSeconds,
					(count == 2000 && ours->first.first == "render system") ? " (goal 1.5 or less)" : "");
			}
		}
	}
	return 0;
}
