#pragma once
// Turns a rendered or embedded glyph bitmap of any pixel mode into packed 8-bit coverage.

#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace fenrottf
{
	// Coverage rows of bitmap.width bytes, top row first. Reads every row through the
	// pitch (padded or negative), never past a row's bytes. False for a mode it cannot
	// read or a pitch too short for the width.
	bool convertGlyphBitmap(const FT_Bitmap& bitmap, std::vector<unsigned char>& coverage);
}
