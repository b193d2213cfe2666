#pragma once

#include <quarn/qarray.h>

#include "tovanui/tovanuiMain.h"

namespace tovanui
{
	// The creation functions of the widget classes, in the order the library start registers
	// them (each under the class name a temporary instance reports). Supplied by the widgets.
	qarray<ObjectFactory> getWidgetFactories();
}
