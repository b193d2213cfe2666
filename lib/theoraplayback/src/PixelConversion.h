#pragma once
// The conversions from decoded planes into each output mode, indexed by mode (entry 0 empty).

#include "theoraplayback/OutputMode.h"
#include "theoraplayback/PixelTransform.h"

namespace theoraplayback
{
	using ConversionFunction = void (*)(PixelTransform* t);

	extern const ConversionFunction conversionTable[TH_OUTPUT_MODE_COUNT];
}
