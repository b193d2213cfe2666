// The script value types against what they stand for, in the same run (counter "ratio"):
// - 1,000,000 vector additions and lengths: zvec2 (a + b and zvec2.length, and the method
//   form c:length()) against the same arithmetic written in Lua on plain { x, y } tables
//   (aim: at most 1.5);
// - spline positions: zspline.calcPosition called from a script against vekta::Spline's
//   calcPosition called from C++ on the same curve of 10 and of 40 points (aim: at most 3).
// Times are the thread's processor time; the cost of the empty script loop is not taken off.

#include <string>

#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <quarn/qarray.h>
#include <vekta/Spline.h>

#include "lua/LuaInterface.h"
#include "lua/ScriptApi.h"
#include "support/LuaLoop.h"
#include "support/Smoke.h"
#include "support/ThreadCpu.h"

namespace
{
	// The two value types in an interpreter of their own.
	struct Interpreter : benchsupport::LuaInterpreter
	{
		Interpreter()
		{
			lua_zspline::registerFunctions();
			lua_zvec2::registerFunctions();
		}
	};

	const char* const zvec2Loop =
		"local n = ... local a, b = zvec2(1, 2), zvec2(3, 4) local length = zvec2.length local s = 0 "
		"for i = 1, n do local c = a + b s = s + length(c) end";
	const char* const zvec2MethodLoop =
		"local n = ... local a, b = zvec2(1, 2), zvec2(3, 4) local s = 0 "
		"for i = 1, n do local c = a + b s = s + c:length() end";
	const char* const tableLoop =
		"local n = ... local sqrt = math.sqrt "
		"local function add(p, q) return { x = p.x + q.x, y = p.y + q.y } end "
		"local function length(p) return sqrt(p.x * p.x + p.y * p.y) end "
		"local a, b = { x = 1, y = 2 }, { x = 3, y = 4 } local s = 0 "
		"for i = 1, n do local c = add(a, b) s = s + length(c) end";
}

static void BM_Zvec2AgainstTables(benchmark::State& state)
{
	Interpreter interpreter;
	const int rounds = (benchsupport::smokeRun() ? 1000 : 1000000);
	double tables = 0.0;
	double functions = 0.0;
	double methods = 0.0;
	for (auto _ : state)
	{
		tables += interpreter.time(tableLoop, rounds);
		functions += interpreter.time(zvec2Loop, rounds);
		methods += interpreter.time(zvec2MethodLoop, rounds);
	}
	double iterations = (double)state.iterations();
	state.counters["tables_ms"] = tables / iterations * 1e3;
	state.counters["zvec2_ms"] = functions / iterations * 1e3;
	state.counters["zvec2_method_ms"] = methods / iterations * 1e3;
	state.counters["ratio"] = (tables > 0.0 ? functions / tables : 0.0);
	state.counters["ratio_method"] = (tables > 0.0 ? methods / tables : 0.0);
}
BENCHMARK(BM_Zvec2AgainstTables)->Unit(benchmark::kMillisecond);

static void BM_ZsplineAgainstSpline(benchmark::State& state)
{
	Interpreter interpreter;
	const int rounds = (benchsupport::smokeRun() ? 1000 : 200000);
	// A winding path through the given number of points, as a script would lay one out.
	qarray<vekta::Vector2> points;
	std::string list;
	for (int i = 0; i < (int)state.range(0); ++i)
	{
		vekta::Vector2 p((float)(i * 40), (float)((i % 3) * 90 + (i % 2) * 25));
		points.push_back(p);
		list += std::to_string((int)p.x) + ", " + std::to_string((int)p.y) + ", ";
	}
	luaL_dostring(interpreter.L, ("path = zspline({ " + list + "})").c_str());
	vekta::Spline spline;
	spline.setPoints(points);
	double native = 0.0;
	double script = 0.0;
	for (auto _ : state)
	{
		double start = benchsupport::threadCpuSeconds();
		for (int i = 1; i <= rounds; ++i)
		{
			vekta::Vector2 p = spline.calcPosition((double)(float)((double)i / rounds));
			benchmark::DoNotOptimize(p);
		}
		native += benchsupport::threadCpuSeconds() - start;
		script += interpreter.time("local n = ... local s = path for i = 1, n do local p = s:calcPosition(i / n) end", rounds);
	}
	double calls = (double)state.iterations() * rounds;
	state.counters["vekta_ns"] = native / calls * 1e9;
	state.counters["zspline_ns"] = script / calls * 1e9;
	state.counters["ratio"] = (native > 0.0 ? script / native : 0.0);
}
BENCHMARK(BM_ZsplineAgainstSpline)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);
