// Feeds arbitrary bytes to the reader of the older achievement files: it never reads past
// the bytes given, and what it accepts encodes back to the same bytes it used.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "LegacyAchievementFile.h"

static void appendUInt32(std::string& bytes, uint32_t value)
{
	for (int i = 0; i < 4; ++i)
	{
		bytes += (char)((value >> (8 * i)) & 0xFF);
	}
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
	qstr bytes(std::string((const char*)data, size));
	qarray<LegacyAchievementFile::Entry> entries;
	qstr error;
	if (!LegacyAchievementFile::decode(bytes, entries, error))
	{
		if (error.empty())
		{
			abort();
		}
		return 0;
	}
	if (size == 0)
	{
		return entries.empty() ? 0 : (abort(), 0);
	}
	std::string encoded = bytes.substr(0, 2);
	appendUInt32(encoded, (uint32_t)entries.size());
	for (const LegacyAchievementFile::Entry& entry : entries)
	{
		appendUInt32(encoded, (uint32_t)entry.name.size());
		encoded += entry.name;
		appendUInt32(encoded, (uint32_t)entry.percent);
	}
	if (bytes.compare(0, encoded.size(), encoded) != 0)
	{
		abort();
	}
	return 0;
}
