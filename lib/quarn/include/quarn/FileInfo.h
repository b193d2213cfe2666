#pragma once
// Size and times of a disk file, as 32-bit values.

namespace quarn
{
	struct FileInfo
	{
		// Low 32 bits of the size in bytes.
		unsigned int size = 0;
		// Seconds since 1970-01-01 00:00 UTC.
		unsigned int creationTime = 0;
		unsigned int accessTime = 0;
		unsigned int modificationTime = 0;
	};
}
