#pragma once
// The base of the game's minigame scenes: an engine scene with nothing added yet.

#include "Scene.h"

namespace kelmplayer
{
	class MinigameScene : public Scene
	{
	public:
		using Scene::Scene;
	};
}
