#pragma once
// What the benchmarks over a small game folder share: a window of 800 x 600 with no device
// behind it, and writing the game's files.

#include <filesystem>
#include <fstream>
#include <string>

#include <tovan/Window.h>

namespace benchsupport
{
	class FixedWindow : public tovan::Window
	{
	public:
		int getWidth() override { return 800; }
		int getHeight() override { return 600; }
		void* getNativeHandle() override { return nullptr; }
		void presentFrame() override { }
	};

	// Writes the text to the path, making its folders.
	inline void writeFile(const std::string& path, const std::string& text)
	{
		std::filesystem::create_directories(std::filesystem::path(path).parent_path());
		std::ofstream(path, std::ios::binary) << text;
	}
}
