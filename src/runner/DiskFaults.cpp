/*
 * Maps a state word to an errno value kept in diskError. While that value is nonzero, failingStep
 * is installed as quarn::File's write-step hook; "ok" removes the hook.
 */
#include "DiskFaults.h"

#include <cerrno>
#include <cstring>
#include <map>

#include <quarn/File.h>

namespace kelmrunner
{
	static int diskError = 0;

	static int failingStep(const qstr&, const char* step)
	{
		// A full disk fails only the "write" step, with ENOSPC; a read-only disk fails every step
		// with EROFS.
		if (diskError == ENOSPC)
		{
			return (strcmp(step, "write") == 0 ? ENOSPC : 0);
		}
		return diskError;
	}

	// The error a state's writes fail with (0: none); false for a word that is no state.
	static bool errorOf(const std::string& state, int& error)
	{
		static const std::map<std::string, int> states = { { "full", ENOSPC }, { "read-only", EROFS }, { "ok", 0 } };
		auto found = states.find(state);
		if (found == states.end())
		{
			return false;
		}
		error = found->second;
		return true;
	}

	bool isDiskState(const std::string& state)
	{
		int error = 0;
		return errorOf(state, error);
	}

	bool setDiskState(const std::string& state)
	{
		// An unknown word leaves both diskError and the hook as they were.
		if (!errorOf(state, diskError))
		{
			return false;
		}
		quarn::File::writeStepHook = (diskError != 0 ? &failingStep : nullptr);
		return true;
	}
}
