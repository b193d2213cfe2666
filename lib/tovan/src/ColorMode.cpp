/*
 * Maps each colour mode to its word and back, through the shared enum-word helpers over a name
 * table in enum order.
 */
#include "tovan/ColorMode.h"

#include "enumWords.h"

namespace tovan
{
	// In the order of the enum's values.
	static const char* const colorModeNames[] = { "default", "multiply", "lerp", "alpha_map" };

	const char* colorModeName(ColorMode mode)
	{
		return enumWord(colorModeNames, mode);
	}

	bool colorModeFromName(const qstr& name, ColorMode& mode)
	{
		return enumFromWord(colorModeNames, name, mode);
	}
}
