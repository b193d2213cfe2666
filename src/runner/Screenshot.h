#pragma once
// A picture of what the window shows, for the checkpoints of a test run.

#include <string>

namespace kelmrunner
{
	// Draws the current frame and writes it as an RGB PNG file; false, logged, when no picture
	// could be taken or written.
	bool writeScreenshot(const std::string& path);
}
