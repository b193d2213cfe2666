#pragma once
// How a texel combines with the vertex colour; always set together with a factor
// (GUI words "default", "multiply", "lerp", "alpha_map").

#include <quarn/qstr.h>

namespace tovan
{
	enum class ColorMode
	{
		DEFAULT = 0,
		MULTIPLY = 1,
		// factor x vertex colour + (1 - factor) x texel.
		LERP = 2,
		// The vertex colour with the texel's alpha.
		ALPHA_MAP = 3
	};

	// The GUI word of a mode; null for a value outside the list (each caller words that itself).
	const char* colorModeName(ColorMode mode);
	// The mode of a GUI word (exact, case-sensitive); false, with mode untouched, for any other word.
	bool colorModeFromName(const qstr& name, ColorMode& mode);
}
