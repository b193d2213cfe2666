#pragma once
// What the benchmarks over a small game folder share: writing the game's files.

#include <filesystem>
#include <fstream>
#include <string>

namespace benchsupport
{
	// Writes the text to the path, making its folders.
	inline void writeFile(const std::string& path, const std::string& text)
	{
		std::filesystem::create_directories(std::filesystem::path(path).parent_path());
		std::ofstream(path, std::ios::binary) << text;
	}
}
