#pragma once
// The high-resolution timer behind the window's frame timing.

#include <cstdint>

namespace tovan
{
	class Timer
	{
	public:
		// Last frame step in seconds, written by the window.
		float lastStep;
		// Previous reading of diff in milliseconds, written by the window. Kept in double
		// precision so that frame steps stay exact however long the program runs.
		double previousTime;
		// Counts per second of the clock.
		int64_t frequency;
		// Seconds per count.
		float resolution;
		// The monotonic clock is in use (always, on this platform).
		bool performanceTimer;
		// Clock value at construction.
		int64_t start;
		// Kept for the layout of the record; the monotonic clock never needs the tick fallback.
		uint32_t startTicks;

		// Starts the timer.
		Timer();

		// Milliseconds since construction, in double precision.
		double diff() const;
	};
}
