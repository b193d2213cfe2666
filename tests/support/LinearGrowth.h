#pragma once
// Cost that must grow in proportion to the work: a batch run twice over a growing structure
// takes about as long the second time when each step is constant, about three times as long
// when each step visits everything made so far; taking down eight times as much takes eight
// times as long, not sixty-four; sorting four times as much takes about five times as long,
// not sixteen. The sizes are measured together, run after run, until the runs so far show
// the growth in proportion or growthRuns have: each size's best time counts, since a busy
// moment of the machine slows one run, not all of them. Only a check about to fail takes
// every run. A slow run of the smaller size is what hides a growth (the program's first, its
// code, caches and memory cold, or a busy moment): it runs once more, first, so that no single
// run of it decides.

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <limits>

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

	// The best times of the two sizes, and whether the larger's is within factor times the
	// smaller's, plus slack.
	struct Growth
	{
		double small = std::numeric_limits<double>::infinity();
		double large = std::numeric_limits<double>::infinity();
		bool inProportion = false;
	};

	// Runs small, then small and large in turn (each returns the CPU time it took) until the
	// best times pass or growthRuns ran.
	inline Growth measureGrowth(const std::function<double()>& small, const std::function<double()>& large, double factor,
		double slack)
	{
		Growth best;
		best.small = small();
		for (int run = 0; run < growthRuns && !best.inProportion; ++run)
		{
			best.small = std::min(best.small, small());
			best.large = std::min(best.large, large());
			best.inProportion = best.large < factor * best.small + slack;
		}
		return best;
	}

	// Starts a fresh structure with start (untimed), then runs addBatch twice on it; fails when
	// the second batch took more than twice the CPU time of the first, each at its best. The
	// structure left is that of the last run: start, then two batches.
	inline void expectLinearGrowth(const std::function<void()>& start, const std::function<void()>& addBatch)
	{
		// The slack keeps a batch of a few milliseconds from failing on noise.
		const Growth growth = measureGrowth([&] {
			start();
			return cpuSeconds(addBatch);
		}, [&] { return cpuSeconds(addBatch); }, 2.0, 0.05);
		EXPECT_TRUE(growth.inProportion) << "first batch " << growth.small << " s, second " << growth.large << " s";
	}

	// Makes a structure of count elements and one of eight times as many (untimed), takes each
	// down with what make returned, and fails when the larger took more than sixteen times the
	// CPU time of the smaller, each at its best: eight times when each step is constant,
	// sixty-four when each step visits all that is left.
	inline void expectLinearTeardown(int count, const std::function<std::function<void()>(int)>& make)
	{
		const Growth growth = measureGrowth([&] { return cpuSeconds(make(count)); },
			[&] { return cpuSeconds(make(8 * count)); }, 16.0, 0.02);
		EXPECT_TRUE(growth.inProportion) << count << " elements " << growth.small << " s, " << 8 * count << " elements "
			<< growth.large << " s";
	}

	// Runs run(count) and run(4 * count), each at its best, and fails when the larger took more
	// than eight times the CPU time of the smaller: about five times when the work grows as
	// n log n, sixteen when it grows as the square.
	inline void expectNearLinearGrowth(int count, const std::function<void(int)>& run)
	{
		const Growth growth = measureGrowth([&] { return cpuSeconds([&] { run(count); }); },
			[&] { return cpuSeconds([&] { run(4 * count); }); }, 8.0, 0.02);
		EXPECT_TRUE(growth.inProportion) << count << " elements " << growth.small << " s, " << 4 * count << " elements "
			<< growth.large << " s";
	}
}
