#pragma once
// What a test waits for comes in its own time: another thread's work, a child process, an X
// server, a window or the player's log. Every wait polls its condition with one period up to
// one bound, generous, since two cores running four tests with an X server each (sanitized at
// that) are many times slower than an idle machine while nothing is wrong; a wait ends as soon
// as its condition holds, so the bound costs nothing when all is well. Only a check that
// something never happens looks for a short time.

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace kelmtest
{
	// The bound of every wait for what must happen.
	constexpr double mustHappenSeconds = 60.0;
	// How long a check that something never happens looks.
	constexpr double neverHappensSeconds = 0.5;
	constexpr int pollMilliseconds = 10;

	// The looks every wait of the program took so far: a count that shows a wait ended in its
	// time without timing it (see mostLooksOfAWait).
	inline std::atomic<long>& looksTaken()
	{
		static std::atomic<long> count{ 0 };
		return count;
	}

	// The most looks a wait of the seconds can take: looks come no faster than the period
	// however busy the machine, and one more comes once the time ran out.
	constexpr long mostLooksOfAWait(double seconds)
	{
		return (long)(seconds * 1000 / pollMilliseconds) + 1;
	}

	// Asks the condition until it holds or the seconds pass (at least once, and once after the
	// time ran out: a look that began in time counts). When it never held, the failure says what
	// was awaited ("the window at 400x300") and for how long.
	inline ::testing::AssertionResult waitFor(const std::string& what, const std::function<bool()>& condition,
		double seconds = mustHappenSeconds)
	{
		auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
		while (true)
		{
			bool late = (std::chrono::steady_clock::now() >= end);
			++looksTaken();
			if (condition())
			{
				return ::testing::AssertionSuccess();
			}
			if (late)
			{
				return ::testing::AssertionFailure() << "waited " << seconds << " s for " << what;
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(pollMilliseconds));
		}
	}
}
