#pragma once
// Opening a game file for reading once, and checking the descriptor that was opened rather
// than the name beforehand: a name swapped for a FIFO or a link a moment after a check
// cannot slip past, and the open never waits.

#include <cstdio>

#include "quarn/qstr.h"

namespace quarn
{
	class CheckedOpen
	{
	public:
		// A stream over the disk path, opened once: without waiting (a FIFO opens at once
		// rather than waiting for a writer), never inherited by programs the process starts,
		// never the controlling terminal. Throws _file_could_not_open when it does not open
		// (a folder among them), and _file_refused when what opened is not a regular file or
		// breaks a folder confinement in force (FolderConfinement).
		static FILE* forReading(const qstr& path);
	};
}
