// Additions to Lua's own string table, so they also serve as methods of string values.
#include <cstring>

#include <lua.hpp>

#include <quarn/qstr.h>

#include "lua/LuaArgumentCheck.h"
#include "lua/LuaInterface.h"
#include "lua/ScriptApi.h"

namespace lua_string
{
	// Both arguments as texts; nil passes the signature check, so it is refused here.
	static void checkTwoStrings(lua_State* L, const char* name, qstr& first, qstr& second)
	{
		LuaInterface::checkArgCount(L, 2, name, "ss");
		// lua_isstring is also true for numbers, so a number argument passes as well as a string.
		if (!lua_isstring(L, 1) || !lua_isstring(L, 2))
		{
			LuaInterface::raiseError(L, qsprintf("string function expects 2 string arguments, got %s and %s",
				LuaInterface::typeNameAt(L, 1).c_str(), LuaInterface::typeNameAt(L, 2).c_str()));
		}
		first = LuaInterface::toString(L, 1);
		second = LuaInterface::toString(L, 2);
	}

	static int startsWith(lua_State* L)
	{
		qstr text, prefix;
		checkTwoStrings(L, "string.starts_with", text, prefix);
		// Compares the first prefix.size() characters: "abc" with "ab" gives 0, a prefix longer
		// than the text never matches, and an empty prefix always does.
		lua_pushboolean(L, text.compare(0, prefix.size(), prefix) == 0);
		return 1;
	}

	static int endsWith(lua_State* L)
	{
		qstr text, suffix;
		checkTwoStrings(L, "string.ends_with", text, suffix);
		lua_pushboolean(L, text.endsWith(suffix));
		return 1;
	}

	static int contains(lua_State* L)
	{
		qstr text, part;
		checkTwoStrings(L, "string.contains", text, part);
		// An empty part is found at position 0, so it always counts as contained.
		lua_pushboolean(L, text.find(part) != qstr::npos);
		return 1;
	}

	static int replace(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 3, "string.replace", "sss");
		qstr text = LuaInterface::toString(L, 1);
		LuaInterface::pushString(L, text.replaced(LuaInterface::toString(L, 2), LuaInterface::toString(L, 3)));
		return 1;
	}

	enum TrimSide { BOTH, LEFT, RIGHT };

	static int trim(lua_State* L, const char* name, TrimSide side)
	{
		// Two string slots are allowed; the second, the character to trim, defaults to a space.
		LuaInterface::checkArgCountRange(L, 1, 2, name, "ss");
		qstr text = LuaInterface::toString(L, 1);
		char c = ' ';
		if (lua_gettop(L) == 2)
		{
			size_t size = 0;
			const char* given = lua_tolstring(L, 2, &size);
			// Exactly one byte is required, so an empty text or a multi-byte UTF-8 character is
			// refused; a number such as 5 converts to "5" and passes.
			if (given == nullptr || size != 1)
			{
				LuaInterface::raiseError(L, qstr("optional argument to ") + name + " must be a single character string");
			}
			c = given[0];
		}
		LuaInterface::pushString(L, side == BOTH ? text.trimmed(c) : (side == LEFT ? text.ltrimmed(c) : text.rtrimmed(c)));
		return 1;
	}

	static int trimBoth(lua_State* L) { return trim(L, "string.trim", BOTH); }
	static int trimLeft(lua_State* L) { return trim(L, "string.ltrim", LEFT); }
	static int trimRight(lua_State* L) { return trim(L, "string.rtrim", RIGHT); }

	static int split(lua_State* L)
	{
		qstr text, separator;
		checkTwoStrings(L, "string.split", text, separator);
		qarray<qstr> parts = text.split(separator);
		// Sized for the parts up front; part i of the array goes to key i + 1, since Lua sequences
		// start at 1.
		lua_createtable(L, (int)parts.size(), 0);
		for (size_t i = 0; i < parts.size(); ++i)
		{
			LuaInterface::pushString(L, parts[(int)i]);
			lua_rawseti(L, -2, (int)i + 1);
		}
		return 1;
	}

	static int utf8Size(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 1, "string.utf8size", "s");
		lua_pushnumber(L, LuaInterface::toString(L, 1).utf8Size());
		return 1;
	}

	// A number argument (nil reads as 0) truncated, clamped to the range of an int.
	static int countArg(lua_State* L, int index)
	{
		return LuaInterface::toClampedInt(lua_tonumber(L, index));
	}

	static int utf8SubString(lua_State* L)
	{
		LuaInterface::checkArgCountRange(L, 2, 3, "string.utf8_substr", "snn");
		qstr text = LuaInterface::toString(L, 1);
		int size = text.utf8Size();
		int start = countArg(L, 2);
		// A start at or past the character count gives an empty text: for a 3-character text,
		// start 3 returns "".
		if (start >= size)
		{
			LuaInterface::pushString(L, qstr());
			return 1;
		}
		// A start before the text counts from its first character.
		int count = (lua_gettop(L) >= 3 ? countArg(L, 3) : size - (start > 0 ? start : 0));
		// Without a count the rest is taken: a 5-character text with start 2 gets count 3, and
		// with start -2 count 5.
		LuaInterface::pushString(L, text.utf8SubString(start, count));
		return 1;
	}

	void registerFunctions()
	{
		lua_State* L = LuaInterface::luaState;
		// Each entry becomes string.<name>; split is exposed as split_string, and the trims as
		// trim, ltrim and rtrim.
		LuaInterface::registerAll(L, "string.", {
			{ "starts_with", &startsWith },
			{ "ends_with", &endsWith },
			{ "contains", &contains },
			{ "replace", &replace },
			{ "trim", &trimBoth },
			{ "ltrim", &trimLeft },
			{ "rtrim", &trimRight },
			{ "split_string", &split },
			{ "utf8_size", &utf8Size },
			{ "utf8_substr", &utf8SubString },
		});
	}
}
