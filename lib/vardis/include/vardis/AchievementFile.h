#pragma once
// The binary file of one profile's records, little-endian without padding:
//   "VARD", the version bytes 1 and 0, an int32 record count, then per record a uint32
//   name length, the name's UTF-8 bytes and a float32 progress.
// The reader trusts nothing: every count and length is bounded by the bytes left.

#include <cstddef>

#include <quarn/qarray.h>
#include <quarn/qstr.h>

#include "vardis/Achievement.h"

namespace vardis
{
	class AchievementFile
	{
	public:
		// Larger files are refused unread: real ones hold a few kilobytes.
		static const size_t maxFileSize = 16 * 1024 * 1024;

		// The file's bytes for the records, in their order.
		static qstr encode(const qarray<Achievement*>& records);
		// Reads the records of a whole file; false with the reason in problem (records then
		// empty) when the bytes are not such a file. Bytes after the last record are ignored.
		static bool decode(const unsigned char* data, size_t size, qarray<Achievement>& records, qstr& problem);

		// Replaces the file safely (see quarn::File::writeAtomically); false when it failed,
		// with the reason in error when given (nothing is logged then), else logged.
		static bool write(const qstr& filename, const qarray<Achievement*>& records, qstr* error = nullptr);
		// Reads and decodes the file; false with the reason in problem.
		static bool read(const qstr& filename, qarray<Achievement>& records, qstr& problem);
	};
}
