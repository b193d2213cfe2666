/*
 * Publishes five library calls to scripts as the table "pellar". Each entry in the table is
 * entry<body>. invoke runs the body inside a try and turns a LuaError, quarn::exception or
 * std::exception into text in pendingError. entry then prefixes the script position and calls
 * lua_error only after every C++ frame has ended. getObjectFromLua and getObjectByFullName resolve
 * a "<dataset>.<name>" string, or a table's "__name", to a GUI object, falling back to an
 * animator.
 */
#include "pellar/LuaFunctions.h"

#include <string>

#include <lua.hpp>
#include <quarn/exception.h>
#include <tovanui/Animator.h>
#include <tovanui/Dataset.h>
#include <tovanui/exception.h>
#include <tovanui/tovanuiMain.h>

#include "pellar/Library.h"
#include "pellar/MoreGamesScreen.h"

namespace pellar
{
	namespace
	{
		// The text of the error being raised, kept outside the frames lua_error jumps over.
		std::string pendingError;

		// Runs the body; on a throw keeps the text and gives -1, with every C++ object of the
		// call already gone.
		int invoke(lua_State* L, int (*body)(lua_State*))
		{
			try
			{
				// A body gives the count of values it pushed, never negative, which leaves -1 free
				// as the failure mark.
				return body(L);
			}
			catch (const LuaError& e)
			{
				pendingError = e.text;
			}
			catch (const quarn::exception& e)
			{
				pendingError = e.getMessage();
			}
			catch (const std::exception& e)
			{
				pendingError = e.what();
			}
			// Exceptions of any other type are not caught here and pass out of entry as they are.
			return -1;
		}

		// One instantiation per body, so each registered function is a plain lua_CFunction.
		template <int (*body)(lua_State*)> int entry(lua_State* L)
		{
			int results = invoke(L, body);
			if (results >= 0)
			{
				return results;
			}
			// luaL_where(L, 1) pushes the calling script's "chunk:line:" position, so the text
			// reads like "main.lua:12: pellar.createMoreGamesScreen(): ...".
			luaL_where(L, 1);
			lua_pushlstring(L, pendingError.data(), pendingError.size());
			lua_concat(L, 2);
			// lua_error does not return; the return only satisfies the signature.
			return lua_error(L);
		}

		int createMoreGamesScreen(lua_State* L)
		{
			// Only the first argument is read; further arguments are ignored.
			if (lua_gettop(L) < 1)
			{
				throw LuaError("pellar.createMoreGamesScreen(): function can only be called with one object table/string argument");
			}
			tovanui::BaseObject* found = getObjectFromLua(L, 1);
			tovanui::Object* parent = dynamic_cast<tovanui::Object*>(found);
			if (parent == nullptr)
			{
				// An animator is no place for a screen.
				throw LuaError("pellar.createMoreGamesScreen(): '" + found->getFullName() + "' is an animator, not an object");
			}
			// The screen or null is not handed to the script; refusals show only as log lines.
			pellar::createMoreGamesScreen(parent);
			return 0;
		}

		int showMoreGamesScreen(lua_State*)
		{
			pellar::showMoreGamesScreen();
			return 0;
		}

		int destroyMoreGamesScreen(lua_State*)
		{
			pellar::destroyMoreGamesScreen();
			return 0;
		}

		int getRateLink(lua_State* L)
		{
			qstr link = pellar::getRateLink();
			lua_pushlstring(L, link.data(), link.size());
			return 1;
		}

		int rateApp(lua_State*)
		{
			pellar::rateApp();
			return 0;
		}

		qstr typeNameAt(lua_State* L, int index)
		{
			// An index above the stack top is reported as "no value" instead of being read.
			int type = (index > lua_gettop(L) ? LUA_TNONE : lua_type(L, index));
			return (type == LUA_TNONE ? qstr("no value") : qstr(lua_typename(L, type)));
		}

		qstr textAt(lua_State* L, int index)
		{
			size_t size = 0;
			// With the size, text holding zero bytes is kept whole; a number at the index is
			// converted to text in place.
			const char* text = lua_tolstring(L, index, &size);
			return qstr(text, size);
		}
	}

	void registerLuaFunctions(lua_State* L)
	{
		lua_newtable(L);
		const struct { const char* name; lua_CFunction function; } functions[] = {
			{ "createMoreGamesScreen", &entry<&createMoreGamesScreen> },
			{ "showMoreGamesScreen", &entry<&showMoreGamesScreen> },
			{ "destroyMoreGamesScreen", &entry<&destroyMoreGamesScreen> },
			{ "getRateLink", &entry<&getRateLink> },
			{ "rateApp", &entry<&rateApp> },
		};
		for (const auto& function : functions)
		{
			lua_pushcfunction(L, function.function);
			lua_setfield(L, -2, function.name);
		}
		// Pops the table as it assigns the global.
		lua_setglobal(L, "pellar");
	}

	tovanui::BaseObject* getObjectFromLua(lua_State* L, int index)
	{
		int type = (index > lua_gettop(L) ? LUA_TNONE : lua_type(L, index));
		if (type == LUA_TSTRING)
		{
			return getObjectByFullName(textAt(L, index));
		}
		if (type == LUA_TTABLE)
		{
			lua_getfield(L, index, "__name");
			// A numeric "__name" is accepted too and read as text.
			if (lua_type(L, -1) != LUA_TSTRING && lua_type(L, -1) != LUA_TNUMBER)
			{
				// The field is popped so the stack is as the caller left it before the throw.
				lua_pop(L, 1);
				throw LuaError(qsprintf("C++ interface: Unable to convert table to BaseObject instance at stack index %d. The provided object table is invalid.", index));
			}
			qstr name = textAt(L, -1);
			lua_pop(L, 1);
			return getObjectByFullName(name);
		}
		throw LuaError(qsprintf("C++ interface: Unable to convert %s to BaseObject instance at stack index %d. Objects should be referenced as strings or object tables",
			typeNameAt(L, index).c_str(), index));
	}

	tovanui::BaseObject* getObjectByFullName(const qstr& name)
	{
		qstr datasetName;
		qstr objectName;
		// A name that does not split at "." is refused before any dataset lookup.
		if (!name.split(".", datasetName, objectName))
		{
			throw LuaError("Unable to get object '" + name + "', full object name must be provided.");
		}
		tovanui::Dataset* dataset = nullptr;
		try
		{
			// An unknown dataset raises here; its message is carried in a LuaError with the full
			// name in front.
			dataset = tovanui::getDatasetByName(datasetName);
		}
		catch (const quarn::exception& e)
		{
			throw LuaError("Unable to get object '" + name + "', " + e.getMessage());
		}
		// Objects are searched first and animators only when no object has the name.
		tovanui::BaseObject* found = dataset->tryGetObject(objectName);
		if (found == nullptr)
		{
			try
			{
				found = dataset->getAnimator(objectName);
			}
			catch (const quarn::exception& e)
			{
				throw LuaError(e.getMessage());
			}
		}
		return found;
	}
}
