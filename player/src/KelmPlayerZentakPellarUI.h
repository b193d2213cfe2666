#pragma once
// The game's user-interface object: before the engine's own start of the interface it starts
// the cross-promotion library when the game has its data, publishes the scripts' "pellar"
// table, and with a landing page puts the promotion start scene before the first scene.

#include "ui/UI.h"

namespace kelmplayer
{
	class KelmPlayerZentakPellarUI : public UI
	{
	public:
		void init() override;
	};

	// The folder holding the promoted games: "pellar_games_path" as configured, else the
	// only folder under "data/pellar/games", else the one named "test", else the first;
	// "" when there is none.
	qstr findGamesPath();
}
