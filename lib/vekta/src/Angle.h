#pragma once

namespace vekta
{
	// Degrees to radians; always applied in double precision.
	constexpr double DEG_TO_RAD = 0.017453292519943295;
}
