/*
 * Implements the cfg table's hooks and its save and load functions. registerFunctions registers
 * the native hooks under "cfg.". A Lua statement then moves three of them into the table's
 * metatable and removes them from cfg. After that, reads of keys not in the table fall through to
 * the settings or the globals, and writes of such keys go through newIndex. registrationPrefix is
 * "cfg." only while these are registered.
 */
#include "lua/LuaCfg.h"

#include <climits>

#include "Session.h"
#include "lua/LuaInterface.h"
#include "lua/ScriptApi.h"

namespace lua_cfg
{
	int toInteger(const qstr& value)
	{
		// A leading minus is skipped and applied at the end; digits are read up to the first
		// non-digit, so "12ab" gives 12.
		size_t i = (!value.empty() && value.front() == '-' ? 1 : 0);
		bool negative = (i == 1);
		long long result = 0;
		for (; i < value.size() && value.data()[i] >= '0' && value.data()[i] <= '9'; ++i)
		{
			result = result * 10 + (value.data()[i] - '0');
			// Capping at INT_MAX + 1 keeps the sum from overflowing, yet still lets the most
			// negative int be read exactly after negation; a larger positive value is clamped to
			// INT_MAX below.
			if (result > (long long)INT_MAX + 1)
			{
				result = (long long)INT_MAX + 1;
			}
		}
		result = (negative ? -result : result);
		return (int)(result > INT_MAX ? INT_MAX : (result < INT_MIN ? INT_MIN : result));
	}

	static bool isDefined(const qstr& key)
	{
		return key.startsWith("sys:") || Session::cfg.hasKey(key);
	}

	// The user's settings file holds one line per setting: a line break cannot be in one.
	static bool hasLineBreak(const qstr& text)
	{
		return text.find_first_of("\r\n") != qstr::npos;
	}

	void save::execute()
	{
		Session::saveUserConfig();
	}

	void load::execute()
	{
		if (!Session::loadConfig(false))
		{
			throw quarn::exception("Failed reading config file", __FILE__, __LINE__);
		}
	}

	static int index(lua_State* L)
	{
		qstr key = LuaInterface::toString(L, 2);
		if (isDefined(key))
		{
			qstr value = Session::getCfg(key);
			if (value.isNumber())
			{
				lua_pushinteger(L, toInteger(value));
			}
			else
			{
				LuaInterface::pushString(L, value);
			}
			return 1;
		}
		// An undefined key reads like the global of that name.
		lua_pushvalue(L, 2);
		// A raw get on the globals table, so no metatable of the globals is consulted.
		lua_rawget(L, LUA_GLOBALSINDEX);
		return 1;
	}

	static int newIndex(lua_State* L)
	{
		qstr key = LuaInterface::toString(L, 2);
		if (!isDefined(key))
		{
			LuaInterface::raiseError(L, qsprintf("Error setting cfg param '%s', param not defined in cfg file", key.c_str()));
		}
		Session::cfg[key] = LuaInterface::toString(L, 3);
		return 0;
	}

	static int serialize(lua_State* L)
	{
		lua_newtable(L);
		for (const auto& entry : Session::cfg)
		{
			// Keys holding a dot are left out of the serialized table.
			if (entry.first.find('.') != qstr::npos)
			{
				continue;
			}
			LuaInterface::pushString(L, entry.first);
			LuaInterface::pushString(L, entry.second);
			lua_rawset(L, -3);
		}
		return 1;
	}

	static int rawset(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 2, "cfg.rawset", "ss");
		qstr key = LuaInterface::toString(L, 1);
		qstr value = LuaInterface::toString(L, 2);
		if (hasLineBreak(key) || hasLineBreak(value))
		{
			LuaInterface::raiseError(L, qsprintf("cfg.rawset(): refused to set '%s', a line break cannot be part of a setting", key.c_str()));
		}
		Session::cfg[key] = value;
		return 0;
	}

	void registerFunctions()
	{
		lua_State* L = LuaInterface::luaState;
		LuaInterface::registrationPrefix = "cfg.";
		LuaInterface::LuaCppFunction::registerEntry<save>("save");
		LuaInterface::LuaCppFunction::registerEntry<load>("load");
		LuaInterface::registerAll(L, "cfg.", {
			{ "_index", &index },
			{ "_newindex", &newIndex },
			{ "_serialize", &serialize },
			{ "rawset", &rawset },
		});
		LuaInterface::execute(L, "setmetatable(cfg, {__index = cfg._index, __newindex = cfg._newindex, __serialize = cfg._serialize}); "
			"cfg._index = nil; cfg._newindex = nil; cfg._serialize = nil");
		LuaInterface::registrationPrefix = "";
	}
}
