#pragma once
// One run of laid-out text: either spaces or other characters.

#include <quarn/qarray.h>
#include <quarn/qstr.h>
#include <vekta/Rectangle.h>

namespace fenro
{
	struct RenderWord
	{
		qstr text;
		// Position; width is the sum of the advances, height 0.
		vekta::Rectangle rect;
		// Byte offset of the run in the plain text and its length in bytes.
		int start = 0;
		int count = 0;
		// Bytes of a run of spaces (one per space); 0 for other runs.
		int spaces = 0;
		// From the left edge to the right edge of the last glyph (may exceed the width).
		float fullWidth = 0.0f;
		// The advance of each character, in order.
		qarray<float> charWidths;
	};
}
