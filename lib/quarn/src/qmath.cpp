#include "quarn/qmath.h"

#include <climits>

namespace quarn
{
	// Truncation towards zero as the processor's conversion to a 32-bit int does it;
	// out-of-range values saturate instead of being undefined.
	static int truncated(double x)
	{
		if (!(x > (double)INT_MIN - 1.0))
		{
			return (x != x ? 0 : INT_MIN);
		}
		if (!(x < (double)INT_MAX + 1.0))
		{
			return INT_MAX;
		}
		return (int)x;
	}

	static int floorOf(double x)
	{
		int t = truncated(x);
		if (x > 0 || x == (double)t)
		{
			return t;
		}
		return truncated(x - 1.0);
	}

	float qfloor(float x)
	{
		return (float)floorOf(x);
	}

	int qceil(float x)
	{
		int t = truncated(x);
		if (x < 0 || (double)x == (double)t)
		{
			return t;
		}
		return truncated((double)x + 1.0);
	}

	int qround(float x)
	{
		return floorOf((double)x + 0.5);
	}
}
