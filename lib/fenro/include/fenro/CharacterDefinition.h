#pragma once
// Where a glyph lies in its page and how it is placed and advanced; unscaled pixels.

#include <vekta/Rectangle.h>

namespace fenro
{
	struct CharacterDefinition
	{
		// The glyph's cell in its page texture, in texels.
		vekta::Rectangle rect;
		// Horizontal offset of the cell from the pen position.
		float bx = 0.0f;
		// How far the cell's top moves up from the line's glyph position.
		float by = 0.0f;
		// How far the pen moves after the glyph.
		float advance = 0.0f;
	};
}
