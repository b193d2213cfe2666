/*
 * Default touch handler: logs a debug note and ignores the touch points.
 */
#include "tovan/TouchDelegate.h"

#include <quarn/qlog.h>

#include "tovan/tovanMain.h"

namespace tovan
{
	void TouchDelegate::onTouch(const qarray<vekta::Vector2>&)
	{
		qlog::debug(logTag, "Event onTouch() was not implemented.");
	}
}
