#pragma once
// How drawn pixels combine with the target (GUI words "default", "alpha", "add",
// "subtract", "overwrite").

#include <quarn/qstr.h>

namespace tovan
{
	enum class BlendMode
	{
		DEFAULT = 0,
		ALPHA = 1,
		ADD = 2,
		SUBTRACT = 3,
		OVERWRITE = 4
	};

	// The GUI word of a mode; null for a value outside the list (each caller words that itself).
	const char* blendModeName(BlendMode mode);
	// The mode of a GUI word (exact, case-sensitive); false, with mode untouched, for any other word.
	bool blendModeFromName(const qstr& name, BlendMode& mode);
}
