#pragma once
// The converter from a colour-region picture to an action map: every colour other than
// black becomes a region with its box, its pixel mask and its centre, written through the
// engine's own action map writer.

#include <string>

namespace demoassets
{
	// Reads the PNG and writes the ".amp" file; false, with the reason in error, when the
	// picture cannot be read or the engine refuses the map.
	bool convertRegionPicture(const std::string& png, const std::string& amp, std::string& error);
}
