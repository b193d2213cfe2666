#pragma once
// How drawn pixels combine with the target (GUI words "default", "alpha", "add",
// "subtract", "overwrite").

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
}
