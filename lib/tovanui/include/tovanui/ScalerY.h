#pragma once

#include "tovanui/QuantityAnimator.h"

namespace tovanui
{
	namespace Animators
	{
		// Scales its parent object along y.
		struct ScalerYQuantity : ScaleAxis<&vekta::Vector2::y>
		{
			static constexpr const char* className = "ScalerY";
		};
		typedef QuantityAnimator<ScalerYQuantity> ScalerY;
	}
}
