#pragma once
// The seam to the game: the hook through which it supplies its own user-interface object.
// The scene types it adds go to the scene factory table.

class UI;

namespace Session
{
	// The game's user-interface hook (kelmplayer::createUI), set by the game's start hook
	// before the session starts. Null when the engine runs without the game (its own tests):
	// the engine then creates a plain UI.
	extern UI* (*createGameUI)();
}
