#pragma once

#include "tovanui/QuantityAnimator.h"

namespace tovanui
{
	namespace Animators
	{
		// Changes the alpha channel of its parent object's colour (0 to 255); an unchanged channel is not written again.
		struct AlphaChangerQuantity : ColorChannel<&tovan::Color::a>
		{
			static constexpr const char* className = "AlphaChanger";
		};
		typedef QuantityAnimator<AlphaChangerQuantity> AlphaChanger;
	}
}
