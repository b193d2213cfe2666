#pragma once
// The one way a file is opened for reading and told apart from what is no file: once, and
// judged by what was opened rather than by its name beforehand.

#include <sys/stat.h>

#include "Descriptor.h"
#include "quarn/qstr.h"

namespace quarn
{
	// Opens the disk path for reading without waiting (a FIFO opens at once rather than
	// waiting for a writer), never inherited by programs the process starts, never the
	// controlling terminal. 0 with the descriptor in file and its status in info; else why
	// not: the open's error (info then all zero), EISDIR for a folder, ENODEV for anything else
	// that is no regular file (info then says what it is). Whatever opened stays open in file,
	// still non-blocking.
	int openRegular(const qstr& path, Descriptor& file, struct stat& info);
}
