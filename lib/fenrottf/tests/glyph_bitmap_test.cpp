// Converting glyph bitmaps of every pixel mode and row layout into coverage bytes.

#include <gtest/gtest.h>

#include <vector>

#include "../src/GlyphBitmap.h"

namespace
{
	// One FT_Bitmap to convert: pitch is the byte stride between rows and is negative when rows
	// are stored bottom first; ok says whether conversion must succeed, and coverage holds one
	// byte per pixel, row by row, when it does.
	struct BitmapCase
	{
		const char* what;
		unsigned char mode;
		int width;
		int rows;
		int pitch;
		std::vector<unsigned char> buffer;
		bool ok;
		std::vector<unsigned char> coverage;
	};
}

TEST(GlyphBitmap, EveryPixelModeIsReadRowByRowWithItsPitch)
{
	// Expected bytes trace the input bits: gray2 0x1B splits into 0,1,2,3, each times 85; gray4
	// 0x0F,0x80 gives nibbles 0, 15 and 8, each times 17; mono 0xA0 and 0x40 give the bits 101 and
	// 010 of three-pixel rows, with the pad bytes 0xEE left unread.
	const BitmapCase cases[] = {
		{"mono, padded rows", FT_PIXEL_MODE_MONO, 3, 2, 4, {0xA0, 0xEE, 0xEE, 0xEE, 0x40, 0xEE, 0xEE, 0xEE}, true,
			{255, 0, 255, 0, 255, 0}},
		{"mono, nine wide", FT_PIXEL_MODE_MONO, 9, 1, 2, {0x80, 0x80}, true, {255, 0, 0, 0, 0, 0, 0, 0, 255}},
		{"gray2", FT_PIXEL_MODE_GRAY2, 4, 1, 1, {0x1B}, true, {0, 85, 170, 255}},
		{"gray4", FT_PIXEL_MODE_GRAY4, 3, 1, 2, {0x0F, 0x80}, true, {0, 255, 136}},
		{"gray, padded", FT_PIXEL_MODE_GRAY, 2, 2, 3, {1, 2, 99, 3, 4, 99}, true, {1, 2, 3, 4}},
		{"gray, upward rows", FT_PIXEL_MODE_GRAY, 2, 2, -2, {3, 4, 1, 2}, true, {1, 2, 3, 4}},
		{"colour keeps alpha", FT_PIXEL_MODE_BGRA, 2, 1, 8, {9, 9, 9, 50, 9, 9, 9, 200}, true, {50, 200}},
		{"pitch too short", FT_PIXEL_MODE_GRAY, 4, 1, 2, {1, 2}, false, {}},
		{"mono pitch too short", FT_PIXEL_MODE_MONO, 9, 1, 1, {0xFF}, false, {}},
		{"subpixel modes are refused", FT_PIXEL_MODE_LCD, 3, 1, 3, {1, 2, 3}, false, {}},
		{"empty", FT_PIXEL_MODE_GRAY, 0, 0, 0, {}, true, {}},
	};
	for (const BitmapCase& c : cases)
	{
		std::vector<unsigned char> buffer = c.buffer;
		FT_Bitmap bitmap = {};
		bitmap.pixel_mode = c.mode;
		bitmap.width = (unsigned int)c.width;
		bitmap.rows = (unsigned int)c.rows;
		bitmap.pitch = c.pitch;
		bitmap.num_grays = 256;
		// With no bytes the buffer is null, and the empty case must still succeed with no
		// coverage.
		bitmap.buffer = (buffer.empty() ? nullptr : buffer.data());
		std::vector<unsigned char> coverage;
		EXPECT_EQ(fenrottf::convertGlyphBitmap(bitmap, coverage), c.ok) << c.what;
		if (c.ok)
		{
			EXPECT_EQ(coverage, c.coverage) << c.what;
		}
	}
}
