#pragma once
// Reading the process environment.

#include "quarn/qstr.h"

namespace quarn
{
	// The variable's value as UTF-8; "" when it is not set.
	qstr getEnvironmentVariable(const qstr& name);
}
