#pragma once
// A window with no platform behind it: of a size the test sets, presenting nothing, its cursor
// wherever the test places it. Tests, fuzzers and benchmarks that need the framework's window
// without a screen take this one.

#include <tovan/Window.h>
#include <vekta/Vector2.h>

namespace kelmtest
{
	class PlainWindow : public tovan::Window
	{
	public:
		int width = 800;
		int height = 600;

		int getWidth() override { return this->width; }
		int getHeight() override { return this->height; }
		void* getNativeHandle() override { return nullptr; }
		void presentFrame() override { }
		void pointAt(float x, float y) { this->cursorPosition.set(x, y); }
		void pointAt(const vekta::Vector2& point) { this->cursorPosition = point; }
		void setRunning(bool value) { this->running = value; }
	};
}
