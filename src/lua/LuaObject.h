#pragma once
// Objects and animators in scripts: a script never holds a GUI object, only a table
// { __name = <full name> } whose metatable is the global __object__metatable, or a name.
// Every use finds the object again by its name, so a table that outlived its object fails
// cleanly at its next use.
//
// The bindings of the object table follow one pattern, which the other tables follow too:
// a body first resolves and checks all of its arguments (toObject, findObject and the
// argument checks throw), then acts, and raises its errors by throwing. It never calls
// lua_error itself: the entry point that registration puts around every native function
// raises the interpreter error once no C++ object is left on the frame (LuaInterface.h).

#include <lua.hpp>

#include <quarn/qstr.h>

#include "lua/LuaCppFunction.h"
#include "lua/ScriptApi.h"

namespace tovanui
{
	class Animator;
	class BaseObject;
	class Object;
}

namespace lua_object
{
	// The object or animator the value at the index references: a full or short name, or a
	// table with a raw __name. Never null; every failure raises.
	tovanui::BaseObject* toObject(lua_State* L, int index);
	// The object or animator of a full name ("<dataset>.<name>") or of a short name in the
	// active scene's chapter; objects before animators. Never null; a failure raises.
	tovanui::BaseObject* findObject(lua_State* L, const qstr& name);
	// The object as a GUI object; an animator raises "Class mismatch".
	tovanui::Object* asGuiObject(lua_State* L, tovanui::BaseObject* object);
	// Pushes what reading the property name of the object gives scripts: the value typed by
	// its description, "parent", "type", the "derived_" values, or nil; returns 1.
	int pushProperty(lua_State* L, tovanui::BaseObject* object, const qstr& name);
	// The animator callback of "custom_func": calls the script function named by the
	// animator's first event with the animator's full name and the time, and gives its one
	// result as a number.
	float customAnimatorCallback(tovanui::Animator* animator, float time);

	// object.clone(obj, [parent], [name]).
	class clone : public LuaInterface::LuaCppFunction
	{
	public:
		clone();
		void execute() override;
	};

	// The plain functions of the table, object.<name>.
	int create(lua_State* L);
	int assignEvent(lua_State* L);
	int destroy(lua_State* L);
	int destroyChildren(lua_State* L);
	int isAnimated(lua_State* L);
	int setProperty(lua_State* L);
	int getProperty(lua_State* L);
	int getProperties(lua_State* L);
	int getBoundingRect(lua_State* L);
	int getDerivedScale(lua_State* L);
	int getDerivedAlpha(lua_State* L);
	int moveX(lua_State* L);
	int moveY(lua_State* L);
	int move(lua_State* L);
	int fade(lua_State* L);
	int getFocusedObject(lua_State* L);
	int setFocus(lua_State* L);
	int triggerEvent(lua_State* L);
	int rotate(lua_State* L);
	int resizeX(lua_State* L);
	int resizeY(lua_State* L);
	int resize(lua_State* L);
	int scaleX(lua_State* L);
	int scaleY(lua_State* L);
	int scale(lua_State* L);
	int exists(lua_State* L);
	int getObject(lua_State* L);
	int children(lua_State* L);
	int childrenObjects(lua_State* L);
	int childrenAnimators(lua_State* L);
	int isAncestor(lua_State* L);
	int getChildUnderPoint(lua_State* L);
	// Behind the metatable's __index and __serialize; no argument checks.
	int index(lua_State* L);
	int serialize(lua_State* L);
}
