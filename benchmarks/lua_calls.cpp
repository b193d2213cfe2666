// Calls across the Lua boundary through the interpreter wrapper against the bare Lua 5.1
// calls in the same run (counter "ratio": wrapper / bare; the aim is at most 2):
// - Lua to C: a script calling a registered script function object (count and type checks,
//   the entry point that turns C++ errors into script errors) against a plain lua_CFunction;
// - C to Lua: LuaInterface::execute of a code text (traceback handler, chunk, protected call,
//   stack restored) against luaL_loadbuffer and lua_pcall of the same text.
// The Lua-to-C figures are per call, with the cost of the empty loop taken off both. Times
// are the thread's processor time: a busy machine does not blur it as it blurs wall time.

#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <quarn/qlog.h>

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
