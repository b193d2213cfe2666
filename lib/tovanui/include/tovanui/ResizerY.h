#pragma once

#include "tovanui/QuantityAnimator.h"

namespace tovanui
{
	namespace Animators
	{
		// Changes its parent object's height; the parent's anchored children follow and the parent is told "Resized".
		struct ResizerYQuantity : ObjectFloat<&Object::getHeight, &Object::setHeight>
		{
			static constexpr const char* className = "ResizerY";
		};
		typedef QuantityAnimator<ResizerYQuantity> ResizerY;
	}
}
