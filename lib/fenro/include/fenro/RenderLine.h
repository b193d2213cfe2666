#pragma once
// One laid-out line of words.

#include <quarn/qarray.h>
#include <quarn/qstr.h>
#include <vekta/Rectangle.h>

#include "fenro/RenderWord.h"

namespace fenro
{
	struct RenderLine
	{
		// The text of the words kept on the line.
		qstr text;
		// Position; width is the sum of the kept words' widths, height the base height.
		vekta::Rectangle rect;
		// Byte offset of the first word given to the line.
		int start = 0;
		// Bytes of all words given to the line, whitespace removed at its ends included.
		int count = 0;
		// Spaces of the kept words.
		int spaces = 0;
		// The line ended at a newline.
		bool terminated = false;
		qarray<RenderWord> words;
	};
}
