/*
 * Converts a colour-region PNG into an action map file. One pass over every pixel gathers, for
 * each non-black colour, its bounding box, coordinate sums and pixel count. A second pass, in
 * ascending colour order, builds one record per colour: colour, box, integer centre and a bitmask
 * of that colour's pixels inside the box. A header holding the region count, picture size and
 * total mask bytes goes in front. The bytes then go through ActionMap, which parses and saves
 * them, and any quarn::exception it throws is returned as the error text.
 */
#include "RegionMap.h"

#include <map>
#include <vector>

#include <quarn/exception.h>

#include "ActionMap.h"
#include "Canvas.h"

namespace demoassets
{
	namespace
	{
		struct Box
		{
			// Start values that any real pixel beats, so the first pixel of a colour sets all four
			// edges through min and max.
			int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
			long long sumX = 0, sumY = 0, count = 0;
		};

		// Appends the low bytes of value, least significant first: put(out, 0x1234, 2) appends
		// 0x34 then 0x12.
		void put(std::vector<unsigned char>& out, uint32_t value, int bytes)
		{
			for (int i = 0; i < bytes; ++i)
			{
				out.push_back((unsigned char)(value >> (8 * i)));
			}
		}
	}

	bool convertRegionPicture(const std::string& png, const std::string& amp, std::string& error)
	{
		int width = 0, height = 0;
		std::vector<unsigned char> rgba;
		if (!Canvas::readPng(png, width, height, rgba))
		{
			error = "cannot read " + png;
			return false;
		}
		auto colorAt = [&](int x, int y) {
			const unsigned char* p = &rgba[((size_t)y * width + x) * 4];
			// Alpha is ignored and colours pack as 0xRRGGBB; pure black packs to 0 and marks
			// pixels that belong to no region.
			return ((uint32_t)p[0] << 16) | ((uint32_t)p[1] << 8) | p[2];
		};
		// Ordered by colour, so the same picture always gives the same bytes.
		std::map<uint32_t, Box> boxes;
		for (int y = 0; y < height; ++y)
		{
			for (int x = 0; x < width; ++x)
			{
				uint32_t c = colorAt(x, y);
				if (c == 0)
				{
					continue;
				}
				Box& b = boxes[c];
				b.left = std::min(b.left, x);
				b.top = std::min(b.top, y);
				b.right = std::max(b.right, x);
				b.bottom = std::max(b.bottom, y);
				b.sumX += x;
				b.sumY += y;
				b.count += 1;
			}
		}
		std::vector<unsigned char> records;
		std::vector<unsigned char> masks;
		for (const auto& [color, b] : boxes)
		{
			int boxWidth = b.right - b.left + 1;
			size_t bits = (size_t)boxWidth * (size_t)(b.bottom - b.top + 1);
			std::vector<unsigned char> mask((bits + 7) / 8, 0);
			for (int y = b.top; y <= b.bottom; ++y)
			{
				for (int x = b.left; x <= b.right; ++x)
				{
					if (colorAt(x, y) == color)
					{
						// Bits run row by row inside the box, most significant bit first. In a box
						// 5 wide, pixel (2,1) is bit 7 and sets 0x01 in byte 0.
						size_t bit = (size_t)(x - b.left) + (size_t)(y - b.top) * (size_t)boxWidth;
						mask[bit >> 3] |= (unsigned char)(0x80u >> (bit & 7));
					}
				}
			}
			std::vector<unsigned char> record;
			put(record, color, 4);
			// The centre is the mean pixel position, truncated by integer division. Each of these
			// six values is written as 16 bits, so only the low 16 bits survive.
			for (long long v : { (long long)b.left, (long long)b.top, (long long)b.right, (long long)b.bottom, b.sumX / b.count, b.sumY / b.count })
			{
				put(record, (uint32_t)v, 2);
			}
			put(record, (uint32_t)mask.size(), 4);
			record.insert(record.end(), mask.begin(), mask.end());
			records.insert(records.end(), record.begin(), record.end());
			// Kept only so its length can go in the header as the total mask size.
			masks.insert(masks.end(), mask.begin(), mask.end());
		}
		std::vector<unsigned char> bytes;
		const char magic[] = "ZentakAMPv3";
		// Only the 11 visible characters are written; the array's terminating zero is left out.
		bytes.insert(bytes.end(), magic, magic + 11);
		put(bytes, (uint32_t)boxes.size(), 4);
		put(bytes, (uint32_t)width, 4);
		put(bytes, (uint32_t)height, 4);
		put(bytes, (uint32_t)masks.size(), 4);
		bytes.insert(bytes.end(), records.begin(), records.end());
		try
		{
			ActionMap map(amp);
			map.loadFrom(bytes.data(), bytes.size());
			map.save(amp);
		}
		catch (const quarn::exception& e)
		{
			error = e.getMessage();
			return false;
		}
		return true;
	}
}
