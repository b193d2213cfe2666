#pragma once
// The game's side of the framework's main: the start and end hooks (kelmplayer::init and
// kelmplayer::destroy, declared beside tovan::main) and what the player's entry needs.

#include <quarn/qstr.h>
#include <tovan/tovanMain.h>

class UI;

namespace kelmplayer
{
	// Tag of the game's log lines.
	extern const qstr logTag;
	// Name of the single-instance lock: one player runs at a time.
	extern const qstr instanceName;
	// Called by the start hook once the session runs, before the first frame; null in the
	// player. The engine's test program takes over the frame step here.
	extern void (*sessionStarted)();
	// The engine's start-up takes its user-interface object from here: the configured
	// "locale" applied, then the game's interface with the cross-promotion features.
	UI* createUI();
}
