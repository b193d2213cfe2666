/*
 * Connects GUI objects and animators to scripts by name. Scripts pass either a name or a table
 * that carries __name, and toObject and findObject turn either one back into a live member of a
 * dataset. pushObject builds that table with the shared metatable that registerFunctions installs.
 * Reading a field of such a table goes through index, which tries the object library first, then a
 * table in it named after the object's class, then the object's property. Assigning a field calls
 * object.setProperty, and exists runs the same lookup but pushes false for a missing member
 * instead of raising.
 */
#include "lua/LuaObject.h"

#include <tovanui/Animator.h>
#include <tovanui/Dataset.h>
#include <tovanui/Object.h>
#include <tovanui/exception.h>
#include <tovanui/tovanuiMain.h>

#include "Chapter.h"
#include "Scene.h"
#include "Session.h"
#include "lua/LuaInterface.h"

namespace lua_object
{
	static tovanui::BaseObject* findMember(const tovanui::Dataset* dataset, const qstr& name)
	{
		// An object wins over an animator of the same name; the cast lets both come back as one
		// base type.
		tovanui::BaseObject* object = dataset->findOwnObject(name);
		return (object != nullptr ? object : (tovanui::BaseObject*)dataset->findOwnAnimator(name));
	}

	tovanui::BaseObject* findObject(lua_State* L, const qstr& name)
	{
		qstr datasetName;
		qstr objectName;
		// A name without a dot, such as "button", is looked up in the active scene's chapter;
		// "menu.button" names the dataset "menu" and the member "button".
		if (!name.split(".", datasetName, objectName))
		{
			if (Session::activeScene == nullptr)
			{
				// Raising leaves by throwing, so each check below runs only once the ones before
				// it passed.
				LuaInterface::raisePlainError(L, "Unable to get scene object '" + name + "', there's no active scene.");
			}
			Chapter* chapter = Session::activeScene->getChapter();
			if (chapter == nullptr)
			{
				LuaInterface::raisePlainError(L, "Unable to get scene object '" + name + "', active scene's dataset isn't initialised.");
			}
			tovanui::BaseObject* object = findMember(chapter, name);
			if (object == nullptr)
			{
				LuaInterface::raisePlainError(L, "Scene object '" + name + "' not found.");
			}
			return object;
		}
		tovanui::Dataset* dataset = nullptr;
		try
		{
			// An unknown dataset arrives as an exception, which is turned into a script error
			// naming the whole requested name.
			dataset = tovanui::getDatasetByName(datasetName);
		}
		catch (const tovanui::_GenericException& e)
		{
			LuaInterface::raisePlainError(L, "Unable to get scene object '" + name + "', " + e.getMessage());
		}
		tovanui::BaseObject* object = findMember(dataset, objectName);
		if (object == nullptr)
		{
			// The message uses the part after the dot and the dataset's own name.
			LuaInterface::raisePlainError(L, "Object '" + objectName + "' not found in '" + dataset->getName() + "' dataset.");
		}
		return object;
	}

	tovanui::BaseObject* toObject(lua_State* L, int index)
	{
		// Only stack-relative indexes are made absolute: with three values on the stack, -1
		// becomes 3. Pseudo-indexes such as the registry stay negative and end as LUA_TNONE below.
		if (index < 0 && index > LUA_REGISTRYINDEX)
		{
			index += lua_gettop(L) + 1;
		}
		// Positions outside 1..top count as absent, so a missing argument reaches the final error.
		int type = (index >= 1 && index <= lua_gettop(L) ? lua_type(L, index) : LUA_TNONE);
		// At the index only a real string counts as a name and a number there is refused, while
		// __name below also accepts a number.
		if (type == LUA_TSTRING)
		{
			size_t size = 0;
			const char* text = lua_tolstring(L, index, &size);
			return findObject(L, qstr(text, size));
		}
		if (type == LUA_TTABLE)
		{
			lua_pushliteral(L, "__name");
			// A raw read, because for a table lacking __name the object metatable's __index
			// (index) would otherwise run.
			lua_rawget(L, index);
			int nameType = lua_type(L, -1);
			if (nameType == LUA_TSTRING || nameType == LUA_TNUMBER)
			{
				size_t size = 0;
				const char* text = lua_tolstring(L, -1, &size);
				qstr name(text, size);
				// The name is copied into a qstr before the pop, since the text pointer belongs to
				// the popped value.
				lua_pop(L, 1);
				return findObject(L, name);
			}
			lua_pop(L, 1);
			LuaInterface::raisePlainError(L, qsprintf("C++ interface: Unable to convert table to Object instance at stack index %d. The provided object table is invalid.", index));
		}
		LuaInterface::raisePlainError(L, qsprintf("C++ interface: Unable to convert %s to Object instance at stack index %d. Objects should be referenced as strings or object tables",
			LuaInterface::typeNameAt(L, index).c_str(), index));
	}

	tovanui::Object* asGuiObject(lua_State* L, tovanui::BaseObject* object)
	{
		tovanui::Object* result = dynamic_cast<tovanui::Object*>(object);
		if (result == nullptr)
		{
			LuaInterface::raiseError(L, "Class mismatch");
		}
		return result;
	}

	int pushObject(lua_State* L, tovanui::BaseObject* object)
	{
		if (object == nullptr)
		{
			lua_pushnil(L);
			return 1;
		}
		// One hash slot is reserved for the single __name field.
		lua_createtable(L, 0, 1);
		{
			qstr name = object->getFullName();
			lua_pushlstring(L, name.data(), name.size());
		}
		lua_setfield(L, -2, "__name");
		// The metatable is fetched by its global name at each push, so all pushed tables share it.
		lua_getglobal(L, "__object__metatable");
		lua_setmetatable(L, -2);
		return 1;
	}

	// Reads the table at the index at the key on top, replacing the key; a table without a
	// metatable is read raw, which runs no script code. Tells whether code may have run.
	static bool readField(lua_State* L, int table)
	{
		// lua_getmetatable pushes the metatable when there is one, and the next branch pops it
		// again before the normal read.
		if (lua_istable(L, table) && !lua_getmetatable(L, table))
		{
			lua_rawget(L, table);
			return false;
		}
		if (lua_istable(L, table))
		{
			lua_pop(L, 1);
		}
		// A non-table value, or a table with a metatable, is read with lua_gettable, which may
		// call __index.
		lua_gettable(L, table);
		return true;
	}

	// Lua reads below may run script code (metamethods) and may jump out: no C++ object lives
	// across them, and the object is looked up again when code may have run.
	int index(lua_State* L)
	{
		// Only the object (1) and the key (2) are kept, so the fixed slots below hold: the key
		// string at 3 and the object library at 4.
		lua_settop(L, 2);
		{
			// The key is turned into a string once, so every lookup below uses the same text.
			qstr key = LuaInterface::toString(L, 2);
			lua_pushlstring(L, key.data(), key.size());
		}
		const int key = 3;
		lua_getglobal(L, "object");
		const int library = 4;
		lua_pushvalue(L, key);
		// A library function wins first: obj:move(...) finds object.move and calls it with the
		// table as self.
		bool ranCode = readField(L, library);
		if (!lua_isnil(L, -1))
		{
			return 1;
		}
		lua_pop(L, 1);
		// The object is resolved only after the library lookup; a missing object raises here.
		tovanui::BaseObject* object = toObject(L, 1);
		{
			// The class name selects a per-class table inside the library, object[<class name>],
			// whose entries serve only that class.
			qstr className = object->getClassName();
			lua_pushlstring(L, className.data(), className.size());
		}
		ranCode |= readField(L, library);
		if (!lua_isnil(L, -1))
		{
			lua_pushvalue(L, key);
			// The class table sits just under the key that was pushed.
			readField(L, lua_gettop(L) - 1);
			if (!lua_isnil(L, -1))
			{
				return 1;
			}
			// A nil from the class table still counts as code that may have run, since either read
			// could have called __index.
			ranCode = true;
		}
		if (ranCode)
		{
			// The earlier pointer may point to an object that a metamethod destroyed, so the
			// object is looked up again by name.
			object = toObject(L, 1);
		}
		size_t size = 0;
		const char* text = lua_tolstring(L, key, &size);
		// Anything else is a property: obj.x with no object.x and no class entry gives
		// pushProperty(object, "x").
		return pushProperty(L, object, qstr(text, size));
	}

	int serialize(lua_State* L)
	{
		tovanui::BaseObject* object = toObject(L, 1);
		lua_newtable(L);
		// Five fields, each stored as the string getProperty returns, under the same key in the
		// new table.
		for (const char* name : { "name", "x", "y", "w", "h" })
		{
			LuaInterface::pushString(L, object->getProperty(name));
			lua_setfield(L, -2, name);
		}
		return 1;
	}

	int getObject(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 1, "object.getObject", "s");
		// Each call gives a new table for the same name.
		return pushObject(L, toObject(L, 1));
	}

	int exists(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 1, "object.exists", "?");
		qstr name;
		int type = lua_type(L, 1);
		// A number is accepted as a name here, unlike in toObject.
		if (type == LUA_TSTRING || type == LUA_TNUMBER)
		{
			name = LuaInterface::toString(L, 1);
		}
		else if (type == LUA_TTABLE)
		{
			if (!LuaInterface::tryGetTableString(L, "__name", name))
			{
				LuaInterface::raiseError(L, "object.exists(): can't verify object existance, argument given as table, but table is not a valid object table.");
			}
		}
		else
		{
			LuaInterface::raiseError(L, "Wrong argument given to object.exists(), string or object table expected, got " + LuaInterface::typeNameAt(L, 1));
		}
		tovanui::Dataset* dataset = nullptr;
		qstr datasetName;
		qstr objectName;
		// The lookup mirrors findObject, but a missing member pushes false; only a missing chapter
		// or an unknown dataset raises.
		if (!name.split(".", datasetName, objectName))
		{
			objectName = name;
			if (Session::activeScene == nullptr || Session::activeScene->getChapter() == nullptr)
			{
				LuaInterface::raiseError(L, "Unable to verify existance of scene object '" + name +
					"', chapter dataset not initialised. Did you forget to add a dataset prefix to the object name argument?");
			}
			dataset = Session::activeScene->getChapter();
		}
		else
		{
			try
			{
				dataset = tovanui::getDatasetByName(datasetName);
			}
			catch (const tovanui::_GenericException& e)
			{
				LuaInterface::raiseError(L, "Unable to verify object '" + objectName + "' existance: " + e.getMessage());
			}
		}
		lua_pushboolean(L, findMember(dataset, objectName) != nullptr);
		return 1;
	}

	void registerFunctions()
	{
		lua_State* L = LuaInterface::luaState;
		// The prefix is set only around the clone entry and is cleared right after it.
		LuaInterface::registrationPrefix = "object.";
		LuaInterface::LuaCppFunction::registerEntry<clone>("clone");
		LuaInterface::registrationPrefix = "";
		LuaInterface::registerAll(L, "object.", {
			{ "create", &create },
			{ "assignEvent", &assignEvent },
			{ "destroy", &destroy },
			{ "destroyChildren", &destroyChildren },
			{ "isAnimated", &isAnimated },
			{ "setProperty", &setProperty },
			{ "getProperty", &getProperty },
			{ "getProperties", &getProperties },
			{ "getBoundingRect", &getBoundingRect },
			{ "getDerivedScale", &getDerivedScale },
			{ "getDerivedAlpha", &getDerivedAlpha },
			{ "moveX", &moveX },
			{ "moveY", &moveY },
			{ "move", &move },
			{ "fade", &fade },
			{ "getFocusedObject", &getFocusedObject },
			{ "setFocus", &setFocus },
			{ "triggerEvent", &triggerEvent },
			{ "rotate", &rotate },
			{ "resizeX", &resizeX },
			{ "resizeY", &resizeY },
			{ "resize", &resize },
			{ "scaleX", &scaleX },
			{ "scaleY", &scaleY },
			{ "scale", &scale },
			{ "exists", &exists },
			{ "getObject", &getObject },
			{ "children", &children },
			{ "childrenObjects", &childrenObjects },
			{ "childrenAnimators", &childrenAnimators },
			{ "isAncestor", &isAncestor },
			{ "getChildUnderPoint", &getChildUnderPoint },
			{ "___index", &index },
			{ "___serialize", &serialize },
		});
		// Runs after registerAll because it reads object.___index and object.setProperty; obj.x =
		// 5 then calls object.setProperty(obj, "x", 5).
		LuaInterface::execute(L, "__object__metatable = { __index = object.___index, __newindex = object.setProperty, __serialize = object.___serialize }");
	}
}
