#pragma once
// Script tables the engine itself makes and removes: chapter and scene namespaces, the
// global "chapter", handler calls with their arguments on the stack. Names are set through
// the interpreter's API, never pasted into code, so no name can change what runs. Every
// operation runs protected: an interpreter failure comes back as _LuaError.

#include <lua.hpp>

#include <quarn/qarray.h>
#include <quarn/qstr.h>

namespace tovanui
{
	class BaseObject;
}

namespace LuaInterface
{
	// _G[name] = a new table whose missing fields come from the globals.
	void createNamespace(lua_State* L, const qstr& name);
	// _G[chapter][scene] = a namespace table holding root_object, and _G[chapter].scene = it.
	void createSceneNamespace(lua_State* L, const qstr& chapter, const qstr& scene, tovanui::BaseObject* root);
	// _G[chapter][scene] = nil and _G[chapter].scene = nil (nothing when the chapter has no table).
	void removeSceneNamespace(lua_State* L, const qstr& chapter, const qstr& scene);
	// _G[name] = nil.
	void removeGlobal(lua_State* L, const qstr& name);
	// _G[target] = _G[source].
	void copyGlobal(lua_State* L, const qstr& target, const qstr& source);
	// Whether _G holds a non-nil value under the name (metamethods are not asked).
	bool isGlobalBound(lua_State* L, const qstr& name);
	// Whether the text is a Lua name: a letter or "_", then letters, digits or "_", and no keyword.
	bool isIdentifier(const qstr& name);
	// Calls the function at the dotted name with the texts as string arguments, with a
	// traceback handler; its results come back as text when results is given.
	void callFunction(lua_State* L, const qstr& name, const qarray<qstr>& args, qarray<qstr>* results = nullptr);
}
