#pragma once
// The older achievements file, "achievements.bin" in a profile folder: two unused bytes,
// a signed 32-bit entry count, then per entry a 32-bit length, the name's bytes and the
// progress in percent as a signed 32-bit integer; little-endian. Only read, for a one-time import.

#include <quarn/qarray.h>
#include <quarn/qstr.h>

class LegacyAchievementFile
{
public:
	struct Entry
	{
		qstr name;
		int percent = 0;
	};

	// The entries in file order. False, with the reason in error, for a file whose count
	// or lengths run past its end; nothing is read beyond the bytes given.
	static bool decode(const qstr& bytes, qarray<Entry>& entries, qstr& error);
};
