#pragma once
// One draw of the process-wide generator scaled into [0, 1).

#include <quarn/qrandom.h>

namespace tovanparticle
{
	inline float randomUnit()
	{
		return (float)quarn::qrand() * 3.0517578e-05f;
	}
}
