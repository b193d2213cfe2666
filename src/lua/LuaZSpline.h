#pragma once
// The zspline value type of scripts: a full userdata owning a cardinal spline through 2D
// points, sampled by a parameter from 0 to 1 along its length.

namespace lua_zspline
{
	// The name of the type's registry metatable.
	extern const char* const typeName;
}
