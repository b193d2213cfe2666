#pragma once
// Builds ".amp" files for the tests from regions described by a pixel test, and reads
// back the answer a map should give, straight from those descriptions.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace amptest
{
	struct Region
	{
		// 0xRRGGBB.
		uint32_t rgb = 0;
		int left = 0;
		int top = 0;
		int right = 0;
		int bottom = 0;
		int centerX = 0;
		int centerY = 0;
		// Whether map pixel (x, y) of the box belongs to the region; all of the box when empty.
		std::function<bool(int x, int y)> inside;

		bool holds(int x, int y) const
		{
			return x >= this->left && x <= this->right && y >= this->top && y <= this->bottom && (!this->inside || this->inside(x, y));
		}
	};

	inline void putInt32(std::string& bytes, uint32_t value)
	{
		for (int i = 0; i < 4; ++i)
		{
			bytes += (char)((value >> (8 * i)) & 0xFF);
		}
	}

	inline void putInt16(std::string& bytes, int value)
	{
		bytes += (char)(value & 0xFF);
		bytes += (char)((value >> 8) & 0xFF);
	}

	inline void setInt32(std::string& bytes, size_t offset, int32_t value)
	{
		for (int i = 0; i < 4; ++i)
		{
			bytes[offset + i] = (char)(((uint32_t)value >> (8 * i)) & 0xFF);
		}
	}

	inline void setInt16(std::string& bytes, size_t offset, int value)
	{
		bytes[offset] = (char)(value & 0xFF);
		bytes[offset + 1] = (char)((value >> 8) & 0xFF);
	}

	// The box's pixels row after row, one bit each, most significant first, no row padding.
	inline std::string maskOf(const Region& region)
	{
		int w = region.right - region.left + 1;
		int h = region.bottom - region.top + 1;
		std::string mask((size_t)(w * h + 7) / 8, '\0');
		for (int i = 0; i < w * h; ++i)
		{
			if (region.holds(region.left + i % w, region.top + i / w))
			{
				mask[(size_t)i / 8] = (char)(mask[(size_t)i / 8] | (0x80 >> (i % 8)));
			}
		}
		return mask;
	}

	inline std::string encode(int width, int height, const std::vector<Region>& regions)
	{
		std::vector<std::string> masks;
		uint32_t total = 0;
		for (const Region& region : regions)
		{
			masks.push_back(maskOf(region));
			total += (uint32_t)masks.back().size();
		}
		std::string bytes = "ZentakAMPv3";
		putInt32(bytes, (uint32_t)regions.size());
		putInt32(bytes, (uint32_t)width);
		putInt32(bytes, (uint32_t)height);
		putInt32(bytes, total);
		for (size_t i = 0; i < regions.size(); ++i)
		{
			const Region& region = regions[i];
			// Stored as the bytes B, G, R, 0.
			putInt32(bytes, region.rgb);
			for (int value : { region.left, region.top, region.right, region.bottom, region.centerX, region.centerY })
			{
				putInt16(bytes, value);
			}
			putInt32(bytes, (uint32_t)masks[i].size());
			bytes += masks[i];
		}
		return bytes;
	}

	// What a lookup must answer: the first region holding the pixel whose colour is not black.
	inline uint32_t expectedColor(const std::vector<Region>& regions, int x, int y)
	{
		for (const Region& region : regions)
		{
			if (region.rgb != 0 && region.holds(x, y))
			{
				return (region.rgb << 8) | 0xFF;
			}
		}
		return 0;
	}

	// A 21 x 13 map: red with a hole at (5, 3), green under red where they overlap, a black
	// region over everything, and blue in a checkerboard; every box width is odd.
	inline std::vector<Region> sceneRegions()
	{
		std::vector<Region> regions(4);
		regions[0] = { 0xFF0000, 2, 1, 12, 8, 7, 4, [](int x, int y) { return !(x == 5 && y == 3); } };
		regions[1] = { 0x00FF00, 8, 5, 18, 11, 13, 8, nullptr };
		regions[2] = { 0x000000, 0, 0, 20, 12, 10, 6, nullptr };
		regions[3] = { 0x0000FF, 15, 0, 20, 3, 17, 1, [](int x, int y) { return (x + y) % 2 == 0; } };
		return regions;
	}

	const int sceneWidth = 21;
	const int sceneHeight = 13;
}
