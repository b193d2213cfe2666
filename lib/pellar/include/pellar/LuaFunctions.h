#pragma once
// The scripts' table "pellar": create, show and destroy the more-games screen, and the
// running game's rating link. Its functions check their own arguments; every failure is an
// interpreter error in the calling script.

#include <quarn/qstr.h>

struct lua_State;

namespace tovanui
{
	class BaseObject;
}

namespace pellar
{
	// Sets the global "pellar" to a new table of the five functions.
	void registerLuaFunctions(lua_State* L);

	// For the functions' bodies, which throw instead of raising interpreter errors (an error
	// raised in C would jump over the C++ frames): the text of the error.
	class LuaError
	{
	public:
		explicit LuaError(const qstr& text) : text(text) { }
		qstr text;
	};

	// The object or animator named by the value at the index: a full name "<dataset>.<name>"
	// or an object table with its "__name". Throws LuaError.
	tovanui::BaseObject* getObjectFromLua(lua_State* L, int index);
	tovanui::BaseObject* getObjectByFullName(const qstr& name);
}
