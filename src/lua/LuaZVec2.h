#pragma once
// The zvec2 value type of scripts: two floats in a full userdata with the registry metatable
// "zvec2", a library table of geometry functions, operators and field access to x and y.

#include <lua.hpp>

#include <vekta/Vector2.h>

#include "lua/LuaArgumentCheck.h"

namespace lua_zvec2
{
	extern const LuaInterface::UserdataType type;

	// Pushes a new vector value.
	void push(lua_State* L, const vekta::Vector2& value);
	// The vector at the index; anything else raises the interpreter's argument error.
	vekta::Vector2* check(lua_State* L, int index);
}
