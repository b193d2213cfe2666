#pragma once
// Argument checks with the interpreter's own bad-argument texts, for plain native functions
// that check their arguments themselves. They throw _RaisedError (never lua_error), so they
// are safe inside C++ frames.

#include <cstddef>

#include <lua.hpp>

#include <quarn/qstr.h>

namespace LuaInterface
{
	// "bad argument #n to 'name' (message)", or "calling 'name' on bad self (message)" for the
	// receiver of a method call, as the interpreter words it.
	[[noreturn]] void raiseArgumentError(lua_State* L, int index, const qstr& message);
	// The argument error "<expected> expected, got <type name>" ("no value" when absent).
	[[noreturn]] void raiseTypeError(lua_State* L, int index, const char* expected);
	// A number or a numeric string.
	lua_Number checkNumber(lua_State* L, int index);
	// The number truncated toward zero and held inside the int range; NaN gives 0.
	int toClampedInt(lua_Number value);
	// A userdata type of the scripts: the name of its registry metatable and the size of its
	// block.
	struct UserdataType
	{
		const char* name;
		size_t size;
	};
	// Files the registry metatable of the type's name also under the type's address, where
	// the checks find it without hashing a name on every call.
	void rememberMetatable(lua_State* L, const UserdataType& type);
	void pushMetatable(lua_State* L, const UserdataType& type);
	// The block of a full userdata of the type: its metatable and its size. Anything else
	// raises "userdata expected, got ..." (not a full userdata) or "<name> expected, got ..."
	// (another type, or a foreign block wearing the metatable).
	void* checkUserdata(lua_State* L, int index, const UserdataType& type);
	// The same test without an error: null when the value is no such block.
	void* testUserdata(lua_State* L, int index, const UserdataType& type);
}
