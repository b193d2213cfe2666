// Events, children, hit testing and focus of objects, from scripts.
#include <cmath>
#include <memory>

#include <tovanui/Animator.h>
#include <tovanui/Dataset.h>
#include <tovanui/EditBox.h>
#include <tovanui/Object.h>
#include <tovanui/tovanuiMain.h>

#include "Chapter.h"
#include "Scene.h"
#include "Session.h"
#include "lua/LuaCallbackEvent.h"
#include "lua/LuaInterface.h"
#include "lua/LuaObject.h"
#include "ui/UI.h"

namespace lua_object
{
	int assignEvent(lua_State* L)
	{
		// Two call forms are accepted: (object, action, ...) binds to "Click", and (object, name,
		// action, ...) names the event when the second argument is a string or number and more
		// arguments follow.
		int count = lua_gettop(L);
		if (count < 2)
		{
			LuaInterface::raiseError(L, qsprintf("object.assignEvent() expecting at least 2 arguments, got %d", count));
		}
		qstr eventName = "Click";
		int action = 2;
		int type = lua_type(L, 2);
		// Example: assignEvent(o, "Hover", f, 1, 2) gives event "Hover", with the action at index
		// 3 and arguments 1 and 2; assignEvent(o, "print(1)") keeps "Click", with the code at
		// index 2.
		if ((type == LUA_TSTRING || type == LUA_TNUMBER) && count > 2)
		{
			eventName = LuaInterface::toString(L, 2);
			action = 3;
		}
		tovanui::BaseObject* object = toObject(L, 1);
		int actionType = (action <= count ? lua_type(L, action) : LUA_TNONE);
		std::unique_ptr<tovanui::Event> event;
		if (actionType == LUA_TSTRING || actionType == LUA_TNUMBER)
		{
			// Code text is read from the last argument.
			qstr code = LuaInterface::toString(L, count);
			tovanui::Dataset* dataset = object->getDataset();
			// Code bound to an interface object runs with no scene, so it does not depend on which
			// scene is active when it fires.
			Scene* scene = (dataset != nullptr && dataset->getName() == "ui" ? nullptr : Session::activeScene);
			event.reset(new LuaInterface::LuaCallbackEvent(code, scene));
		}
		else if (actionType == LUA_TFUNCTION)
		{
			qarray<int> arguments;
			// Each extra argument, and then the function, is pinned in the registry so it outlives
			// this call's stack; the event receives only the reference numbers.
			for (int i = action + 1; i <= count; ++i)
			{
				lua_pushvalue(L, i);
				arguments.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
			}
			lua_pushvalue(L, action);
			int function = luaL_ref(L, LUA_REGISTRYINDEX);
			event.reset(new LuaInterface::LuaFunctionCallbackEvent(function, arguments));
		}
		else
		{
			LuaInterface::raiseError(L, "object.assignEvent() expects either code as a string or a function with arguments, got " + LuaInterface::typeNameAt(L, action));
		}
		// Ownership of the event passes to the object here; until this point the unique_ptr frees
		// it if an error unwinds the call.
		object->registerEvent(eventName, event.release());
		return 0;
	}

	int triggerEvent(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 2, "object.triggerEvent", "os");
		tovanui::BaseObject* object = toObject(L, 1);
		object->triggerEvent(LuaInterface::toString(L, 2), (void*)nullptr);
		return 0;
	}

	template <class T> static int pushArray(lua_State* L, const qarray<T*>& members)
	{
		// The table's array part is sized in advance, and members are stored at 1..n in list
		// order.
		lua_createtable(L, (int)members.size(), 0);
		int i = 0;
		for (T* member : members)
		{
			pushObject(L, member);
			lua_rawseti(L, -2, ++i);
		}
		return 1;
	}

	int children(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 1, "object.children", "o");
		return pushArray(L, toObject(L, 1)->getChildren());
	}

	int childrenObjects(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 1, "object.childrenObejcts", "o");
		return pushArray(L, toObject(L, 1)->getChildObjects());
	}

	int childrenAnimators(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 1, "object.childrenAnimators", "o");
		return pushArray(L, toObject(L, 1)->getChildAnimators());
	}

	int isAncestor(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 2, "isAncestor", "oo");
		tovanui::BaseObject* object = toObject(L, 1);
		tovanui::BaseObject* other = toObject(L, 2);
		// The second object is cast to a GUI object, and the result says whether the first object
		// lies below it in the tree.
		lua_pushboolean(L, object->isDescendantOf(dynamic_cast<tovanui::Object*>(other)));
		return 1;
	}

	int getChildUnderPoint(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 3, "object.getChildUnderPoint", "onn");
		tovanui::Object* object = asGuiObject(L, toObject(L, 1));
		float x = (float)lua_tonumber(L, 2);
		float y = (float)lua_tonumber(L, 3);
		// The point is mapped proportionally onto the bounds: a flat object has no inside.
		if (object->getWidth() == 0.0f || object->getHeight() == 0.0f)
		{
			lua_pushnil(L);
			return 1;
		}
		vekta::Rectangle bounds = object->getBoundingRect();
		// x and y are in the object's own units and are scaled onto its bounding rect. With width
		// 100 and bounds at x 50 with width 200, an x of 25 gives 50 + 200 * 25 / 100 = 100.
		vekta::Vector2 point(bounds.x + bounds.width * x / object->getWidth(), bounds.y + bounds.height * y / object->getHeight());
		tovanui::Object* found = nullptr;
		// Non-finite points and exceptions from the lookup both end as nil.
		if (std::isfinite(point.x) && std::isfinite(point.y))
		{
			try
			{
				found = object->getChildUnderPoint(point);
			}
			catch (const quarn::exception&)
			{
				found = nullptr;
			}
		}
		return pushObject(L, found);
	}

	int getFocusedObject(lua_State* L)
	{
		tovanui::Object* focused = nullptr;
		if (Session::activeScene != nullptr && Session::activeScene->getChapter() != nullptr)
		{
			// The active chapter's focus is preferred; the interface dataset's focus is only the
			// fallback.
			focused = Session::activeScene->getChapter()->getFocusedObject();
		}
		if (focused == nullptr && UI::instance != nullptr && UI::instance->getDataset() != nullptr)
		{
			focused = UI::instance->getDataset()->getFocusedObject();
		}
		return pushObject(L, focused);
	}

	int setFocus(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 1, "object.setFocus", "o");
		tovanui::Object* object = asGuiObject(L, toObject(L, 1));
		tovanui::Dataset* dataset = object->getDataset();
		tovanui::EditBox* editBox = dynamic_cast<tovanui::EditBox*>(object);
		if (editBox != nullptr)
		{
			// Edit boxes take focus through their own setter rather than through the dataset.
			editBox->setFocused(true);
		}
		else if (dataset != nullptr)
		{
			dataset->focus(object);
		}
		// Afterwards the object holds the only focus of all datasets.
		for (const auto& entry : tovanui::getDatasets())
		{
			if (entry.second != dataset && entry.second->getFocusedObject() != nullptr)
			{
				entry.second->removeFocus();
			}
		}
		return 0;
	}
}
