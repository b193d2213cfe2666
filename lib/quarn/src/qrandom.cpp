#include "quarn/qrandom.h"

#include <atomic>
#include <cstdint>

namespace quarn
{
	// The classic linear congruential step, so a seed gives the same sequence everywhere.
	static std::atomic<uint32_t> state(1);

	int qrand()
	{
		uint32_t current = state.load(std::memory_order_relaxed);
		uint32_t next;
		do
		{
			next = current * 214013u + 2531011u;
		} while (!state.compare_exchange_weak(current, next, std::memory_order_relaxed));
		return (int)((next >> 16) & 0x7FFF);
	}

	void qsrand(unsigned int seed)
	{
		state.store(seed, std::memory_order_relaxed);
	}
}
