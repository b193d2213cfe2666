#pragma once
// Cost that must grow in proportion to the work: a batch run twice over a growing structure
// takes about as long the second time when each step is constant, about three times as long
// when each step visits everything made so far; taking down eight times as much takes eight
// times as long, not sixty-four; sorting four times as much takes about five times as long,
// not sixteen. The sizes are measured together, run after run, until a run shows the growth
// in proportion or growthRuns have: then each size's best time counts, since a busy moment of
// the machine slows one run, not all of them. Only a check about to fail takes every run.

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <limits>
#include <utility>

namespace kelmtest
{
	// The most runs of the sizes a check takes.
	constexpr int growthRuns = 5;

	// The CPU time run took, so that other programs on the machine do not count.
	inline double cpuSeconds(const std::function<void()>& run)
	{
		std::clock_t start = std::clock();
		run();
		return (double)(std::clock() - start) / CLOCKS_PER_SEC;
	}

	// Runs measure (the CPU times of the two sizes of one run) until the best times so far pass
	// (the second within factor times the first, plus slack) or growthRuns ran; the best times.
	inline std::pair<double, double> bestOfRuns(const std::function<std::pair<double, double>()>& measure,
		double factor, double slack)
	{
		std::pair<double, double> best(std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());
		for (int run = 0; run < growthRuns; ++run)
		{
			const std::pair<double, double> took = measure();
			best.first = std::min(best.first, took.first);
			best.second = std::min(best.second, took.second);
			if (best.second < factor * best.first + slack)
			{
				break;
			}
		}
		return best;
	}

	// Starts a fresh structure with start (untimed), then runs addBatch twice on it; fails when
	// the second batch took more than twice the CPU time of the first, each at its best. The
	// structure left is that of the last run: start, then two batches.
	inline void expectLinearGrowth(const std::function<void()>& start, const std::function<void()>& addBatch)
	{
		// The slack keeps a batch of a few milliseconds from failing on noise.
		const std::pair<double, double> best = bestOfRuns([&] {
			start();
			const double first = cpuSeconds(addBatch);
			return std::make_pair(first, cpuSeconds(addBatch));
		}, 2.0, 0.05);
		EXPECT_LT(best.second, 2.0 * best.first + 0.05) << "first batch " << best.first << " s, second " << best.second << " s";
	}

	// Makes a structure of count elements and one of eight times as many (untimed), takes each
	// down with what make returned, and fails when the larger took more than sixteen times the
	// CPU time of the smaller, each at its best: eight times when each step is constant,
	// sixty-four when each step visits all that is left.
	inline void expectLinearTeardown(int count, const std::function<std::function<void()>(int)>& make)
	{
		const std::pair<double, double> best = bestOfRuns([&] {
			const double small = cpuSeconds(make(count));
			return std::make_pair(small, cpuSeconds(make(8 * count)));
		}, 16.0, 0.02);
		EXPECT_LT(best.second, 16.0 * best.first + 0.02) << count << " elements " << best.first << " s, " << 8 * count << " elements " << best.second << " s";
	}

	// Runs run(count) and run(4 * count), each at its best, and fails when the larger took more
	// than eight times the CPU time of the smaller: about five times when the work grows as
	// n log n, sixteen when it grows as the square.
	inline void expectNearLinearGrowth(int count, const std::function<void(int)>& run)
	{
		const std::pair<double, double> best = bestOfRuns([&] {
			const double small = cpuSeconds([&] { run(count); });
			return std::make_pair(small, cpuSeconds([&] { run(4 * count); }));
		}, 8.0, 0.02);
		EXPECT_LT(best.second, 8.0 * best.first + 0.02) << count << " elements " << best.first << " s, " << 4 * count << " elements " << best.second << " s";
	}
}
