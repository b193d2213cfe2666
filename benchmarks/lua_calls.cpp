// Calls across the Lua boundary through the interpreter wrapper against the bare Lua 5.1
// calls in the same run (counter "ratio": wrapper / bare; the aim is at most 2):
// - Lua to C: a script calling a registered script function object (count and type checks,
//   the entry point that turns C++ errors into script errors) against a plain lua_CFunction;
// - C to Lua: LuaInterface::execute of a code text (traceback handler, chunk, protected call,
//   stack restored) against luaL_loadbuffer and lua_pcall of the same text.
// - Frame handlers: a script function called once a frame with the frame's step, as the
//   user interface calls ui.update and a scene its OnUpdate. LuaInterface::callNamed against
//   the bare lookup and lua_pcall (aim: at most 1.5; "wall_ratio" the same in wall time);
//   "compiled_ns" is the way it used to go, a code text made and compiled every frame.
// The Lua-to-C figures are per call, with the cost of the empty loop taken off both. Times
// are the thread's processor time: a busy machine does not blur it as it blurs wall time.
// Instruction counts, which load does not blur at all:
//   valgrind --tool=callgrind --callgrind-out-file=calls.out ./lua_calls \
//     --benchmark_filter=FrameHandler --benchmark_min_time=0.01
//   callgrind_annotate --inclusive=yes calls.out | grep FrameCalls
// (kelmFrameCalls against bareFrameCalls; both make the same number of calls).

#include <chrono>

#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <quarn/qlog.h>
#include <quarn/qstr.h>

#include "lua/LuaCppFunction.h"
#include "lua/LuaInterface.h"
#include "support/ThreadCpu.h"

namespace
{
	int bareAdd(lua_State* L)
	{
		lua_pushnumber(L, lua_tonumber(L, 1) + 1.0);
		return 1;
	}

	class Add : public LuaInterface::LuaCppFunction
	{
	public:
		Add() : LuaCppFunction("add", "n") { }
		void execute() override
		{
			lua_pushnumber(this->L, lua_tonumber(this->L, 1) + 1.0);
			++this->resultCount;
		}
	};

	// An interpreter with the standard libraries, the two functions and the loop that calls one.
	struct Interpreter
	{
		lua_State* L;
		int loop = LUA_NOREF;
		int emptyLoop = LUA_NOREF;

		Interpreter()
		{
			if (qlog::tagFilter.size() == 0)
			{
				qlog::tagFilter.push_back("lua_calls");
			}
			this->L = luaL_newstate();
			luaL_openlibs(this->L);
			LuaInterface::luaState = this->L;
			lua_register(this->L, "bareAdd", &bareAdd);
			LuaInterface::registerFunction(this->L, &LuaInterface::LuaCppFunction::entry<Add>, "bench.add");
			luaL_loadstring(this->L, "local f, n = ...; local x = 0; for i = 1, n do x = f(i) end; return x");
			this->loop = luaL_ref(this->L, LUA_REGISTRYINDEX);
			luaL_loadstring(this->L, "local f, n = ...; local x = 0; for i = 1, n do x = i end; return x");
			this->emptyLoop = luaL_ref(this->L, LUA_REGISTRYINDEX);
		}

		~Interpreter()
		{
			lua_close(this->L);
			LuaInterface::luaState = nullptr;
		}

		// Seconds for n calls of the function at the dotted name (null: the loop without calls).
		double time(const char* function, int n)
		{
			lua_rawgeti(this->L, LUA_REGISTRYINDEX, function != nullptr ? this->loop : this->emptyLoop);
			if (function != nullptr)
			{
				// Keeps only the last value of the path.
				int pushed = LuaInterface::lookupSymbol(this->L, function);
				if (pushed > 1)
				{
					lua_replace(this->L, -pushed);
					lua_pop(this->L, pushed - 2);
				}
			}
			else
			{
				lua_pushnil(this->L);
			}
			lua_pushinteger(this->L, n);
			double start = benchsupport::threadCpuSeconds();
			lua_pcall(this->L, 2, 1, 0);
			double result = (benchsupport::threadCpuSeconds() - start);
			lua_pop(this->L, 1);
			return result;
		}
	};
}

static void BM_LuaToC(benchmark::State& state)
{
	Interpreter interpreter;
	const int calls = 200000;
	double empty = 0.0;
	double bare = 0.0;
	double ours = 0.0;
	for (auto _ : state)
	{
		empty += interpreter.time(nullptr, calls);
		bare += interpreter.time("bareAdd", calls);
		ours += interpreter.time("bench.add", calls);
	}
	double iterations = (double)state.iterations() * calls;
	double bareNs = (bare - empty) / iterations * 1e9;
	double oursNs = (ours - empty) / iterations * 1e9;
	state.counters["bare_ns"] = bareNs;
	state.counters["kelm_ns"] = oursNs;
	state.counters["ratio"] = (bareNs > 0.0 ? oursNs / bareNs : 0.0);
}
BENCHMARK(BM_LuaToC)->Unit(benchmark::kMillisecond);

static void BM_CToLua(benchmark::State& state)
{
	Interpreter interpreter;
	const qstr code = "counter = (counter or 0) + 1";
	const int calls = 20000;
	double bare = 0.0;
	double ours = 0.0;
	for (auto _ : state)
	{
		double start = benchsupport::threadCpuSeconds();
		for (int i = 0; i < calls; ++i)
		{
			luaL_loadbuffer(interpreter.L, code.data(), code.size(), "");
			lua_pcall(interpreter.L, 0, 0, 0);
		}
		bare += (benchsupport::threadCpuSeconds() - start);
		start = benchsupport::threadCpuSeconds();
		for (int i = 0; i < calls; ++i)
		{
			LuaInterface::execute(interpreter.L, code);
		}
		ours += (benchsupport::threadCpuSeconds() - start);
	}
	double iterations = (double)state.iterations() * calls;
	state.counters["bare_ns"] = bare / iterations * 1e9;
	state.counters["kelm_ns"] = ours / iterations * 1e9;
	state.counters["ratio"] = (bare > 0.0 ? ours / bare : 0.0);
}
BENCHMARK(BM_CToLua)->Unit(benchmark::kMillisecond);

namespace
{
	const char* const frameHandlers =
		"ui = setmetatable({}, { __index = _G }) function ui.update(dt) last = dt end "
		"chapter = { scene = setmetatable({}, { __index = _G }) } "
		"setfenv(1, chapter.scene) function OnUpdate(dt) last = dt end";

	// The bare calls: the table path walked with the API, then a plain protected call. Kept
	// out of line, as the wrapper's loop is, so that callgrind counts each loop on its own.
	__attribute__((noinline)) void bareFrameCalls(lua_State* L, bool scene, float seconds, int calls)
	{
		for (int i = 0; i < calls; ++i)
		{
			if (scene)
			{
				lua_getglobal(L, "chapter");
				lua_getfield(L, -1, "scene");
				lua_getfield(L, -1, "OnUpdate");
			}
			else
			{
				lua_getglobal(L, "ui");
				lua_getfield(L, -1, "update");
			}
			lua_pushnumber(L, seconds);
			lua_pcall(L, 1, 0, 0);
			lua_settop(L, 0);
		}
	}

	// As the engine calls them: the scene's name made each frame, the context a lambda.
	__attribute__((noinline)) void kelmFrameCalls(lua_State* L, bool scene, float seconds, int calls)
	{
		for (int i = 0; i < calls; ++i)
		{
			LuaInterface::pushNumber(L, seconds);
			LuaInterface::callNamed(L, (scene ? "chapter.scene" : ""), (scene ? "OnUpdate" : "ui.update"), scene, 1, 0,
				[] { return qstr("frame"); });
		}
	}

	__attribute__((noinline)) void compiledFrameCalls(lua_State* L, bool scene, float seconds, int calls)
	{
		for (int i = 0; i < calls; ++i)
		{
			if (scene)
			{
				LuaInterface::execute(L, qsprintf("if type(OnUpdate) == 'function' then OnUpdate(%f) end", seconds), "chapter.scene", "scene");
			}
			else
			{
				LuaInterface::execute(L, qsprintf("if ui.update ~= nil then ui.update(%f) end", seconds));
			}
		}
	}

	// Thread processor time and wall time of a block of calls, added up.
	struct Spent
	{
		double cpu = 0.0;
		double wall = 0.0;

		template <typename Block>
		void add(Block block)
		{
			auto wallStart = std::chrono::steady_clock::now();
			double start = benchsupport::threadCpuSeconds();
			block();
			this->cpu += benchsupport::threadCpuSeconds() - start;
			this->wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
		}
	};

	void frameHandler(benchmark::State& state, bool scene)
	{
		Interpreter interpreter;
		lua_State* L = interpreter.L;
		luaL_dostring(L, frameHandlers);
		// Short blocks taken in turn, so that a change in the machine's load falls on both sides.
		const int calls = 2000;
		const int blocks = 10;
		const float seconds = 0.016f;
		Spent bare;
		Spent compiled;
		Spent ours;
		for (auto _ : state)
		{
			for (int block = 0; block < blocks; ++block)
			{
				bare.add([&] { bareFrameCalls(L, scene, seconds, calls); });
				ours.add([&] { kelmFrameCalls(L, scene, seconds, calls); });
			}
			compiled.add([&] { compiledFrameCalls(L, scene, seconds, calls); });
		}
		double iterations = (double)state.iterations() * calls;
		state.counters["bare_ns"] = bare.cpu / (iterations * blocks) * 1e9;
		state.counters["compiled_ns"] = compiled.cpu / iterations * 1e9;
		state.counters["kelm_ns"] = ours.cpu / (iterations * blocks) * 1e9;
		state.counters["ratio"] = (bare.cpu > 0.0 ? ours.cpu / bare.cpu : 0.0);
		state.counters["wall_ratio"] = (bare.wall > 0.0 ? ours.wall / bare.wall : 0.0);
	}
}

static void BM_FrameHandlerUI(benchmark::State& state)
{
	frameHandler(state, false);
}
BENCHMARK(BM_FrameHandlerUI)->Unit(benchmark::kMillisecond);

static void BM_FrameHandlerScene(benchmark::State& state)
{
	frameHandler(state, true);
}
BENCHMARK(BM_FrameHandlerScene)->Unit(benchmark::kMillisecond);
