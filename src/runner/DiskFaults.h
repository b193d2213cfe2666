#pragma once
// A user disk that fails, played into the writes of the per-user files (settings, profiles,
// achievements) so that a test sees what a player with a full or read-only disk sees. The
// log is written as usual, so that the test can read what the game said.

#include <string>

namespace kelmrunner
{
	// "full": every write fails as on a full disk; "read-only": every new file fails as on a
	// read-only one; "ok": writes work again. False for any other word.
	bool setDiskState(const std::string& state);
	// Whether the word is one of those states.
	bool isDiskState(const std::string& state);
}
