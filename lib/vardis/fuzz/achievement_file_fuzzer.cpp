// The achievement file reader over arbitrary bytes. What it accepts must write back to the
// same bytes (up to any trailing bytes it ignores), and the file-name rule must read back
// what it writes.

#include <cstdlib>
#include <cstring>

#include <quarn/qlog.h>
#include <vardis/vardis.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static bool silenced = [] {
		// No log line reaches the console: it would slow the run.
		qlog::tagFilter.push_back("fuzz-nothing");
		return true;
	}();
	(void)silenced;

	qarray<vardis::Achievement> records;
	qstr problem;
	if (vardis::AchievementFile::decode(data, size, records, problem))
	{
		qarray<vardis::Achievement*> pointers;
		for (vardis::Achievement& record : records)
		{
			pointers.push_back(&record);
		}
		qstr bytes = vardis::AchievementFile::encode(pointers);
		if (bytes.size() > size || memcmp(bytes.data(), data, bytes.size()) != 0)
		{
			abort();
		}
	}

	// The same bytes as a file name and as a profile name.
	qstr text((const char*)data, size);
	qstr profile;
	if (vardis::ProfileFileName::toProfile(text, profile) && vardis::ProfileFileName::problemWith(profile).empty())
	{
		qstr again;
		if (!vardis::ProfileFileName::toProfile(vardis::ProfileFileName::fromProfile(profile), again) || again != profile)
		{
			abort();
		}
	}
	if (vardis::ProfileFileName::problemWith(text).empty())
	{
		qstr fileName = vardis::ProfileFileName::fromProfile(text);
		qstr back;
		if (fileName.find('/') != std::string::npos || !vardis::ProfileFileName::toProfile(fileName, back) || back != text)
		{
			abort();
		}
	}
	return 0;
}
