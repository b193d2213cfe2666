#pragma once

#include "tovanui/QuantityAnimator.h"

namespace tovanui
{
	namespace Animators
	{
		// Scales its parent object along x.
		struct ScalerXQuantity : ScaleAxis<&vekta::Vector2::x>
		{
			static constexpr const char* className = "ScalerX";
		};
		typedef QuantityAnimator<ScalerXQuantity> ScalerX;
	}
}
