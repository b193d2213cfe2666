// Script text in a scene runs through the scene's own execute.
#include "lua/SceneCode.h"

#include "Scene.h"

namespace LuaInterface
{
	static bool executeThroughScene(Scene* scene, const qstr& code, bool inNamespace)
	{
		return scene->execute(code, inNamespace);
	}

	bool (*executeInScene)(Scene* scene, const qstr& code, bool inNamespace) = &executeThroughScene;
}
