// The pixel budget every decoder checks before it takes pixel memory.

#include "tovan/Image.h"

#include <atomic>

#include <quarn/qlog.h>

namespace tovan
{
	namespace
	{
		// Decoder threads read it while the main thread may set it.
		std::atomic<long long> maxPixels(Image::DEFAULT_MAX_PIXELS);
	}

	long long Image::getMaxPixels()
	{
		return maxPixels.load(std::memory_order_relaxed);
	}

	void Image::setMaxPixels(long long value)
	{
		maxPixels.store(value > 0 ? value : DEFAULT_MAX_PIXELS, std::memory_order_relaxed);
	}

	bool Image::_fitsPixelBudget(long long width, long long height, const char* kind)
	{
		const long long budget = getMaxPixels();
		// Compared by division, so no product of header values can overflow.
		if (width > 0 && height > budget / width)
		{
			qlog::errorf("tovan", "%s image of %lld x %lld pixels exceeds the budget of %lld pixels!", kind, width, height, budget);
			return false;
		}
		return true;
	}
}
