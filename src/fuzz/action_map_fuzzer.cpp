// Feeds arbitrary bytes to the action map reader: it refuses them with an exception or
// takes them, and every lookup and painting over what it took stays inside its bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <quarn/exception.h>
#include <quarn/qlog.h>

#include "ActionMap.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
	if (qlog::tagFilter.empty())
	{
		qlog::tagFilter.push_back("none");
	}
	ActionMap map("fuzz/input.amp");
	try
	{
		map.loadFrom(data, size);
	}
	catch (const quarn::exception&)
	{
		if (map.isLoaded())
		{
			abort();
		}
		return 0;
	}
	int width = map.getWidth();
	int height = map.getHeight();
	// The box edges of every region and a coarse grid over the map, plus points outside.
	for (const ActionMap::Region& region : map.getRegions())
	{
		if (region.left < 0 || region.top < 0 || region.right >= width || region.bottom >= height)
		{
			abort();
		}
		for (int x : { region.left - 1, region.left, region.right, region.right + 1 })
		{
			for (int y : { region.top - 1, region.top, region.bottom, region.bottom + 1 })
			{
				uint32_t color = map.getColorAt(x, y);
				if (color != 0 && (color & 0xFF) != 0xFF)
				{
					abort();
				}
			}
		}
		map.setCenter(region.color | 0xFF, region.centerX, region.centerY);
	}
	long long stepX = std::max(1, width / 32);
	long long stepY = std::max(1, height / 32);
	for (long long y = -1; y <= height; y += stepY)
	{
		for (long long x = -1; x <= width; x += stepX)
		{
			map.getColorAt((int)x, (int)y);
		}
	}
	std::vector<unsigned char> pixels = map.paintRegions(0, 64);
	if (!pixels.empty() && pixels.size() != (size_t)width * (size_t)height * 4)
	{
		abort();
	}
	// A buffer smaller than the map: every region is clipped to it.
	std::vector<unsigned char> small(7 * 5 * 4);
	for (const ActionMap::Region& region : map.getRegions())
	{
		region.drawMask(small.data(), 7, 5);
	}
	map.unload();
	return 0;
}
