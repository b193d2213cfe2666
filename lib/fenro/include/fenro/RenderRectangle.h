#pragma once
// A glyph quad: texture coordinates and the screen rectangle they map to.

#include <vekta/Rectangle.h>

namespace fenro
{
	struct RenderRectangle
	{
		// Texture coordinates, 0..1.
		vekta::Rectangle src;
		// Screen pixels.
		vekta::Rectangle dest;
	};
}
