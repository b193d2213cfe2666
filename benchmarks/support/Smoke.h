#pragma once
// The test command runs every benchmark once, briefly, so that none stops building or
// running unnoticed. It sets KELM_BENCH_SMOKE; a benchmark's own minimum time or fixed
// iteration count then shrinks to one short pass. Figures from such a run mean nothing.

#include <cstdint>
#include <cstdlib>

namespace benchsupport
{
	inline bool smokeRun()
	{
		static const bool smoke = (std::getenv("KELM_BENCH_SMOKE") != nullptr);
		return smoke;
	}

	// Seconds for MinTime().
	inline double minTime(double seconds)
	{
		return (smokeRun() ? 0.001 : seconds);
	}

	// A count for Iterations().
	inline int64_t iterations(int64_t count)
	{
		return (smokeRun() ? 1 : count);
	}
}
