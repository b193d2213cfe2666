#pragma once
// The seam to the game: the hook through which it supplies its own user-interface object.
// The scene types it adds go to the scene factory table.

class UI;

namespace Session
{
	// Sets the GUI localization from "locale" when the configuration has it and returns a new
	// object of the game's UI subclass. Null (the stand-in until the game sets it): the engine
	// creates a plain UI.
	extern UI* (*createGameUI)();
}
