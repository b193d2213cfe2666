#pragma once
// How a texel combines with the vertex colour; always set together with a factor
// (GUI words "default", "multiply", "lerp", "alpha_map").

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
}
