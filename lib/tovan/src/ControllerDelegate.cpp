/*
 * Default controller handlers that only log a debug line about the unhandled event, so a subclass
 * overrides just the events it needs.
 */
#include "tovan/ControllerDelegate.h"

#include <quarn/qlog.h>

#include "tovan/tovanMain.h"

namespace tovan
{
	void ControllerDelegate::onButtonDown(int)
	{
		qlog::debug(logTag, "Event onButtonDown() was not implemented.");
	}

	void ControllerDelegate::onButtonUp(int)
	{
		qlog::debug(logTag, "Event onButtonUp() was not implemented.");
	}

	void ControllerDelegate::onControllerAxisChange(int, float)
	{
		qlog::debug(logTag, "Event onControllerAxisChange() was not implemented.");
	}
}
