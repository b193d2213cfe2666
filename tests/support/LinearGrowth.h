#pragma once
// Cost that must grow in proportion to the work: a batch run twice over a growing structure
// takes about as long the second time when each step is constant, about three times as long
// when each step visits everything made so far.

#include <gtest/gtest.h>

#include <ctime>
#include <functional>

namespace kelmtest
{
	// Runs addBatch twice and fails when the second run took more than twice the CPU time of
	// the first (CPU time, so that other programs on the machine do not count).
	inline void expectLinearGrowth(const std::function<void()>& addBatch)
	{
		std::clock_t start = std::clock();
		addBatch();
		double first = (double)(std::clock() - start) / CLOCKS_PER_SEC;
		start = std::clock();
		addBatch();
		double second = (double)(std::clock() - start) / CLOCKS_PER_SEC;
		// The small constant keeps a batch of a few milliseconds from failing on noise.
		EXPECT_LT(second, 2.0 * first + 0.05) << "first batch " << first << " s, second " << second << " s";
	}
}
