#pragma once
// How the engine ends after a fatal error box: the main loop stops, the log is written out
// (so the log of the failure is kept) and the process exits with code 1. And how it ends
// without the window or the display it needs.

namespace Session
{
	// Writes the log out and ends the process with the code at once, running no destructor.
	[[noreturn]] void exitWithLog(int code);
	[[noreturn]] void endAfterFatalBox();
	// Ends the process with the code, keeping first what every quit keeps (the player's
	// progress, the achievements, the log), where the main loop and the shutdown cannot run:
	// the window or the display went away. Uses nothing of the window or the display.
	[[noreturn]] void endKeepingProgress(int code);
}
