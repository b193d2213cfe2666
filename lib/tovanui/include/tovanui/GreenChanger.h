#pragma once

#include "tovanui/QuantityAnimator.h"

namespace tovanui
{
	namespace Animators
	{
		// Changes the green channel of its parent object's colour (0 to 255); an unchanged channel is not written again.
		struct GreenChangerQuantity : ColorChannel<&tovan::Color::g>
		{
			static constexpr const char* className = "GreenChanger";
		};
		typedef QuantityAnimator<GreenChangerQuantity> GreenChanger;
	}
}
