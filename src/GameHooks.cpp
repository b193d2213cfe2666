/*
 * Defines the game's user-interface hook, which stays null until the game sets it.
 */
#include "GameHooks.h"

namespace Session
{
	UI* (*createGameUI)() = nullptr;
}
