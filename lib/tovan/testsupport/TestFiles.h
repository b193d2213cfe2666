#pragma once
// Files written for the tests: PNG pictures and a fresh folder for each test.

#include <functional>
#include <string>

#include <tovan/Color.h>

namespace tovan
{
	class Image;
}

namespace kelmtest
{
	// Writes a width x height RGBA PNG; each pixel's colour comes from the function.
	bool writePng(const std::string& path, int width, int height, const std::function<tovan::Color(int x, int y)>& pixel);
	// The same, of one colour.
	bool writePng(const std::string& path, int width, int height, tovan::Color color = tovan::Color(255, 255, 255));
	// An RGBA image (a screenshot), written opaque.
	bool writePng(const std::string& path, const tovan::Image& image);

	// A fresh folder for the running test's files under the test output, in the group's folder.
	std::string testFolder(const std::string& group);
}
