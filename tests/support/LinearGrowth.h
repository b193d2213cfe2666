#pragma once
// Cost that must grow in proportion to the work: a batch run twice over a growing structure
// takes about as long the second time when each step is constant, about three times as long
// when each step visits everything made so far; taking down eight times as much takes eight
// times as long, not sixty-four; sorting four times as much takes about five times as long,
// not sixteen.

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <functional>

namespace kelmtest
{
	// The CPU time run took, so that other programs on the machine do not count.
	inline double cpuSeconds(const std::function<void()>& run)
	{
		std::clock_t start = std::clock();
		run();
		return (double)(std::clock() - start) / CLOCKS_PER_SEC;
	}

	// Runs addBatch twice and fails when the second run took more than twice the CPU time of
	// the first.
	inline void expectLinearGrowth(const std::function<void()>& addBatch)
	{
		double first = cpuSeconds(addBatch);
		double second = cpuSeconds(addBatch);
		// The small constant keeps a batch of a few milliseconds from failing on noise.
		EXPECT_LT(second, 2.0 * first + 0.05) << "first batch " << first << " s, second " << second << " s";
	}

	// Makes a structure of count elements and one of eight times as many (untimed), takes each
	// down with what make returned, and fails when the larger took more than sixteen times the
	// CPU time of the smaller: eight times when each step is constant, sixty-four when each
	// step visits all that is left.
	inline void expectLinearTeardown(int count, const std::function<std::function<void()>(int)>& make)
	{
		double seconds[2] = { 0.0, 0.0 };
		for (int i = 0; i < 2; ++i)
		{
			std::function<void()> takeDown = make(i == 0 ? count : 8 * count);
			seconds[i] = cpuSeconds(takeDown);
		}
		EXPECT_LT(seconds[1], 16.0 * seconds[0] + 0.02) << count << " elements " << seconds[0] << " s, " << 8 * count << " elements " << seconds[1] << " s";
	}

	// Runs run(count) and run(4 * count), each best of three, and fails when the larger took
	// more than eight times the CPU time of the smaller: about five times when the work grows
	// as n log n, sixteen when it grows as the square.
	inline void expectNearLinearGrowth(int count, const std::function<void(int)>& run)
	{
		double seconds[2] = { 0.0, 0.0 };
		for (int i = 0; i < 2; ++i)
		{
			int n = (i == 0 ? count : 4 * count);
			for (int attempt = 0; attempt < 3; ++attempt)
			{
				double took = cpuSeconds([&] { run(n); });
				seconds[i] = (attempt == 0 ? took : std::min(seconds[i], took));
			}
		}
		EXPECT_LT(seconds[1], 8.0 * seconds[0] + 0.02) << count << " elements " << seconds[0] << " s, " << 4 * count << " elements " << seconds[1] << " s";
	}
}
