/*
 * Maps each blend mode to its word and back, through the shared enum-word helpers over a name
 * table in enum order.
 */
#include "tovan/BlendMode.h"

#include "enumWords.h"

namespace tovan
{
	// In the order of the enum's values.
	static const char* const blendModeNames[] = { "default", "alpha", "add", "subtract", "overwrite" };

	const char* blendModeName(BlendMode mode)
	{
		return enumWord(blendModeNames, mode);
	}

	bool blendModeFromName(const qstr& name, BlendMode& mode)
	{
		return enumFromWord(blendModeNames, name, mode);
	}
}
