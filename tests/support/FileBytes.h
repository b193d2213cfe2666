#pragma once
// Whole files as bytes, for tests that check exactly what is on disk.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kelmtest
{
	// The file's bytes, or "<missing>" when it cannot be opened.
	inline std::string readFileBytes(const std::string& path)
	{
		FILE* file = fopen(path.c_str(), "rb");
		if (file == nullptr)
		{
			return "<missing>";
		}
		std::string result;
		char buffer[4096];
		size_t got;
		while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0)
		{
			result.append(buffer, got);
		}
		fclose(file);
		return result;
	}

	// Creates or replaces the file with the bytes; false when it cannot be opened.
	inline bool writeFileBytes(const std::string& path, const std::string& bytes)
	{
		FILE* file = fopen(path.c_str(), "wb");
		if (file == nullptr)
		{
			return false;
		}
		bool written = (fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
		return (fclose(file) == 0 && written);
	}

	// Bytes this process has read from files so far, by the kernel's count; -1 when unknown.
	inline long long bytesReadByProcess()
	{
		const std::string io = readFileBytes("/proc/self/io");
		const size_t at = io.find("rchar: ");
		return (at == std::string::npos ? -1 : std::atoll(io.c_str() + at + 7));
	}
}
