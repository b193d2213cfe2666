// Feeds arbitrary bytes to the difference-file reader, with and without the checksum test,
// then checks that what it loaded writes back into a file that loads the same values.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include <quarn/qlog.h>

#include "VariableDictionary.h"

static std::string filePath(const char* kind)
{
	const char* folder = getenv("TMPDIR");
	return std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/kelm_diff_fuzz_" + std::to_string(getpid()) + kind;
}

static void writeFile(const std::string& path, const std::string& bytes)
{
	FILE* file = fopen(path.c_str(), "wb");
	if (file == nullptr)
	{
		abort();
	}
	fwrite(bytes.data(), 1, bytes.size(), file);
	fclose(file);
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
	static bool started = false;
	if (!started)
	{
		// Keeps the console quiet: the reader's lines are not what is tested.
		qlog::tagFilter.push_back("none");
		started = true;
	}
	if (size == 0)
	{
		return 0;
	}
	bool checkCrc = (data[0] & 1) != 0;
	static const std::string input = filePath(".diff");
	static const std::string output = filePath(".out");
	writeFile(input, std::string((const char*)data + 1, size - 1));

	VariableDictionary loaded;
	if (!loaded.loadDiff(input, true, true, checkCrc, false))
	{
		return 0;
	}
	writeFile(output, loaded.getDiffText());
	VariableDictionary reloaded;
	if (!reloaded.loadDiff(output, true, true, true, false))
	{
		abort();
	}
	for (const auto& entry : loaded.variables)
	{
		auto it = reloaded.variables.find(entry.first);
		const qstr& value = (it != reloaded.variables.end() ? it->second.value : qstr());
		if (value != entry.second.value)
		{
			abort();
		}
	}
	return 0;
}
