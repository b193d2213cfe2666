/*
 * Parses a float from text, mapping NaN to 0 and each infinity to the largest finite float of the
 * same sign.
 */
#include "quarn/finiteFloat.h"

#include <cfloat>
#include <cmath>

namespace quarn
{
	float finiteFloat(const qstr& text)
	{
		float value = text.toFloat();
		if (std::isnan(value))
		{
			return 0.0f;
		}
		if (std::isinf(value))
		{
			return (value > 0.0f ? FLT_MAX : -FLT_MAX);
		}
		return value;
	}
}
