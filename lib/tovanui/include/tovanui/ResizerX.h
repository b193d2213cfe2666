#pragma once

#include "tovanui/QuantityAnimator.h"

namespace tovanui
{
	namespace Animators
	{
		// Changes its parent object's width; the parent's anchored children follow and the parent is told "Resized".
		struct ResizerXQuantity : ObjectFloat<&Object::getWidth, &Object::setWidth>
		{
			static constexpr const char* className = "ResizerX";
		};
		typedef QuantityAnimator<ResizerXQuantity> ResizerX;
	}
}
