#pragma once

#include <utility>

#include <quarn/qarray.h>
#include <quarn/qstr.h>

#include "tovanui/tovanuiMain.h"

namespace tovanui
{
	// The animator types the library start registers, by name, in registration order.
	qarray<std::pair<qstr, AnimatorFactory>> getAnimatorFactories();
}
