#pragma once
// The X server answers in its own time: a window takes its new size, place or events some
// moments after it was asked. A test pumps and waits for what it expects, instead of sleeping
// a fixed time that is too short on a busy machine and too long elsewhere.

#include <functional>
#include <string>

#include <kelmwin/MessagePump.h>
#include <kelmwin/Window.h>

#include "WaitFor.h"

namespace kelmtest
{
	// One turn of waiting: the window layer's pump by default; a test that runs frames runs one.
	using PumpStep = std::function<void()>;

	inline void pumpMessages() { kelmwin::pump(); }

	// Takes a step before each look at the condition, within the bound of every wait.
	inline ::testing::AssertionResult pumpUntil(const std::function<bool()>& condition, const PumpStep& step = pumpMessages,
		const std::string& what = "the window to show what the test asked of it")
	{
		return waitFor(what, [&] {
			step();
			return condition();
		});
	}

	// Until the window has that size on the screen.
	inline ::testing::AssertionResult pumpUntilSurface(const kelmwin::Window& window, int width, int height,
		const PumpStep& step = pumpMessages)
	{
		return pumpUntil([&] { return window.surfaceWidth() == width && window.surfaceHeight() == height; }, step,
			"a surface of " + std::to_string(width) + "x" + std::to_string(height));
	}
}
