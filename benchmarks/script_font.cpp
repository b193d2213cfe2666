// Measuring text from a script against measuring it from C++, in the same run (counter
// "ratio"): font.getTextWidth of a 100-character line in DejaVu Sans at 24 px, called from a
// Lua loop, against fenro::Renderer::getTextWidth called directly on the same font and line
// (aim: at most 1.2). Both measure through the renderer's caches, as a script sizing its
// labels every frame does; a second pair measures a different line on each call, so that
// every measure lays the line out. Times are the thread's processor time; the cost of the
// empty script loop is not taken off.

#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fenro/Renderer.h>
#include <fenro/fenro.h>
#include <fenrottf/FontTtf.h>
#include <fenrottf/fenrottf.h>

#include "lua/ScriptApi.h"
#include "support/LuaLoop.h"
#include "support/Smoke.h"
#include "support/Stage.h"
#include "support/ThreadCpu.h"

namespace
{
	const char* const fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

	// 94 characters; six digits make the line of 100.
	const std::string base = "The quick brown fox jumps over the lazy dog while the rain falls softly on the plain below us.";

	// The font table over a real device and font, in an interpreter of its own.
	struct Fonts : benchsupport::LuaInterpreter
	{
		benchsupport::Stage stage{ "script_font", 320, 240 };

		Fonts()
		{
			fenro::init();
			fenrottf::init();
			fenro::renderer->registerFont(new fenrottf::FontTtf(fontFile, "body", 24, 1));
			lua_font::registerFunctions();
		}

		~Fonts()
		{
			fenrottf::destroy();
			fenro::destroy();
		}
	};
}

static void BM_GetTextWidthAgainstRenderer(benchmark::State& state)
{
	Fonts fonts;
	const bool varied = (state.range(0) != 0);
	const int rounds = (benchsupport::smokeRun() ? 100 : (varied ? 20000 : 200000));
	// The lines are made before the clock starts, on both sides: the varied ones differ in
	// their last six characters, as counters and names do.
	const qstr font = "body";
	std::vector<qstr> lines;
	char digits[8];
	for (int i = 1; i <= (varied ? rounds : 1); ++i)
	{
		snprintf(digits, sizeof(digits), "%06d", i);
		lines.push_back(qstr(base + digits));
	}
	luaL_dostring(fonts.L, ("lines = {} for i = 1, " + std::to_string(lines.size()) + " do lines[i] = '" + base + "' .. string.format('%06d', i) end").c_str());
	const char* script = (varied ? "local n = ... local width, lines = font.getTextWidth, lines local s = 0 for i = 1, n do s = s + width('body', lines[i]) end"
								 : "local n = ... local width, line = font.getTextWidth, lines[1] local s = 0 for i = 1, n do s = s + width('body', line) end");
	double native = 0.0;
	double scripted = 0.0;
	for (auto _ : state)
	{
		fenro::renderer->clearCache();
		double start = benchsupport::threadCpuSeconds();
		float sum = 0.0f;
		for (int i = 0; i < rounds; ++i)
		{
			sum += fenro::renderer->getTextWidth(font, lines[varied ? i : 0]);
		}
		benchmark::DoNotOptimize(sum);
		native += benchsupport::threadCpuSeconds() - start;
		fenro::renderer->clearCache();
		scripted += fonts.time(script, rounds);
	}
	double calls = (double)state.iterations() * rounds;
	state.counters["renderer_ns"] = native / calls * 1e9;
	state.counters["script_ns"] = scripted / calls * 1e9;
	state.counters["ratio"] = (native > 0.0 ? scripted / native : 0.0);
}
BENCHMARK(BM_GetTextWidthAgainstRenderer)->ArgName("varied")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
