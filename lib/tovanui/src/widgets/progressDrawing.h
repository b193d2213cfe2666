#pragma once
// The drawing steps the progress bar and circle share around their own progress drawing.

#include <vekta/Rectangle.h>

#include "tovanui/Image.h"

#include "widgetDrawing.h"

namespace tovanui
{
	// The colour of the progress and mask images: the inherited colour, its alpha halved
	// while drawn disabled.
	inline tovan::Color progressColor(const Object& object)
	{
		tovan::Color color = inheritedColor(object);
		if (drawsDisabled(object))
		{
			color.a = halved(color.a);
		}
		return color;
	}

	// The mask over the whole rectangle, when there is one.
	inline void drawProgressMask(Image* mask, const vekta::Rectangle& rect, const tovan::Color& color)
	{
		if (mask != nullptr)
		{
			mask->draw(rect, color);
		}
	}
}
