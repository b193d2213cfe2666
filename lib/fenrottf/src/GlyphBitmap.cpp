/*
 * Converts a FreeType bitmap in mono, 2-bit, 4-bit or 8-bit gray, or BGRA into one coverage byte
 * per pixel, top row first. Each mode's levels are scaled to 0–255. FontTtf calls it for glyphs
 * whose rows it cannot copy as they are.
 */
#include "GlyphBitmap.h"

#include <cstdlib>

namespace fenrottf
{
	bool convertGlyphBitmap(const FT_Bitmap& bitmap, std::vector<unsigned char>& coverage)
	{
		const int width = (int)bitmap.width;
		const int rows = (int)bitmap.rows;
		// The output is sized and zeroed before any check, so an empty bitmap returns true with an
		// empty vector even when its buffer is null.
		coverage.assign((size_t)width * rows, 0);
		if (width == 0 || rows == 0)
		{
			return true;
		}
		if (bitmap.buffer == nullptr)
		{
			return false;
		}
		int bitsPerPixel = 0;
		switch (bitmap.pixel_mode)
		{
		case FT_PIXEL_MODE_MONO: bitsPerPixel = 1; break;
		case FT_PIXEL_MODE_GRAY2: bitsPerPixel = 2; break;
		case FT_PIXEL_MODE_GRAY4: bitsPerPixel = 4; break;
		case FT_PIXEL_MODE_GRAY: bitsPerPixel = 8; break;
		case FT_PIXEL_MODE_BGRA: bitsPerPixel = 32; break;
		default: return false;
		}
		const long pitch = std::labs((long)bitmap.pitch);
		// For example, width 10 in mono needs 10 bits, so pitch 2 (16 bits) passes and pitch 1 (8
		// bits) fails.
		if (pitch * 8 < (long)width * bitsPerPixel)
		{
			return false;
		}
		// A negative pitch stores the bottom row first.
		const bool upward = (bitmap.pitch < 0);
		// A gray count of 256, or of 1 and below, copies bytes unchanged. Otherwise, with 128
		// grays, value 127 becomes 127 × 255 / 127 = 255.
		const int levels = (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays > 1 ? bitmap.num_grays : 256);
		for (int y = 0; y < rows; ++y)
		{
			const unsigned char* row = bitmap.buffer + (upward ? (long)(rows - 1 - y) : (long)y) * pitch;
			unsigned char* out = &coverage[(size_t)y * width];
			for (int x = 0; x < width; ++x)
			{
				unsigned int value = 0;
				switch (bitsPerPixel)
				{
				case 1:
					// Leftmost pixel in the high bit: x = 10 reads byte 1 shifted right by 5, and
					// a set bit gives 255.
					value = ((row[x >> 3] >> (7 - (x & 7))) & 1u) * 255u;
					break;
				case 2:
					// Four pixels per byte, high pair first; the top level 3 × 85 gives 255.
					value = ((row[x >> 2] >> (6 - 2 * (x & 3))) & 3u) * 85u;
					break;
				case 4:
					// Two pixels per byte, high nibble first; the top level 15 × 17 gives 255.
					value = ((row[x >> 1] >> (4 - 4 * (x & 1))) & 15u) * 17u;
					break;
				case 8:
					value = (levels == 256 ? row[x] : (unsigned int)row[x] * 255u / (unsigned int)(levels - 1));
					break;
				default:
					// Colour glyphs: their coverage is their alpha.
					value = row[x * 4 + 3];
					break;
				}
				out[x] = (unsigned char)(value > 255u ? 255u : value);
			}
		}
		return true;
	}
}
