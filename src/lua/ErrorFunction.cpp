/*
 * Turns whatever a script passed to error() into one text and raises it. A string or number is
 * used as it is, and any other value gets a fixed text naming its kind. Extra arguments add a
 * warning line.
 */
#include "lua/ErrorFunction.h"

#include "lua/LuaInterface.h"

namespace LuaInterface
{
	error::error() : LuaCppFunction("error")
	{
	}

	void error::execute()
	{
		int count = lua_gettop(this->L);
		qstr text;
		if (count == 0)
		{
			text = "Unknown error occured!\n(error() called without an argument)";
		}
		else if (lua_type(this->L, 1) == LUA_TSTRING || lua_type(this->L, 1) == LUA_TNUMBER)
		{
			text = toString(this->L, 1);
		}
		else if (lua_type(this->L, 1) == LUA_TTABLE)
		{
			text = "$table$ argument provided to 'error()'";
		}
		else
		{
			text = "Unknown error occured!\n(error() called with '" + this->getArgTypeName(1) + "' argument)";
		}
		if (count >= 2)
		{
			text += "\n<WARNING> error() called with more then one argument, additional arguments ignored.";
		}
		raiseError(this->L, text);
	}
}
