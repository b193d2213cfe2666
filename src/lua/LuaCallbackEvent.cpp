/*
 * Runs the handlers attached to GUI objects and manages the registry references they hold. A code
 * handler fills in the firing object's name and runs the text in its scene, or through the
 * user-interface object when it has no scene. A function handler pushes its registry function and
 * arguments and calls them through callReferences under a traceback handler. Cloning copies each
 * reference, so every event releases only its own in the destructor. Failures go to
 * showScriptingError.
 */
#include "lua/LuaCallbackEvent.h"

#include <quarn/qlog.h>
#include <tovanui/BaseObject.h>
#include <tovanui/EventArgs.h>

#include "lua/LuaInterface.h"
#include "lua/LuaStringLiteral.h"
#include "lua/SceneCode.h"
#include "ui/UI.h"

namespace LuaInterface
{
	// Through the user-interface object; a line in the log while there is none.
	static void runGlobally(const qstr& code)
	{
		if (UI::instance != nullptr)
		{
			UI::instance->execute(code);
		}
		else
		{
			qlog::error("scripting", "no user interface to run: " + code);
		}
	}

	void showScriptingError(const qstr& message)
	{
		if (UI::instance != nullptr)
		{
			UI::instance->showScriptingError(message);
		}
		else
		{
			qlog::write("scripting", "Scripting Error: " + message);
		}
	}

	int copyReference(int ref)
	{
		lua_State* L = luaState;
		// LUA_NOREF and LUA_REFNIL name no value, so no new reference is made for them; luaL_ref
		// pops the pushed value and returns a fresh key for it.
		if (L == nullptr || ref == LUA_NOREF || ref == LUA_REFNIL)
		{
			return LUA_REFNIL;
		}
		lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
		return luaL_ref(L, LUA_REGISTRYINDEX);
	}

	void releaseReferences(int functionRef, const qarray<int>& argumentRefs)
	{
		lua_State* L = luaState;
		// A function reference of -1 means none, and the argument references are then left alone.
		if (L == nullptr || functionRef == -1)
		{
			return;
		}
		luaL_unref(L, LUA_REGISTRYINDEX, functionRef);
		for (int ref : argumentRefs)
		{
			luaL_unref(L, LUA_REGISTRYINDEX, ref);
		}
	}

	bool callReferences(lua_State* L, int functionRef, const qarray<int>& argumentRefs, qstr& failure)
	{
		int top = lua_gettop(L);
		// The traceback handler sits below the function so lua_pcall can name it by index; the
		// final settop drops it along with anything the call left.
		int handler = pushTraceback(L);
		bool called = false;
		// Room for the function and each argument: 3 arguments need 4 slots.
		if (!lua_checkstack(L, (int)argumentRefs.size() + 1))
		{
			failure = "too many arguments";
		}
		else
		{
			lua_rawgeti(L, LUA_REGISTRYINDEX, functionRef);
			for (int ref : argumentRefs)
			{
				lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
			}
			if (lua_pcall(L, (int)argumentRefs.size(), 0, handler) != 0)
			{
				failure = getErrorText(L);
			}
			else
			{
				called = true;
			}
		}
		lua_settop(L, top);
		return called;
	}

	LuaCallbackEvent::LuaCallbackEvent(const qstr& code, Scene* scene) : code(code), scene(scene)
	{
	}

	LuaCallbackEvent* LuaCallbackEvent::clone()
	{
		return new LuaCallbackEvent(this->code, this->scene);
	}

	void LuaCallbackEvent::execute(tovanui::EventArgs* args)
	{
		qstr text = this->code;
		if (text.find("%s") != qstr::npos)
		{
			// Without a record or a firing object the name is empty, and "%s" becomes the literal
			// of an empty text.
			qstr name = (args != nullptr && args->baseObject != nullptr ? args->baseObject->getName() : qstr());
			text = text.replaced("%s", makeStringLiteral(name));
		}
		if (this->scene != nullptr)
		{
			executeInScene(this->scene, text, true);
		}
		else
		{
			runGlobally(text);
		}
	}

	LuaFunctionCallbackEvent::LuaFunctionCallbackEvent(int functionRef, const qarray<int>& argumentRefs) :
		functionRef(functionRef), argumentRefs(argumentRefs)
	{
	}

	LuaFunctionCallbackEvent::~LuaFunctionCallbackEvent()
	{
		releaseReferences(this->functionRef, this->argumentRefs);
	}

	LuaFunctionCallbackEvent* LuaFunctionCallbackEvent::clone()
	{
		qarray<int> arguments;
		for (int ref : this->argumentRefs)
		{
			arguments.push_back(copyReference(ref));
		}
		return new LuaFunctionCallbackEvent(copyReference(this->functionRef), arguments);
	}

	void LuaFunctionCallbackEvent::execute(tovanui::EventArgs*)
	{
		// The function may destroy the object owning this event: nothing of it is read after the call.
		qstr codeAfter = this->codeAfter;
		if (!this->codeBefore.empty())
		{
			runGlobally(this->codeBefore);
		}
		qstr failure;
		if (luaState != nullptr && !callReferences(luaState, this->functionRef, this->argumentRefs, failure))
		{
			showScriptingError(_LuaError(failure, "LuaFunctionCallbackEvent", __FILE__, __LINE__).getMessage());
		}
		if (!codeAfter.empty())
		{
			runGlobally(codeAfter);
		}
	}
}
