#pragma once
// The zspline value type of scripts: a full userdata owning a cardinal spline through 2D
// points, sampled by a parameter from 0 to 1 along its length.

#include "lua/LuaArgumentCheck.h"

namespace lua_zspline
{
	extern const LuaInterface::UserdataType type;
}
