#pragma once
// Cost that must grow in proportion to the work: a batch run twice over a growing structure
// takes about as long the second time when each step is constant, about three times as long
// when each step visits everything made so far; taking down eight times as much takes eight
// times as long, not sixty-four; sorting four times as much takes about five times as long,
// not sixteen. Each size is measured several times and its best time counts: a busy moment
// of the machine slows one run, not all of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <limits>

namespace kelmtest
{
	// How many times each size is measured.
	constexpr int growthRuns = 5;

	// The CPU time run took, so that other programs on the machine do not count.
	inline double cpuSeconds(const std::function<void()>& run)
	{
		std::clock_t start = std::clock();
		run();
		return (double)(std::clock() - start) / CLOCKS_PER_SEC;
	}

	// The least of growthRuns measurements, each the CPU time of one run.
	inline double bestCpuSeconds(const std::function<double()>& measure)
	{
		double best = measure();
		for (int run = 1; run < growthRuns; ++run)
		{
			best = std::min(best, measure());
		}
		return best;
	}

	// Starts a fresh structure with start (untimed), then runs addBatch twice on it; fails when
	// the second batch took more than twice the CPU time of the first, each at its best. The
	// structure left is that of the last run: start, then two batches.
	inline void expectLinearGrowth(const std::function<void()>& start, const std::function<void()>& addBatch)
	{
		double first = std::numeric_limits<double>::infinity();
		double second = std::numeric_limits<double>::infinity();
		for (int run = 0; run < growthRuns; ++run)
		{
			start();
			double took[2] = { cpuSeconds(addBatch), cpuSeconds(addBatch) };
			first = std::min(first, took[0]);
			second = std::min(second, took[1]);
		}
		// The small constant keeps a batch of a few milliseconds from failing on noise.
		EXPECT_LT(second, 2.0 * first + 0.05) << "first batch " << first << " s, second " << second << " s";
	}

	// Makes a structure of count elements and one of eight times as many (untimed), takes each
	// down with what make returned, and fails when the larger took more than sixteen times the
	// CPU time of the smaller, each at its best: eight times when each step is constant,
	// sixty-four when each step visits all that is left.
	inline void expectLinearTeardown(int count, const std::function<std::function<void()>(int)>& make)
	{
		double seconds[2] = { 0.0, 0.0 };
		for (int i = 0; i < 2; ++i)
		{
			seconds[i] = bestCpuSeconds([&] { return cpuSeconds(make(i == 0 ? count : 8 * count)); });
		}
		EXPECT_LT(seconds[1], 16.0 * seconds[0] + 0.02) << count << " elements " << seconds[0] << " s, " << 8 * count << " elements " << seconds[1] << " s";
	}

	// Runs run(count) and run(4 * count), each at its best, and fails when the larger took more
	// than eight times the CPU time of the smaller: about five times when the work grows as
	// n log n, sixteen when it grows as the square.
	inline void expectNearLinearGrowth(int count, const std::function<void(int)>& run)
	{
		double seconds[2] = { 0.0, 0.0 };
		for (int i = 0; i < 2; ++i)
		{
			int n = (i == 0 ? count : 4 * count);
			seconds[i] = bestCpuSeconds([&] { return cpuSeconds([&] { run(n); }); });
		}
		EXPECT_LT(seconds[1], 8.0 * seconds[0] + 0.02) << count << " elements " << seconds[0] << " s, " << 4 * count << " elements " << seconds[1] << " s";
	}
}
