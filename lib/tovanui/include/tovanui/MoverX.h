#pragma once

#include "tovanui/QuantityAnimator.h"

namespace tovanui
{
	namespace Animators
	{
		// Moves its parent object along x.
		struct MoverXQuantity : ObjectFloat<&Object::getX, &Object::setX>
		{
			static constexpr const char* className = "MoverX";
		};
		typedef QuantityAnimator<MoverXQuantity> MoverX;
	}
}
