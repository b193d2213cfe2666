// Stand-in for the script API until its tables are built: every registrar registers nothing,
// except the two calls the scene table queues.
#include <quarn/qlog.h>

#include "lua/LuaInterface.h"
#include "lua/ScriptApi.h"
#include "Chapter.h"
#include "Scene.h"
#include "Session.h"
#include "ui/UI.h"

namespace lua_scene
{
	// (name, time, effect): the switch a queued scene change performs.
	static int queuedSwitchScene(lua_State* L)
	{
		qstr name = LuaInterface::toString(L, 1);
		float seconds = (lua_isnumber(L, 2) ? (float)lua_tonumber(L, 2) : 0.0f);
		qstr effect = (lua_isnoneornil(L, 3) ? qstr() : LuaInterface::toString(L, 3));
		try
		{
			Session::switchScene(name, effect, seconds, "");
		}
		catch (const quarn::exception& e)
		{
			throw LuaInterface::_RaisedError("Error while switching scene: " + e.getMessage(), __FILE__, __LINE__);
		}
		return 0;
	}

	// (name): resets a scene of the chapter active when the queued call runs.
	static int queuedReset(lua_State* L)
	{
		qstr name = LuaInterface::toString(L, 1);
		Chapter* chapter = (Session::activeScene != nullptr ? Session::activeScene->getChapter() : nullptr);
		if (chapter == nullptr || !chapter->hasScene(name))
		{
			qlog::write("kelm", "queued_reset: failed to reset scene '" + name + "', scene not found in chapter '" +
				(chapter != nullptr ? chapter->getName() : qstr()) + "'", 4);
			return 0;
		}
		Scene* scene = chapter->getScene(name);
		// A scene not on screen has no namespace or root to reset, and activating it would make
		// it the saved active scene behind the one shown.
		if (scene != Session::activeScene)
		{
			qlog::write("kelm", "queued_reset: scene '" + name + "' is not the active scene, not reset", 4);
			return 0;
		}
		scene->reset();
		return 0;
	}

	void registerFunctions()
	{
		LuaInterface::registerFunction(LuaInterface::luaState, &queuedReset, "scene._queued_reset");
		LuaInterface::registerFunction(LuaInterface::luaState, &queuedSwitchScene, "scene._queued_switchScene");
	}
}

