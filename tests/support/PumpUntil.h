#pragma once
// The X server answers in its own time: a window takes its new size, place or events some
// moments after it was asked. A test pumps and waits for what it expects, up to a bound, instead
// of sleeping a fixed time that is too short on a busy machine and too long elsewhere.

#include <functional>

#include <kelmwin/Clock.h>
#include <kelmwin/MessagePump.h>
#include <kelmwin/Window.h>

namespace kelmtest
{
	// One turn of waiting: the window layer's pump by default; a test that runs frames runs one.
	using PumpStep = std::function<void()>;

	inline void pumpMessages() { kelmwin::pump(); }

	// Takes a step and sleeps 10 ms until the condition holds, for at most about two seconds.
	// Whether it holds at the end.
	inline bool pumpUntil(const std::function<bool()>& condition, const PumpStep& step = pumpMessages)
	{
		for (int i = 0; i < 200; ++i)
		{
			step();
			if (condition())
			{
				return true;
			}
			kelmwin::sleepMilliseconds(10);
		}
		return condition();
	}

	// Until the window has that size on the screen.
	inline bool pumpUntilSurface(const kelmwin::Window& window, int width, int height, const PumpStep& step = pumpMessages)
	{
		return pumpUntil([&] { return window.surfaceWidth() == width && window.surfaceHeight() == height; }, step);
	}
}
