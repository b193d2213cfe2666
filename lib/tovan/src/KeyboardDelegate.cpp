/*
 * Each of KeyboardDelegate's three handlers ignores its argument and only logs, at debug level,
 * that the event was not implemented.
 */
#include "tovan/KeyboardDelegate.h"

#include <quarn/qlog.h>

#include "tovan/tovanMain.h"

namespace tovan
{
	void KeyboardDelegate::onKeyDown(Key)
	{
		qlog::debug(logTag, "Event onKeyDown() was not implemented.");
	}

	void KeyboardDelegate::onKeyUp(Key)
	{
		qlog::debug(logTag, "Event onKeyUp() was not implemented.");
	}

	void KeyboardDelegate::onChar(unsigned int)
	{
		qlog::debug(logTag, "Event onChar() was not implemented.");
	}
}
