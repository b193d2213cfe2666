#pragma once

#include "tovanui/QuantityAnimator.h"

namespace tovanui
{
	namespace Animators
	{
		// Moves its parent object along y.
		struct MoverYQuantity : ObjectFloat<&Object::getY, &Object::setY>
		{
			static constexpr const char* className = "MoverY";
		};
		typedef QuantityAnimator<MoverYQuantity> MoverY;
	}
}
