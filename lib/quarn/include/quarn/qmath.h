#pragma once
// Rounding of floats to whole numbers. Values outside the int range are not rounded meaningfully.

namespace quarn
{
	// The largest whole number not above x.
	float qfloor(float x);
	// The smallest whole number not below x.
	int qceil(float x);
	// x rounded to the nearest whole number, halves upwards (2.5 gives 3, -2.5 gives -2).
	int qround(float x);
}
