#pragma once
// Colour rules the widgets share when they draw.

#include <tovan/Color.h>

#include "tovanui/Object.h"

namespace tovanui
{
	// The object's alpha, multiplied by the parent's derived alpha (integer, truncated) while
	// it inherits alpha.
	inline unsigned char inheritedAlpha(const Object& object)
	{
		int alpha = object.getAlpha();
		if (object.isInheritAlpha() && object.getParent() != nullptr)
		{
			alpha = alpha * object.getParent()->getDerivedAlpha() / 255;
		}
		return (unsigned char)alpha;
	}

	// The object's colour with the inherited alpha.
	inline tovan::Color inheritedColor(const Object& object)
	{
		tovan::Color result = object.getColor();
		result.a = inheritedAlpha(object);
		return result;
	}

	// Whether a disabled look applies: use_disabled_alpha on, and the object or an ancestor disabled.
	inline bool drawsDisabled(const Object& object)
	{
		return (object.isUseDisabledAlpha() && !object.isDerivedEnabled());
	}

	// The alpha halved, truncated.
	inline unsigned char halved(unsigned char alpha)
	{
		return (unsigned char)(alpha * 0.5f);
	}

	// An alpha the object draws with: halved while drawn disabled.
	inline unsigned char shownAlpha(const Object& object, unsigned char alpha)
	{
		return (drawsDisabled(object) ? halved(alpha) : alpha);
	}

	// The colour an image or the text of the object is drawn in: the inherited colour, its
	// alpha halved while drawn disabled.
	inline tovan::Color shownColor(const Object& object)
	{
		tovan::Color color = inheritedColor(object);
		color.a = shownAlpha(object, color.a);
		return color;
	}
}
