#include "tovan/Timer.h"

#include <chrono>

namespace tovan
{
	static int64_t clockNow()
	{
		return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
	}

	Timer::Timer() : lastStep(0.0f), previousTime(0.0), frequency(0), resolution(0.0f), performanceTimer(false), start(0), startTicks(0)
	{
		// steady_clock is always there, so the tick-count fallback is never needed.
		this->frequency = 1000000000LL;
		this->resolution = (float)(1.0 / (double)this->frequency);
		this->performanceTimer = true;
		this->start = clockNow();
	}

	double Timer::diff() const
	{
		// Whole counts stay in 64 bits; the division by the frequency is exact enough in
		// double precision for centuries of running.
		return (double)(clockNow() - this->start) * 1000.0 / (double)this->frequency;
	}
}
