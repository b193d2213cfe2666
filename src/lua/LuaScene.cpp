// The scene table: scripts switch and reset scenes, lock them, steer the zoom camera, set the
// background, place action maps and read their colours, and schedule delayed calls. A switch
// or reset asked for by a script only queues a call; the session runs it at its next update.
#include "lua/LuaScene.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include <quarn/qlog.h>
#include <tovan/Color.h>
#include <tovan/tovanUtil.h>
#include <tovanui/Dataset.h>
#include <tovanui/ImageBox.h>
#include <tovanui/exception.h>

#include "ActionMap.h"
#include "Chapter.h"
#include "Scene.h"
#include "Session.h"
#include "lua/LuaArgumentCheck.h"
#include "lua/LuaCallbackEvent.h"
#include "lua/LuaInterface.h"
#include "lua/LuaObject.h"
#include "lua/LuaStringLiteral.h"
#include "lua/ScriptApi.h"
#include "objects/DelayedCall.h"
#include "objects/KelmViewportObject.h"
#include "objects/ObjectActionMap.h"
#include "ui/SceneZoomController.h"
#include "ui/UI.h"

namespace lua_object
{
	void createDelayedCall(lua_State* L, tovanui::Object* holder, Scene* scene)
	{
		// Arguments are (action, delay, extra...): the action is a function, or code given as a
		// string or number, and the delay follows. lua_isnumber also accepts a numeric string as
		// the delay.
		int actionType = lua_type(L, 1);
		bool usableAction = (actionType == LUA_TFUNCTION || actionType == LUA_TSTRING || actionType == LUA_TNUMBER);
		if (!usableAction || lua_isnumber(L, 2) == 0)
		{
			LuaInterface::raiseError(L, "error calling delayedCall(), must be called with either a string or a function argument, folowed by a float delay");
		}
		// The call is registered in the holder's dataset, so a holder outside any dataset cannot
		// take one.
		tovanui::Dataset* dataset = holder->getDataset();
		if (dataset == nullptr)
		{
			LuaInterface::raiseError(L, "error calling delayedCall(), the holder '" + holder->getName() + "' belongs to no dataset");
		}
		// The call is held by a unique_ptr until it is attached, so an error raised before
		// addChild frees it.
		std::unique_ptr<DelayedCall> call(new DelayedCall(tovan::generateName("DelayedCall")));
		call->delay = (float)lua_tonumber(L, 2);
		call->setEnabled(true);
		std::unique_ptr<tovanui::Event> event;
		if (actionType == LUA_TFUNCTION)
		{
			qarray<int> arguments;
			// Every argument after the delay is pinned in the registry and handed to the event
			// along with the function's own reference.
			for (int i = 3; i <= lua_gettop(L); ++i)
			{
				lua_pushvalue(L, i);
				arguments.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
			}
			lua_pushvalue(L, 1);
			event.reset(new LuaInterface::LuaFunctionCallbackEvent(luaL_ref(L, LUA_REGISTRYINDEX), arguments));
		}
		else
		{
			// Interface objects outlive scenes: their code runs globally.
			event.reset(new LuaInterface::LuaCallbackEvent(LuaInterface::toString(L, 1), dataset->getName() == "ui" ? nullptr : scene));
		}
		// The event is stored on the call object under the name "callback".
		call->registerEvent("callback", event.release());
		try
		{
			// Registration must succeed before the call joins the tree; a failure becomes a script
			// error, and the unique_ptr deletes the unattached call.
			dataset->registerObjects(call.get());
		}
		catch (const quarn::exception& e)
		{
			LuaInterface::raiseError(L, "error calling delayedCall(), " + e.getMessage());
		}
		holder->addChild(call.release());
	}
}

namespace lua_scene
{
	// Queued calls compare only with the first entry of the queue, as scripts expect.
	static void queueCall(const qstr& call)
	{
		// Example: with [A, B] queued, asking for B again gives [A, B, B], while asking for A
		// leaves the queue as it is.
		if (Session::queuedCalls.empty() || Session::queuedCalls[0] != call)
		{
			Session::queuedCalls << call;
		}
	}

	void queueReset(const qstr& sceneName)
	{
		// The name becomes a Lua string literal, so the queued text stays valid code whatever
		// characters the name holds.
		queueCall("scene._queued_reset(" + LuaInterface::makeStringLiteral(sceneName) + ")");
	}

	// The active scene with its root, for the functions that work on what is shown.
	static Scene* requireScene(lua_State* L, const char* what)
	{
		Scene* scene = Session::activeScene;
		// Both checks raise a script error worded with the action being attempted.
		if (scene == nullptr)
		{
			LuaInterface::raiseError(L, qstr("Unable to ") + what + ", active_scene does not exist yet");
		}
		if (scene->getRootObject() == nullptr)
		{
			LuaInterface::raiseError(L, qstr("Unable to ") + what + ", scene root object is NULL.");
		}
		return scene;
	}

	static SceneZoomController* requireZoomController(lua_State* L)
	{
		// The zoom camera belongs to the UI instance, so both must exist before any camera call.
		if (UI::instance == nullptr || UI::instance->zoomController == nullptr)
		{
			LuaInterface::raiseError(L, "Lua function needs to access the UI instance, but UI hasn't been initialised yet.");
		}
		return UI::instance->zoomController;
	}

	// A field of the table at index 1 as text; a field without a text counts as missing.
	static qstr requireField(lua_State* L, const char* key)
	{
		qstr text;
		// The table must sit at stack index 1; when tryGetTableString fails, whether the field is
		// absent or holds no text, the call raises "No key in Lua table".
		if (!LuaInterface::tryGetTableString(L, key, text))
		{
			LuaInterface::raiseError(L, qstr("No key in Lua table: ") + key);
		}
		return text;
	}

	// The switch time as the code text of a finite number; the queued code must stay code.
	static qstr toTimeText(lua_State* L, const qstr& text)
	{
		// The text is pushed so Lua can decide whether it is a number: "1.5" passes, while "soon"
		// or an infinite value is refused.
		lua_pushlstring(L, text.data(), text.size());
		bool numeric = (lua_isnumber(L, -1) != 0);
		lua_Number value = lua_tonumber(L, -1);
		lua_pop(L, 1);
		if (!numeric || !std::isfinite(value))
		{
			LuaInterface::raiseError(L, "scene.switch(): the time must be a number of seconds, got " + LuaInterface::makeStringLiteral(text));
		}
		// The text is rebuilt from the number, so only number text is spliced into the queued
		// call.
		return LuaInterface::numberToText(value);
	}

	static int reset(lua_State* L)
	{
		if (Session::activeScene == nullptr)
		{
			LuaInterface::raiseError(L, "Unable to reset scene, active_scene does not exist yet");
		}
		// Only the request is queued here; queuedReset performs the reset when the session runs
		// the queue.
		queueReset(Session::activeScene->getName());
		return 0;
	}

	static int switchScene(lua_State* L)
	{
		qstr name;
		qstr time;
		qstr effect;
		// The table form requires scene, time and effect fields; a plain name uses 0.5 seconds and
		// "fade".
		if (lua_istable(L, 1))
		{
			name = requireField(L, "scene");
			time = toTimeText(L, requireField(L, "time"));
			effect = requireField(L, "effect");
		}
		else
		{
			name = LuaInterface::toString(L, 1);
			time = qsprintf("%f", 0.5);
			effect = "fade";
		}
		// A name without a dot must be a scene of the active chapter. Dotted names are only
		// checked against the "ui." chapter here, and otherwise when the queued switch runs.
		if (name.find('.') == qstr::npos)
		{
			Scene* active = Session::activeScene;
			if (active == nullptr)
			{
				LuaInterface::raiseError(L, "Can't switch to '" + name + "', active_scene is null therefore scene name must have a chapter prefix");
			}
			if (!active->getChapter()->hasScene(name))
			{
				LuaInterface::raiseError(L, "Can't switch to '" + name + "', scene not found in chapter '" + active->getChapter()->getName() + "'");
			}
		}
		else if (name.startsWith("ui."))
		{
			LuaInterface::raiseError(L, "Unable to switch scene to UI chapter (" + name + "), not permitted.");
		}
		// While a transition or loading is active, the request is dropped with a warning instead
		// of being queued.
		if (Session::isTransitionOrLoadingActive())
		{
			LuaInterface::scriptingWarning(L, "Unable to switch scene to '" + name + "', Switching scene while transition is active is not allowed.");
			return 0;
		}
		// Example: scene.switch("forest") queues scene._queued_switchScene with the quoted name,
		// the time text 0.500000 and the quoted "fade".
		queueCall("scene._queued_switchScene(" + LuaInterface::makeStringLiteral(name) + ", " + time + ", " + LuaInterface::makeStringLiteral(effect) + ")");
		return 0;
	}

	static int focusPoint(lua_State* L)
	{
		LuaInterface::checkArgCountRange(L, 2, 5, "scene.focusPoint", "nnnnb");
		LuaInterface::checkArgumentTypes(L, "scene.focusPoint", "nnnnb");
		SceneZoomController* controller = requireZoomController(L);
		vekta::Vector2 point((float)lua_tonumber(L, 1), (float)lua_tonumber(L, 2));
		// An omitted or nil speed or zoom is passed to the controller as -1.
		float speed = (lua_isnoneornil(L, 3) ? -1.0f : (float)lua_tonumber(L, 3));
		float zoom = (lua_isnoneornil(L, 4) ? -1.0f : (float)lua_tonumber(L, 4));
		// Only an absent fifth argument defaults to smooth; any value given is read through
		// lua_toboolean.
		bool smooth = (lua_isnone(L, 5) || lua_toboolean(L, 5) != 0);
		controller->focusPoint(smooth, point, speed, zoom);
		return 0;
	}

	static int zoomOut(lua_State* L)
	{
		LuaInterface::checkArgCountRange(L, 0, 1, "scene.zoomOut", "n");
		LuaInterface::checkArgumentTypes(L, "scene.zoomOut", "n");
		// The default speed of 2 applies only when the argument is absent.
		float speed = (lua_isnone(L, 1) ? 2.0f : (float)lua_tonumber(L, 1));
		Scene* scene = Session::activeScene;
		tovanui::ImageBox* root = (scene != nullptr ? scene->getRootObject() : nullptr);
		// Only a zoomed-in root is moved back; the negated comparison also treats a NaN scale as
		// not zoomed.
		if (root == nullptr || !(root->getScale().x > 1.0f))
		{
			return 0;
		}
		// Running moves and scales are stopped first, so the new animations toward the origin and
		// scale 1 do not mix with the old ones.
		root->moveStop();
		root->scaleStop();
		root->move(0.0f, 0.0f, speed);
		root->scale(1.0f, 1.0f, speed);
		if (UI::instance != nullptr && UI::instance->zoomController != nullptr)
		{
			// A pinch in progress would otherwise carry on from the zoomed-in scale.
			UI::instance->zoomController->mode = SceneZoomController::IDLE;
			UI::instance->zoomController->previousPoints.clear();
		}
		return 0;
	}

	static int lock(lua_State*)
	{
		Session::lockScene();
		return 0;
	}

	static int isLocked(lua_State* L)
	{
		lua_pushboolean(L, Session::isSceneLocked());
		return 1;
	}

	static int isTransitionActive(lua_State* L)
	{
		lua_pushboolean(L, Session::isTransitionOrLoadingActive());
		return 1;
	}

	static int unlock(lua_State*)
	{
		Session::unlockScene();
		return 0;
	}

	static int setBackground(lua_State* L)
	{
		qstr image = LuaInterface::toString(L, 1);
		Scene* scene = requireScene(L, "set the scene background");
		// The flag is set before the image is tried, so it stays set even when the fallback is
		// used.
		scene->backgroundChosen = true;
		tovanui::ImageBox* root = scene->getRootObject();
		try
		{
			root->setImageByName(image);
		}
		catch (const tovanui::_ResourceNotExistsException& e)
		{
			// A missing resource falls back to the image name "0x000000" and only warns the
			// script.
			root->setImageByName("0x000000");
			LuaInterface::scriptingWarning(L, e.getMessage());
		}
		return 0;
	}

	// A parameter as "%f" reads it: the leading number of its text, 0 when there is none.
	static float readFloat(lua_State* L, int index)
	{
		int type = lua_type(L, index);
		if (type == LUA_TNUMBER)
		{
			return (float)lua_tonumber(L, index);
		}
		float value = 0.0f;
		// Example: "12px" reads as 12 and "abc" as 0; types other than number and string also read
		// as 0.
		if (type == LUA_TSTRING && std::sscanf(lua_tostring(L, index), "%f", &value) != 1)
		{
			value = 0.0f;
		}
		return value;
	}

	struct ActionMapParams
	{
		float x = 0.0f;
		float y = 0.0f;
		float w = 0.0f;
		float h = 0.0f;
		// This is the draw order used when the script gives none; w and h are replaced by the
		// map's size before the table is read.
		int zorder = 50;
		qstr parent;
		qstr environment;
	};

	// Reads each entry of the table at index 2 over the defaults.
	static void readActionMapParams(lua_State* L, ActionMapParams& params)
	{
		lua_pushnil(L);
		// lua_next walks the table at index 2 and leaves the key and value on the stack. The value
		// is popped at the end of each pass, so the key stays for the next step.
		while (lua_next(L, 2) != 0)
		{
			int value = lua_gettop(L);
			// The key is read from a copy: converting it in place would break the walk.
			lua_pushvalue(L, value - 1);
			qstr key = LuaInterface::valueToString(L, -1);
			// Only string keys are matched; a numeric key, such as the 1 of an array entry, falls
			// through to the warning.
			bool named = (lua_type(L, -1) == LUA_TSTRING);
			lua_pop(L, 1);
			if (named && key == "parent")
			{
				// The parent is kept as a full name and looked up again by ActionMap.
				params.parent = lua_object::asGuiObject(L, lua_object::toObject(L, value))->getFullName();
			}
			else if (named && (key == "x" || key == "y" || key == "w" || key == "h"))
			{
				float* fields[] = { &params.x, &params.y, &params.w, &params.h };
				*fields[key == "x" ? 0 : key == "y" ? 1 : key == "w" ? 2 : 3] = readFloat(L, value);
			}
			else if (named && key == "zorder")
			{
				// zorder also goes through readFloat, then toClampedInt turns it into an int.
				params.zorder = LuaInterface::toClampedInt(readFloat(L, value));
			}
			else if (named && key == "environment")
			{
				params.environment = LuaInterface::toString(L, value);
			}
			else
			{
				LuaInterface::scriptingWarning(L, "ActionMap(): unknown param " + key);
			}
			lua_pop(L, 1);
		}
	}

	static int ActionMap(lua_State* L)
	{
		int count = lua_gettop(L);
		// No arguments, or more than two, are refused.
		if (count != 1 && count != 2)
		{
			LuaInterface::raiseError(L, qsprintf("ActionMap() expecting action map name, and optionally a table with x,y,w,h,parent params. got %d params instead", count));
		}
		qstr name = LuaInterface::toString(L, 1);
		Scene* scene = requireScene(L, "create ActionMapObject");
		Chapter* chapter = scene->getChapter();
		ActionMapParams params;
		try
		{
			::ActionMap* map = chapter->getActionMap(name);
			// The map is loaded here so its width and height can serve as the default size; an
			// unknown or unloadable map becomes a script error.
			map->load();
			params.w = (float)map->getWidth();
			params.h = (float)map->getHeight();
		}
		catch (const quarn::exception& e)
		{
			LuaInterface::raiseError(L, "Unable to create ActionMapObject, " + e.getMessage() + "!");
		}
		if (lua_istable(L, 2))
		{
			readActionMapParams(L, params);
		}
		tovanui::Object* parent = scene->getRootObject();
		tovanui::Dataset* dataset = chapter;
		// A named parent also supplies the dataset, so the object is registered with the parent's
		// dataset instead of the chapter.
		if (!params.parent.empty())
		{
			parent = lua_object::asGuiObject(L, lua_object::findObject(L, params.parent));
			dataset = parent->getDataset();
		}
		if (dataset == nullptr)
		{
			LuaInterface::raiseError(L, "Unable to create ActionMapObject, the parent '" + params.parent + "' belongs to no dataset!");
		}
		std::unique_ptr<ActionMapObject> object(static_cast<ActionMapObject*>(ActionMapObject::createInstance(tovan::generateName("amp"))));
		// setRect takes the defaults, or the x, y, w and h read from the table.
		object->setRect(params.x, params.y, params.w, params.h);
		try
		{
			// Registration comes before setMap; if it fails, the unique_ptr deletes the object.
			dataset->registerObjects(object.get());
		}
		catch (const quarn::exception& e)
		{
			LuaInterface::raiseError(L, "Unable to create ActionMapObject, " + e.getMessage() + "!");
		}
		// Example: in chapter "c1", the name "forest" becomes "c1.forest", while a dotted name is
		// used as given.
		try
		{
			// Named by its chapter: a parent of another chapter must not change which map it is.
			object->setMap(name.find('.') == qstr::npos ? chapter->getName() + "." + name : name);
		}
		catch (const quarn::exception& e)
		{
			// Once registered, the object is removed through its dataset rather than deleted
			// directly.
			dataset->destroyObjects(object.release());
			LuaInterface::raiseError(L, "Unable to create ActionMapObject, " + e.getMessage() + "!");
		}
		// The z-order is only set when it differs from the object's current one.
		if (params.zorder != object->getZOrder())
		{
			object->setZOrder(params.zorder);
		}
		if (!params.environment.empty())
		{
			object->environment = params.environment;
		}
		ActionMapObject* placed = object.release();
		// The parent takes ownership, and the same object is then handed to the script.
		parent->addChild(placed);
		return lua_object::pushObject(L, placed);
	}

	static int getName(lua_State* L)
	{
		return LuaInterface::pushString(L, Session::getActiveSceneName());
	}

	static int getFullName(lua_State* L)
	{
		Scene* scene = Session::activeScene;
		// Without an active scene, the text "(Unknown Scene)" is returned.
		return LuaInterface::pushString(L, scene != nullptr ? scene->getFullName() : qstr("(Unknown Scene)"));
	}

	static int getChapterName(lua_State* L)
	{
		return LuaInterface::pushString(L, Session::getActiveChapterName());
	}

	static int getActionMapColorAt(lua_State* L)
	{
		LuaInterface::checkArgCountRange(L, 2, 4, "scene.getActionMapColorAt", "nnob");
		LuaInterface::checkArgumentTypes(L, "scene.getActionMapColorAt", "nnob");
		vekta::Vector2 point((float)lua_tonumber(L, 1), (float)lua_tonumber(L, 2));
		bool raw = LuaInterface::toBoolean(L, 4);
		// By default the point is read in the viewport's space and searched from the scene root; a
		// third argument makes one object serve as both.
		tovanui::Object* space = Session::viewport;
		tovanui::Object* start = (Session::activeScene != nullptr ? Session::activeScene->getRootObject() : nullptr);
		if (!lua_isnoneornil(L, 3))
		{
			space = lua_object::asGuiObject(L, lua_object::toObject(L, 3));
			start = space;
		}
		uint32_t color = 0;
		// A missing space or start object, or a non-finite point, leaves the colour at 0.
		if (space != nullptr && start != nullptr && std::isfinite(point.x) && std::isfinite(point.y))
		{
			vekta::Vector2 derived = space->getDerivedPoint(point);
			ActionMapObject* found = dynamic_cast<ActionMapObject*>(start->getChildUnderPoint(derived));
			if (found != nullptr)
			{
				// raw chooses getRegionColorAt over getColorAt.
				color = (raw ? found->getRegionColorAt(derived.x, derived.y) : found->getColorAt(derived.x, derived.y));
			}
		}
		// The three top bytes become red, green and blue, and the lowest byte is dropped:
		// 0x11223344 gives 0x11, 0x22 and 0x33.
		tovan::Color rgb((unsigned char)(color >> 24), (unsigned char)(color >> 16), (unsigned char)(color >> 8));
		return LuaInterface::pushString(L, rgb.hex(true));
	}

	// Calls of scene.addDelayedCall in this run; only the first 99 warn.
	static int addDelayedCallCount = 0;

	static int addDelayedCall(lua_State* L)
	{
		// The counter caps the warning at 99 log lines; resetAddDelayedCallCount starts the count
		// again.
		if (addDelayedCallCount < 99)
		{
			++addDelayedCallCount;
			qlog::warn("kelm", "scene.addDelayedCall is deprecated as of KELM 3.4.0 and will be removed soon, use scene.delayedCall or kelm.delayedCall!");
		}
		Scene* scene = requireScene(L, "set scene delayed call");
		// The call hangs from the scene root, and string code runs in this scene.
		lua_object::createDelayedCall(L, scene->getRootObject(), scene);
		return 0;
	}

	void resetAddDelayedCallCount()
	{
		addDelayedCallCount = 0;
	}

	static int delayedCall(lua_State* L)
	{
		if (Session::activeScene == nullptr)
		{
			LuaInterface::raiseError(L, "Unable to set scene delayed call, active_scene does not exist yet");
		}
		if (Session::activeScene->getRootObject() == nullptr)
		{
			LuaInterface::raiseError(L, "Unable to execute scene.delayedCall, scene root object is NULL.");
		}
		// This matches addDelayedCall without the warning, and has its own error texts.
		lua_object::createDelayedCall(L, Session::activeScene->getRootObject(), Session::activeScene);
		return 0;
	}

	// (name): resets a scene of the chapter active when the queued call runs.
	static int queuedReset(lua_State* L)
	{
		qstr name = LuaInterface::toString(L, 1);
		Chapter* chapter = (Session::activeScene != nullptr ? Session::activeScene->getChapter() : nullptr);
		// This runs when the queue is processed; a scene missing from the chapter active at that
		// time is only logged, at level 4.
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

	// (name, time, effect): the switch a queued scene change performs.
	static int queuedSwitchScene(lua_State* L)
	{
		qstr name = LuaInterface::toString(L, 1);
		// A non-numeric time becomes 0 seconds, and a missing or nil effect becomes an empty one.
		float seconds = (lua_isnumber(L, 2) ? (float)lua_tonumber(L, 2) : 0.0f);
		qstr effect = (lua_isnoneornil(L, 3) ? qstr() : LuaInterface::toString(L, 3));
		try
		{
			Session::switchScene(name, effect, seconds, "");
		}
		catch (const quarn::exception& e)
		{
			// Switch failures come back to the script as a raised error carrying the switch's
			// message.
			throw LuaInterface::_RaisedError("Error while switching scene: " + e.getMessage(), __FILE__, __LINE__);
		}
		return 0;
	}

	void registerFunctions()
	{
		// The _queued_ entries are what the code queued by queueReset and switchScene calls.
		LuaInterface::registerAll(LuaInterface::luaState, "scene.", {
			{ "reset", &reset },
			{ "switch", &switchScene },
			{ "focusPoint", &focusPoint },
			{ "zoomOut", &zoomOut },
			{ "lock", &lock },
			{ "isLocked", &isLocked },
			{ "isTransitionActive", &isTransitionActive },
			{ "unlock", &unlock },
			{ "setBackground", &setBackground },
			{ "ActionMap", &ActionMap },
			{ "getName", &getName },
			{ "getFullName", &getFullName },
			{ "getChapterName", &getChapterName },
			{ "getActionMapColorAt", &getActionMapColorAt },
			{ "addDelayedCall", &addDelayedCall },
			{ "delayedCall", &delayedCall },
			{ "_queued_reset", &queuedReset },
			{ "_queued_switchScene", &queuedSwitchScene },
		});
	}
}
