#pragma once
// The seam through which handlers run script text in a scene (the scene's own execute: its
// chunk name, its namespace, its failures shown on the error screen). Until scenes are built
// it points at a stand-in that only logs; tests may point it at their own.

#include <quarn/qstr.h>

class Scene;

namespace LuaInterface
{
	// Runs the code through the scene, in its namespace when inNamespace; false on failure.
	extern bool (*executeInScene)(Scene* scene, const qstr& code, bool inNamespace);
}
