#pragma once
// A float read from text that is always finite, for values later converted to integers.

#include "quarn/qstr.h"

namespace quarn
{
	// As qstr::toFloat, but infinities become -FLT_MAX or FLT_MAX and NaN gives 0.
	float finiteFloat(const qstr& text);
}
