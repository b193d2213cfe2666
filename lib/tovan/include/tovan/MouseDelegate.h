#pragma once

#include "tovan/InputTypes.h"

namespace tovan
{
	// Receives the window's mouse events. Each default writes a debug line and does nothing.
	class MouseDelegate
	{
	public:
		virtual ~MouseDelegate() = default;

		virtual void onMouseDown(MouseButton button);
		virtual void onMouseUp(MouseButton button);
		// The press was taken over by something else (a second touch): forget it.
		virtual void onMouseCancel(MouseButton button);
		// The position is the window's cursor position.
		virtual void onMouseMove();
		virtual void onMouseScroll(float x, float y);
	};
}
