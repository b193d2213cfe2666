#include "DiskFaults.h"

#include <cerrno>
#include <cstring>

#include <quarn/File.h>

namespace kelmrunner
{
	static int diskError = 0;

	static int failingStep(const qstr&, const char* step)
	{
		if (diskError == ENOSPC)
		{
			return (strcmp(step, "write") == 0 ? ENOSPC : 0);
		}
		return diskError;
	}

	bool setDiskState(const std::string& state)
	{
		if (state == "full")
		{
			diskError = ENOSPC;
		}
		else if (state == "read-only")
		{
			diskError = EROFS;
		}
		else if (state == "ok")
		{
			diskError = 0;
		}
		else
		{
			return false;
		}
		quarn::File::writeStepHook = (diskError != 0 ? &failingStep : nullptr);
		return true;
	}
}
