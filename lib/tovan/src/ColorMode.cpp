#include "tovan/ColorMode.h"

namespace tovan
{
	// In the order of the enum's values.
	static const char* const colorModeNames[] = { "default", "multiply", "lerp", "alpha_map" };
	static const int colorModeCount = (int)(sizeof(colorModeNames) / sizeof(colorModeNames[0]));

	const char* colorModeName(ColorMode mode)
	{
		const int index = (int)mode;
		return (index >= 0 && index < colorModeCount ? colorModeNames[index] : nullptr);
	}

	bool colorModeFromName(const qstr& name, ColorMode& mode)
	{
		for (int i = 0; i < colorModeCount; ++i)
		{
			if (name == colorModeNames[i])
			{
				mode = (ColorMode)i;
				return true;
			}
		}
		return false;
	}
}
