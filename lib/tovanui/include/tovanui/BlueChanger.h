#pragma once

#include "tovanui/QuantityAnimator.h"

namespace tovanui
{
	namespace Animators
	{
		// Changes the blue channel of its parent object's colour (0 to 255); an unchanged channel is not written again.
		struct BlueChangerQuantity : ColorChannel<&tovan::Color::b>
		{
			static constexpr const char* className = "BlueChanger";
		};
		typedef QuantityAnimator<BlueChangerQuantity> BlueChanger;
	}
}
