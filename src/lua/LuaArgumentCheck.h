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
	// The block of a full userdata whose metatable is the registry's table of that name and
	// whose size is the given one. Anything else raises "userdata expected, got ..." (not a
	// full userdata) or "<name> expected, got ..." (another type, or a foreign block carrying
	// the metatable).
	void* checkUserdata(lua_State* L, int index, const char* typeName, size_t size);
	// The same test without an error: null when the value is no such block.
	void* testUserdata(lua_State* L, int index, const char* typeName, size_t size);
}
