/*
 * Writes a one-colour test PNG and hands its path back as a qstr.
 */
#include "render_test_support.h"

qstr writeTestPng(const std::string& path, int width, int height, tovan::Color color)
{
	kelmtest::writePng(path, width, height, color);
	return path;
}
