#pragma once

#include "tovan/Window.h"

namespace tovan
{
	// Receives the window's system events. Each default writes a debug line and does nothing.
	class SystemDelegate
	{
	public:
		virtual ~SystemDelegate() = default;

		// The user asks to close the window; true lets it close (the default).
		virtual bool onQuit(bool canCancel);
		virtual void onWindowSizeChanged(int width, int height, bool fullscreen);
		virtual void onWindowFocusChanged(bool focused);
		virtual void onInputModeChanged(Window::InputMode inputMode);
		virtual void onVirtualKeyboardChanged(bool visible, float heightRatio);
		virtual void onLowMemoryWarning();
	};
}
