#pragma once

#include "tovan/InputTypes.h"

namespace tovan
{
	// Receives the window's key and character events. Each default writes a debug line and does nothing.
	class KeyboardDelegate
	{
	public:
		virtual ~KeyboardDelegate() = default;

		virtual void onKeyDown(Key keyCode);
		virtual void onKeyUp(Key keyCode);
		// A typed character, as a Unicode code point.
		virtual void onChar(unsigned int charCode);
	};
}
