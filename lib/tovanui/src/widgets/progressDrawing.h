#pragma once
// The drawing steps the progress bar and circle share around their own progress drawing.

#include <vekta/Rectangle.h>

#include "tovanui/Image.h"

#include "widgetDrawing.h"

namespace tovanui
{
	// The mask over the whole rectangle, when there is one.
	inline void drawProgressMask(Image* mask, const vekta::Rectangle& rect, const tovan::Color& color)
	{
		if (mask != nullptr)
		{
			mask->draw(rect, color);
		}
	}
}
