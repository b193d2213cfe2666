#include "tovan/BlendMode.h"

namespace tovan
{
	// In the order of the enum's values.
	static const char* const blendModeNames[] = { "default", "alpha", "add", "subtract", "overwrite" };
	static const int blendModeCount = (int)(sizeof(blendModeNames) / sizeof(blendModeNames[0]));

	const char* blendModeName(BlendMode mode)
	{
		const int index = (int)mode;
		return (index >= 0 && index < blendModeCount ? blendModeNames[index] : nullptr);
	}

	bool blendModeFromName(const qstr& name, BlendMode& mode)
	{
		for (int i = 0; i < blendModeCount; ++i)
		{
			if (name == blendModeNames[i])
			{
				mode = (BlendMode)i;
				return true;
			}
		}
		return false;
	}
}
