#pragma once
// How the engine ends after a fatal error box: the main loop stops, the log is written out
// (so the log of the failure is kept) and the process exits with code 1.

namespace Session
{
	[[noreturn]] void endAfterFatalBox();
}
