// Stand-in of the scene seam until scenes are built.
#include <quarn/qlog.h>

#include "lua/SceneCode.h"

namespace LuaInterface
{
	static bool executeWithoutScenes(Scene*, const qstr& code, bool)
	{
		qlog::error("kelm", "no scene can run code yet: " + code);
		return false;
	}

	bool (*executeInScene)(Scene* scene, const qstr& code, bool inNamespace) = &executeWithoutScenes;
}
