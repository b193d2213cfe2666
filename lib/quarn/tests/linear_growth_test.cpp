// The growth check that the tests of several libraries share, over made-up times.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "LinearGrowth.h"

namespace
{
	// Gives the times in turn, then the last for good.
	std::function<double()> timesInTurn(const std::vector<double>& times)
	{
		return [times, next = size_t(0)]() mutable { return times[std::min(next++, times.size() - 1)]; };
	}
}

// Each size gives its times in turn. A slow run of the smaller size passed a growth when it
// came first: the program's first, cold, or a busy moment.
TEST(LinearGrowth, OneSlowRunOfTheSmallerSizeHidesNoGrowth)
{
	const struct
	{
		const char* name;
		std::vector<double> small;
		std::vector<double> large;
		bool inProportion;
	} cases[] = {
		// Three times as long, as when each step visits all made so far.
		{ "growing, the first small run slow", { 0.5, 0.1 }, { 0.3 }, false },
		{ "growing, the second small run slow", { 0.1, 0.5, 0.1 }, { 0.3 }, false },
		{ "growing, with noise", { 0.12, 0.1, 0.11, 0.13, 0.1, 0.12 }, { 0.3, 0.34, 0.31, 0.45, 0.3 }, false },
		{ "in proportion, the first small run slow", { 0.5, 0.1 }, { 0.1 }, true },
		// The machine busy over the larger size: a later run shows the truth.
		{ "in proportion, busy at times", { 0.3, 0.1, 0.12 }, { 0.4, 0.11 }, true },
		{ "in proportion, busy over every larger size but the last", { 0.1 }, { 0.3, 0.3, 0.3, 0.3, 0.11 }, true },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		const kelmtest::Growth growth = kelmtest::measureGrowth(timesInTurn(c.small), timesInTurn(c.large), 2.0, 0.05);
		EXPECT_EQ(growth.inProportion, c.inProportion) << growth.small << " s, " << growth.large << " s";
	}
}
