/*
 * Default mouse event handlers. Each one only logs at debug level that the event was not handled,
 * so a delegate overrides just the events it needs and ignores the rest.
 */
#include "tovan/MouseDelegate.h"

#include <quarn/qlog.h>

#include "tovan/tovanMain.h"

namespace tovan
{
	void MouseDelegate::onMouseDown(MouseButton)
	{
		qlog::debug(logTag, "Event onMouseDown() was not implemented.");
	}

	void MouseDelegate::onMouseUp(MouseButton)
	{
		qlog::debug(logTag, "Event onMouseUp() was not implemented.");
	}

	void MouseDelegate::onMouseCancel(MouseButton)
	{
		qlog::debug(logTag, "Event onMouseCancel() was not implemented.");
	}

	void MouseDelegate::onMouseMove()
	{
		qlog::debug(logTag, "Event onMouseMove() was not implemented.");
	}

	void MouseDelegate::onMouseScroll(float, float)
	{
		qlog::debug(logTag, "Event onMouseScroll() was not implemented.");
	}
}
