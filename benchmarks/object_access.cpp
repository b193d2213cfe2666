// Property access through object tables: a script reading obj.x and writing obj.x = v, each
// a trip through __object__metatable (the object found again by its name, the property read
// or written as text), against a bare Lua 5.1 C function taking a string and returning a
// number, in the same run. Counters: ns per access (the empty loop taken off) and the ratio
// to the bare call; the aim is at most 10. Times are the thread's processor time.

#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <quarn/qlog.h>
#include <tovanui/Dataset.h>
#include <tovanui/ImageBox.h>
#include <tovanui/tovanuiMain.h>

#include "lua/LuaInterface.h"
#include "lua/LuaObject.h"
#include "support/Smoke.h"
#include "support/ThreadCpu.h"

namespace
{
	int bareLookup(lua_State* L)
	{
		size_t size = 0;
		const char* text = lua_tolstring(L, 1, &size);
		lua_pushnumber(L, (lua_Number)size + (text != nullptr ? text[0] : 0));
		return 1;
	}

	struct Game
	{
		lua_State* L;
		tovanui::Dataset* dataset;

		Game()
		{
			if (qlog::tagFilter.size() == 0)
			{
				qlog::tagFilter.push_back("object_access");
			}
			tovanui::init();
			this->dataset = new tovanui::Dataset("", "bench");
			tovanui::ImageBox* box = new tovanui::ImageBox("box");
			box->setRect(10.0f, 20.0f, 30.0f, 40.0f);
			this->dataset->registerObjects(box);
			this->L = luaL_newstate();
			luaL_openlibs(this->L);
			LuaInterface::luaState = this->L;
			lua_object::registerFunctions();
			lua_register(this->L, "bareLookup", &bareLookup);
			luaL_dostring(this->L, "box = object.getObject('bench.box') "
				"function readLoop(n) local x = 0 for i = 1, n do x = box.x end return x end "
				"function writeLoop(n) for i = 1, n do box.x = i end end "
				"function bareLoop(n) local x = 0 for i = 1, n do x = bareLookup('x') end return x end "
				"function emptyLoop(n) local x = 0 for i = 1, n do x = i end return x end");
		}

		~Game()
		{
			lua_close(this->L);
			LuaInterface::luaState = nullptr;
			tovanui::destroy();
		}

		double time(const char* loop, int n)
		{
			lua_getglobal(this->L, loop);
			lua_pushinteger(this->L, n);
			double start = benchsupport::threadCpuSeconds();
			if (lua_pcall(this->L, 1, 0, 0) != 0)
			{
				lua_pop(this->L, 1);
				return 0.0;
			}
			return benchsupport::threadCpuSeconds() - start;
		}
	};
}

static void BM_ObjectProperty(benchmark::State& state)
{
	Game game;
	const int calls = (int)benchsupport::iterations(100000);
	double empty = 0.0;
	double bare = 0.0;
	double read = 0.0;
	double write = 0.0;
	for (auto _ : state)
	{
		empty += game.time("emptyLoop", calls);
		bare += game.time("bareLoop", calls);
		read += game.time("readLoop", calls);
		write += game.time("writeLoop", calls);
	}
	double count = (double)state.iterations() * calls;
	double bareNs = (bare - empty) / count * 1e9;
	double readNs = (read - empty) / count * 1e9;
	double writeNs = (write - empty) / count * 1e9;
	state.counters["bare_ns"] = bareNs;
	state.counters["read_ns"] = readNs;
	state.counters["write_ns"] = writeNs;
	state.counters["read_ratio"] = (bareNs > 0.0 ? readNs / bareNs : 0.0);
	state.counters["write_ratio"] = (bareNs > 0.0 ? writeNs / bareNs : 0.0);
}
BENCHMARK(BM_ObjectProperty)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::minTime(1.0));
