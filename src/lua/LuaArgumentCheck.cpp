/*
 * Builds the interpreter-style argument errors, the number checks and the userdata type test. The
 * errors read the calling function's name from the Lua call stack. The userdata test compares a
 * value's metatable with the one that rememberMetatable filed in the registry under the type's
 * address. Until rememberMetatable has run for a type, pushMetatable pushes nil, so no value
 * passes that type's check.
 */
#include "lua/LuaArgumentCheck.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "lua/LuaInterface.h"

namespace LuaInterface
{
	void raiseArgumentError(lua_State* L, int index, const qstr& message)
	{
		lua_Debug info;
		// Level 0 is the running native function; with no such frame there is no name to report.
		if (!lua_getstack(L, 0, &info))
		{
			raiseError(L, qsprintf("bad argument #%d (%s)", index, message.c_str()));
		}
		lua_getinfo(L, "n", &info);
		const char* name = (info.name != nullptr ? info.name : "?");
		if (info.namewhat != nullptr && strcmp(info.namewhat, "method") == 0)
		{
			// In a method call (obj:f(x)) the receiver is argument 1, but the script did not write
			// it, so the count shifts down by one: index 3 is reported as #2, and index 1 gives
			// the bad-self text.
			--index;
			if (index == 0)
			{
				raiseError(L, qsprintf("calling '%s' on bad self (%s)", name, message.c_str()));
			}
		}
		raiseError(L, qsprintf("bad argument #%d to '%s' (%s)", index, name, message.c_str()));
	}

	void raiseTypeError(lua_State* L, int index, const char* expected)
	{
		raiseArgumentError(L, index, qsprintf("%s expected, got %s", expected, typeNameAt(L, index).c_str()));
	}

	lua_Number checkNumber(lua_State* L, int index)
	{
		if (!lua_isnumber(L, index))
		{
			raiseTypeError(L, index, "number");
		}
		return lua_tonumber(L, index);
	}

	int toClampedInt(lua_Number value)
	{
		if (std::isnan(value))
		{
			return 0;
		}
		if (value >= (lua_Number)INT_MAX)
		{
			return INT_MAX;
		}
		if (value <= (lua_Number)INT_MIN)
		{
			return INT_MIN;
		}
		return (int)value;
	}

	void rememberMetatable(lua_State* L, const UserdataType& type)
	{
		lua_pushlightuserdata(L, (void*)&type);
		luaL_getmetatable(L, type.name);
		lua_rawset(L, LUA_REGISTRYINDEX);
	}

	void pushMetatable(lua_State* L, const UserdataType& type)
	{
		lua_pushlightuserdata(L, (void*)&type);
		lua_rawget(L, LUA_REGISTRYINDEX);
	}

	void* testUserdata(lua_State* L, int index, const UserdataType& type)
	{
		// A light userdata carries no block of ours, whatever metatable a script gave it.
		if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) != type.size || !lua_getmetatable(L, index))
		{
			return nullptr;
		}
		pushMetatable(L, type);
		bool same = lua_rawequal(L, -1, -2);
		lua_pop(L, 2);
		return (same ? lua_touserdata(L, index) : nullptr);
	}

	void* checkUserdata(lua_State* L, int index, const UserdataType& type)
	{
		if (lua_type(L, index) != LUA_TUSERDATA)
		{
			raiseTypeError(L, index, "userdata");
		}
		void* block = testUserdata(L, index, type);
		if (block == nullptr)
		{
			raiseTypeError(L, index, type.name);
		}
		return block;
	}
}
