#pragma once

#include "tovanui/QuantityAnimator.h"

namespace tovanui
{
	namespace Animators
	{
		// Changes the red channel of its parent object's colour (0 to 255); an unchanged channel is not written again.
		struct RedChangerQuantity : ColorChannel<&tovan::Color::r>
		{
			static constexpr const char* className = "RedChanger";
		};
		typedef QuantityAnimator<RedChangerQuantity> RedChanger;
	}
}
