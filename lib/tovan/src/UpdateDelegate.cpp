/*
 * Default update handler: logs a debug note, ignores the time and returns false.
 */
#include "tovan/UpdateDelegate.h"

#include <quarn/qlog.h>

#include "tovan/tovanMain.h"

namespace tovan
{
	bool UpdateDelegate::onUpdate(float)
	{
		qlog::debug(logTag, "Event onUpdate() was not implemented.");
		return false;
	}
}
