#pragma once
// The promotion start scene: stands in for the game's first scene, shows the more-games
// screen in place at once, and once the player has closed it switches to the first scene
// the configuration named.

#include <quarn/qstr.h>

#include "Scene.h"

namespace kelmplayer
{
	// The configuration's first scene while the promotion start scene stands in for it;
	// "" otherwise.
	extern qstr savedFirstScene;

	class PellarStart : public Scene
	{
	public:
		explicit PellarStart(Chapter* chapter);

		// The scene has no file: its script is this text.
		qstr getScript() override;
		// The scene's OnActivate, then the more-games screen under the interface's root,
		// shown without sliding in, at z-order 0.
		void onActivate() override;
		// Once the screen is closed: the configuration's "scene" back, the screen gone, and
		// a fade to the saved first scene. The scene's OnUpdate is not run.
		void onUpdate(float seconds) override;
	};
}
