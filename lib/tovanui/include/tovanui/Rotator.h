#pragma once

#include "tovanui/QuantityAnimator.h"

namespace tovanui
{
	namespace Animators
	{
		// Turns its parent object; the value is its angle in degrees.
		struct RotatorQuantity : ObjectFloat<&Object::getAngle, &Object::setAngle>
		{
			static constexpr const char* className = "Rotator";
		};
		typedef QuantityAnimator<RotatorQuantity> Rotator;
	}
}
