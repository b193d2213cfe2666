/*
 * Reads the older achievements file into name and percent entries, checking the count and each
 * length against the bytes left before reading them, so a short or damaged file ends with an error
 * instead of a read past the end.
 */
#include "LegacyAchievementFile.h"

#include <cstdint>

// Little-endian; the caller must leave four bytes at `at`.
static uint32_t readUInt32(const qstr& bytes, size_t at)
{
	const unsigned char* p = (const unsigned char*)bytes.data() + at;
	return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

bool LegacyAchievementFile::decode(const qstr& bytes, qarray<Entry>& entries, qstr& error)
{
	entries.clear();
	// No bytes at all means no entries, not an error.
	if (bytes.empty())
	{
		return true;
	}
	if (bytes.size() < 6)
	{
		error = "the file ends before its entry count";
		return false;
	}
	int32_t count = (int32_t)readUInt32(bytes, 2);
	size_t at = 6;
	// Every entry takes at least 8 bytes, so the count cannot exceed what is left.
	if (count < 0 || (size_t)count > (bytes.size() - at) / 8)
	{
		error = "its entry count " + qstr((int)count) + " does not fit the file";
		return false;
	}
	for (int32_t i = 0; i < count; ++i)
	{
		if (bytes.size() - at < 4)
		{
			error = "entry " + qstr((int)i) + " is cut short";
			return false;
		}
		uint32_t length = readUInt32(bytes, at);
		at += 4;
		// Length is checked first, so the second subtraction cannot wrap; four bytes must remain
		// for the percent.
		if (length > bytes.size() - at || bytes.size() - at - length < 4)
		{
			error = "entry " + qstr((int)i) + " is longer than the file";
			return false;
		}
		Entry entry;
		entry.name = bytes.substr(at, length);
		at += length;
		entry.percent = (int32_t)readUInt32(bytes, at);
		at += 4;
		entries.push_back(entry);
	}
	return true;
}
