#pragma once
// How many times the engine asked the window system for what it has sent (SDL_PumpEvents
// called by the engine's own code; the pump that hands messages out reads through its poll,
// which is not counted).

namespace kelmtest
{
	long explicitPumps();
}
