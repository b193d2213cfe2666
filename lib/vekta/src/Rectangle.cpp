/*
 * Clips a rectangle to bounds edge by edge, shrinking its size by each overhang; clipped runs the
 * same steps on a copy.
 */
#include "vekta/Rectangle.h"

namespace vekta
{
	void Rectangle::clip(const Rectangle& bounds)
	{
		if (this->x < bounds.x)
		{
			// E.g. x = -10 and width 50 against bounds.x = 0 leave width 40, starting at x = 0.
			this->width += this->x - bounds.x;
			this->x = bounds.x;
		}
		if (this->y < bounds.y)
		{
			this->height += this->y - bounds.y;
			this->y = bounds.y;
		}
		float right = bounds.x + bounds.width;
		if (this->x + this->width > right)
		{
			this->width -= this->x + this->width - right;
		}
		float bottom = bounds.y + bounds.height;
		if (this->y + this->height > bottom)
		{
			this->height -= this->y + this->height - bottom;
		}
	}

	Rectangle Rectangle::clipped(const Rectangle& bounds) const
	{
		Rectangle result(*this);
		result.clip(bounds);
		return result;
	}

}
