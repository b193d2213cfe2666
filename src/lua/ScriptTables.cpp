/*
 * Builds and removes the engine's script tables through raw table accesses, so no metamethod on
 * the globals runs. Each public operation packs its names and object into a TableJob and hands a
 * body to runProtected, which turns an interpreter error into a thrown _LuaError. callFunction
 * instead resolves the name itself, calls it under a traceback handler, and restores the stack top
 * on every path.
 */
#include "lua/ScriptTables.h"

#include <cstring>

#include "lua/LuaInterface.h"
#include "lua/ScriptApi.h"

namespace LuaInterface
{
	// Arguments of the protected bodies below: plain C data only, since an interpreter
	// error inside them jumps straight back to lua_cpcall.
	struct TableJob
	{
		// Points into the caller's qstr, which stays alive for the whole protected call.
		const char* first;
		const char* second;
		tovanui::BaseObject* object;
	};

	static void pushNamespace(lua_State* L)
	{
		// The namespace, then its metatable whose __index is the globals table: reads of missing
		// names fall through to the globals, while writes stay in the namespace.
		lua_newtable(L);
		lua_newtable(L);
		lua_pushvalue(L, LUA_GLOBALSINDEX);
		lua_setfield(L, -2, "__index");
		lua_setmetatable(L, -2);
	}

	static int createNamespaceBody(lua_State* L)
	{
		TableJob* job = (TableJob*)lua_touserdata(L, 1);
		lua_pushstring(L, job->first);
		pushNamespace(L);
		lua_rawset(L, LUA_GLOBALSINDEX);
		return 0;
	}

	static int createSceneNamespaceBody(lua_State* L)
	{
		TableJob* job = (TableJob*)lua_touserdata(L, 1);
		lua_pushstring(L, job->first);
		lua_rawget(L, LUA_GLOBALSINDEX);
		if (!lua_istable(L, -1))
		{
			lua_pushfstring(L, "chapter table '%s' does not exist", job->first);
			lua_error(L);
		}
		int chapter = lua_gettop(L);
		pushNamespace(L);
		lua_pushstring(L, "root_object");
		lua_object::pushObject(L, job->object);
		lua_rawset(L, -3);
		lua_pushstring(L, job->second);
		// Copies the namespace so the same table is stored both under the scene name and under
		// "scene"; the original stays on the stack for the second store.
		lua_pushvalue(L, -2);
		lua_rawset(L, chapter);
		lua_pushstring(L, "scene");
		lua_pushvalue(L, -2);
		lua_rawset(L, chapter);
		return 0;
	}

	static int removeSceneNamespaceBody(lua_State* L)
	{
		TableJob* job = (TableJob*)lua_touserdata(L, 1);
		lua_pushstring(L, job->first);
		lua_rawget(L, LUA_GLOBALSINDEX);
		if (lua_istable(L, -1))
		{
			lua_pushstring(L, job->second);
			lua_pushnil(L);
			lua_rawset(L, -3);
			lua_pushstring(L, "scene");
			lua_pushnil(L);
			lua_rawset(L, -3);
		}
		return 0;
	}

	static int copyGlobalBody(lua_State* L)
	{
		TableJob* job = (TableJob*)lua_touserdata(L, 1);
		lua_pushstring(L, job->first);
		if (job->second == nullptr)
		{
			lua_pushnil(L);
		}
		else
		{
			lua_pushstring(L, job->second);
			lua_rawget(L, LUA_GLOBALSINDEX);
		}
		lua_rawset(L, LUA_GLOBALSINDEX);
		return 0;
	}

	static void runProtected(lua_State* L, lua_CFunction body, TableJob* job, const char* what)
	{
		// lua_cpcall hands the job to the body as a light userdata at index 1 and discards what
		// the body leaves; on failure the error message is left on the stack and is popped before
		// throwing.
		if (lua_cpcall(L, body, job) != 0)
		{
			qstr message = getErrorText(L);
			lua_pop(L, 1);
			throw _LuaError(message, what, __FILE__, __LINE__);
		}
	}

	void createNamespace(lua_State* L, const qstr& name)
	{
		TableJob job = { name.c_str(), nullptr, nullptr };
		runProtected(L, createNamespaceBody, &job, "creating namespace");
	}

	void createSceneNamespace(lua_State* L, const qstr& chapter, const qstr& scene, tovanui::BaseObject* root)
	{
		TableJob job = { chapter.c_str(), scene.c_str(), root };
		runProtected(L, createSceneNamespaceBody, &job, "creating scene namespace");
	}

	void removeSceneNamespace(lua_State* L, const qstr& chapter, const qstr& scene)
	{
		TableJob job = { chapter.c_str(), scene.c_str(), nullptr };
		runProtected(L, removeSceneNamespaceBody, &job, "removing scene namespace");
	}

	void removeGlobal(lua_State* L, const qstr& name)
	{
		TableJob job = { name.c_str(), nullptr, nullptr };
		runProtected(L, copyGlobalBody, &job, "removing global");
	}

	void copyGlobal(lua_State* L, const qstr& target, const qstr& source)
	{
		TableJob job = { target.c_str(), source.c_str(), nullptr };
		runProtected(L, copyGlobalBody, &job, "setting global");
	}

	bool isGlobalBound(lua_State* L, const qstr& name)
	{
		// pushlstring keeps a name with embedded zero bytes whole, unlike the c_str-based jobs
		// above.
		lua_pushlstring(L, name.data(), name.size());
		lua_rawget(L, LUA_GLOBALSINDEX);
		bool bound = !lua_isnil(L, -1);
		lua_pop(L, 1);
		return bound;
	}

	bool isIdentifier(const qstr& name)
	{
		static const char* const keywords[] = { "and", "break", "do", "else", "elseif", "end", "false", "for", "function", "if", "in",
			"local", "nil", "not", "or", "repeat", "return", "then", "true", "until", "while" };
		if (name.empty())
		{
			return false;
		}
		for (size_t i = 0; i < name.size(); ++i)
		{
			char c = name.data()[i];
			bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
			bool digit = (c >= '0' && c <= '9');
			// Digits are allowed from the second character on, and only ASCII letters count: "_a1"
			// passes, "1a" fails; "end" passes this loop but fails the keyword check.
			if (!letter && !(digit && i > 0))
			{
				return false;
			}
		}
		for (const char* keyword : keywords)
		{
			if (name == keyword)
			{
				return false;
			}
		}
		return true;
	}

	void callFunction(lua_State* L, const qstr& name, const qarray<qstr>& args, qarray<qstr>* results)
	{
		int top = lua_gettop(L);
		int handler = pushTraceback(L);
		int pushed = 0;
		try
		{
			pushed = lookupSymbol(L, name);
		}
		catch (...)
		{
			lua_settop(L, top);
			throw;
		}
		// A lookup that pushed nothing, or pushed anything but a function, throws before any
		// argument is pushed.
		if (pushed == 0 || !lua_isfunction(L, -1))
		{
			lua_settop(L, top);
			throw _LuaError("attempt to call '" + name + "' (not a function)", name, __FILE__, __LINE__);
		}
		int function = lua_gettop(L);
		for (const qstr& arg : args)
		{
			pushString(L, arg);
		}
		if (lua_pcall(L, (int)args.size(), LUA_MULTRET, handler) != 0)
		{
			qstr message = getErrorText(L);
			lua_settop(L, top);
			throw _LuaError(message, name, __FILE__, __LINE__);
		}
		if (results != nullptr)
		{
			results->clear();
			// lua_pcall replaces the function and its arguments with the results, starting at the
			// function's old slot: with the function at 5, two results land at 5 and 6, and no
			// results leave the list empty.
			for (int i = function; i <= lua_gettop(L); ++i)
			{
				results->push_back(valueToString(L, i));
			}
		}
		// Also drops the traceback handler and anything lookupSymbol pushed.
		lua_settop(L, top);
	}
}
