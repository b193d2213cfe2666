#pragma once
// An interpreter with the standard libraries for benchmarks of script code, the engine's
// interpreter while it lives, and the processor time of a loop written in Lua.

#include <cstdio>

#include <lua.hpp>

#include "lua/LuaInterface.h"
#include "ThreadCpu.h"

namespace benchsupport
{
	class LuaInterpreter
	{
	public:
		LuaInterpreter()
		{
			this->L = luaL_newstate();
			luaL_openlibs(this->L);
			LuaInterface::luaState = this->L;
		}

		~LuaInterpreter()
		{
			lua_close(this->L);
			LuaInterface::luaState = nullptr;
		}

		LuaInterpreter(const LuaInterpreter&) = delete;
		LuaInterpreter& operator=(const LuaInterpreter&) = delete;

		// Processor seconds the code takes, run once with n as its argument ("..."); an
		// error is printed.
		double time(const char* code, int n)
		{
			luaL_loadstring(this->L, code);
			lua_pushinteger(this->L, n);
			double start = threadCpuSeconds();
			if (lua_pcall(this->L, 1, 0, 0) != 0)
			{
				fprintf(stderr, "%s\n", lua_tostring(this->L, -1));
				lua_pop(this->L, 1);
			}
			return threadCpuSeconds() - start;
		}

		lua_State* L;
	};
}
