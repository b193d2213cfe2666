#pragma once
// What the scene table shares with the engine and the kelm table: the queued reset of a
// scene and the delayed calls that scripts schedule on an object.

#include <lua.hpp>

#include <quarn/qstr.h>

class Scene;

namespace tovanui
{
	class Object;
}

namespace lua_scene
{
	// Queues the reset of the scene of that name in the active chapter for the session's next
	// update; a reset already first in the queue is not queued twice.
	void queueReset(const qstr& sceneName);

	// For tests: the run's count of scene.addDelayedCall calls starts again from 0, so the
	// next 99 calls warn once more.
	void resetAddDelayedCallCount();
}

namespace lua_object
{
	// A delayed call held by the holder, from the arguments (action, delay, ...) of the script
	// call: a code text runs in the scene's namespace (globally with no scene, or when the
	// holder belongs to the interface), a function gets the arguments after the delay.
	// Unusable arguments raise and create nothing.
	void createDelayedCall(lua_State* L, tovanui::Object* holder, Scene* scene);
}
