/*
 * Default handlers for system and window events. Each one only logs at debug level that the event
 * was not handled.
 */
#include "tovan/SystemDelegate.h"

#include <quarn/qlog.h>

#include "tovan/tovanMain.h"

namespace tovan
{
	// Unlike the other defaults, this one gives an answer: true, whatever the argument.
	bool SystemDelegate::onQuit(bool)
	{
		qlog::debug(logTag, "Event onQuit() was not implemented.");
		return true;
	}

	void SystemDelegate::onWindowSizeChanged(int, int, bool)
	{
		qlog::debug(logTag, "Event onWindowSizeChanged() was not implemented.");
	}

	void SystemDelegate::onWindowFocusChanged(bool)
	{
		qlog::debug(logTag, "Event onWindowFocusChanged() was not implemented.");
	}

	void SystemDelegate::onInputModeChanged(Window::InputMode)
	{
		qlog::debug(logTag, "Event onInputModeChanged() was not implemented.");
	}

	void SystemDelegate::onVirtualKeyboardChanged(bool, float)
	{
		qlog::debug(logTag, "Event onVirtualKeyboardChanged() was not implemented.");
	}

	void SystemDelegate::onLowMemoryWarning()
	{
		qlog::debug(logTag, "Event onLowMemoryWarning() was not implemented.");
	}
}
