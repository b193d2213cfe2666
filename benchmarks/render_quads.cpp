// 2,000 textured, alpha-blended 64 x 64 quads per frame drawn through tovan::renderSystem,
// against the same quads drawn with bare OpenGL calls in a window of its own. Prints the
// frame's CPU time of both and their ratio (ours / bare).

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <time.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <tovan/RenderSystem.h>
#include <tovan/Texture.h>
#include <tovan/tovanMain.h>

#include "support/Stage.h"

namespace
{
	const int Width = 800;
	const int Height = 600;
	const int QuadCount = 2000;
	const int Side = 64;

	struct Quad
	{
		float x;
		float y;
		unsigned char r, g, b, a;
	};

	std::vector<Quad> makeQuads()
	{
		std::vector<Quad> quads;
		unsigned int seed = 12345;
		for (int i = 0; i < QuadCount; ++i)
		{
			seed = seed * 1103515245u + 12345u;
			Quad q;
			q.x = (float)(seed % (Width - Side));
			q.y = (float)((seed >> 12) % (Height - Side));
			q.r = (unsigned char)(seed >> 3);
			q.g = (unsigned char)(seed >> 9);
			q.b = (unsigned char)(seed >> 17);
			q.a = 160;
			quads.push_back(q);
		}
		return quads;
	}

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

	double threadCpuSeconds()
	{
		timespec t;
		clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
		return t.tv_sec + t.tv_nsec * 1e-9;
	}

	std::map<std::string, double> cpuPerFrame;
}

static void BM_QuadsThroughRenderSystem(benchmark::State& state)
{
	benchsupport::Stage stage("render_quads", Width, Height);
	tovan::RenderSystem& rs = *stage.system;
	std::vector<Quad> quads = makeQuads();
	std::vector<unsigned char> pixels = makePixels();
	tovan::Texture* texture = rs._deviceCreateTexture(false);
	texture->create(Side, Side, pixels.data(), tovan::Image::RGBA, tovan::Texture::MANAGED);
	rs.setOrthoProjection(vekta::Rectangle(0.0f, 0.0f, (float)Width, (float)Height));
	tovan::TexturedVertex v[4];
	double cpu = 0.0;
	for (auto _ : state)
	{
		double start = threadCpuSeconds();
		rs.clear(true, false);
		for (const Quad& q : quads)
		{
			// As the GUI draws an image: bind, set the modes, draw, put the modes back.
			rs.bindTexture(texture);
			rs.setTextureBlendMode(tovan::BlendMode::ALPHA);
			rs.setTextureColorMode(tovan::ColorMode::MULTIPLY, 1.0f);
			v[0].x = q.x;			v[0].y = q.y;			v[0].u = 0.0f; v[0].v = 0.0f;
			v[1].x = q.x + Side;	v[1].y = q.y;			v[1].u = 1.0f; v[1].v = 0.0f;
			v[2].x = q.x;			v[2].y = q.y + Side;	v[2].u = 0.0f; v[2].v = 1.0f;
			v[3].x = q.x + Side;	v[3].y = q.y + Side;	v[3].u = 1.0f; v[3].v = 1.0f;
			rs.render(tovan::TRIANGLE_STRIP, v, 4, tovan::Color(q.r, q.g, q.b, q.a));
			rs.setTextureBlendMode(tovan::BlendMode::DEFAULT);
			rs.setTextureColorMode(tovan::ColorMode::DEFAULT, 1.0f);
		}
		glFinish();
		cpu += threadCpuSeconds() - start;
	}
	cpuPerFrame["render system"] = cpu / state.iterations();
	state.counters["cpu_ms_per_frame"] = 1000.0 * cpu / state.iterations();
	delete texture;
}

struct BareVertex
{
	float x, y, z;
	unsigned char r, g, b, a;
	float u, v;
};

static void BM_QuadsBareOpenGL(benchmark::State& state)
{
	// Only for its window's GL context.
	benchsupport::Stage stage("render_quads", Width, Height);
	std::vector<Quad> quads = makeQuads();
	std::vector<unsigned char> pixels = makePixels();
	GLuint texture = 0;
	glGenTextures(1, &texture);
	glBindTexture(GL_TEXTURE_2D, texture);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, Side, Side, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
	glViewport(0, 0, Width, Height);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glOrtho(0.0, Width, Height, 0.0, -1.0, 1.0);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glMatrixMode(GL_TEXTURE);
	glLoadIdentity();
	glDisable(GL_DEPTH_TEST);
	glDisable(GL_CULL_FACE);
	glEnable(GL_TEXTURE_2D);
	glEnable(GL_BLEND);
	glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
	glEnableClientState(GL_VERTEX_ARRAY);
	glEnableClientState(GL_COLOR_ARRAY);
	glEnableClientState(GL_TEXTURE_COORD_ARRAY);
	BareVertex v[4];
	double cpu = 0.0;
	for (auto _ : state)
	{
		double start = threadCpuSeconds();
		glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
		glClear(GL_COLOR_BUFFER_BIT);
		for (const Quad& q : quads)
		{
			glBindTexture(GL_TEXTURE_2D, texture);
			glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
			const float corners[4][4] = {{q.x, q.y, 0, 0}, {q.x + Side, q.y, 1, 0}, {q.x, q.y + Side, 0, 1},
				{q.x + Side, q.y + Side, 1, 1}};
			for (int i = 0; i < 4; ++i)
			{
				v[i] = BareVertex{corners[i][0], corners[i][1], 0.0f, q.r, q.g, q.b, q.a, corners[i][2], corners[i][3]};
			}
			glVertexPointer(3, GL_FLOAT, sizeof(BareVertex), &v[0].x);
			glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(BareVertex), &v[0].r);
			glTexCoordPointer(2, GL_FLOAT, sizeof(BareVertex), &v[0].u);
			glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
		}
		glFinish();
		cpu += threadCpuSeconds() - start;
	}
	cpuPerFrame["bare OpenGL"] = cpu / state.iterations();
	state.counters["cpu_ms_per_frame"] = 1000.0 * cpu / state.iterations();
	glDeleteTextures(1, &texture);
}

BENCHMARK(BM_QuadsThroughRenderSystem)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_QuadsBareOpenGL)->Unit(benchmark::kMillisecond)->MinTime(3.0);

int main(int argc, char** argv)
{
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	if (cpuPerFrame.count("render system") && cpuPerFrame.count("bare OpenGL") && cpuPerFrame["bare OpenGL"] > 0.0)
	{
		printf("CPU per frame: render system %.3f ms, bare OpenGL %.3f ms, ratio %.2f (goal 1.5 or less)\n",
			1000.0 * cpuPerFrame["render system"], 1000.0 * cpuPerFrame["bare OpenGL"],
			cpuPerFrame["render system"] / cpuPerFrame["bare OpenGL"]);
	}
	return 0;
}
