#pragma once
// A person at an X server: the pointer and the keys through XTest (the server's own input, as
// a mouse and a keyboard give it), the windows on the screen and what the screen shows.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace kelmtest
{
	// A piece of the screen, 0xRRGGBB per pixel, rows from the top.
	struct Picture
	{
		int width = 0;
		int height = 0;
		std::vector<uint32_t> pixels;

		uint32_t at(int x, int y) const { return this->pixels[(size_t)y * (size_t)this->width + (size_t)x]; }
		// The share (0..1) of pixels that differ from those of another picture of the same size
		// by more than the least change in some channel; 1 for pictures of other sizes.
		double changedShare(const Picture& other, int least = 24) const;
		bool writePng(const std::string& path) const;
	};

	class XDesktop
	{
	public:
		struct Place
		{
			int x = 0;
			int y = 0;
		};

		XDesktop() = default;
		~XDesktop();
		XDesktop(const XDesktop&) = delete;
		XDesktop& operator=(const XDesktop&) = delete;

		bool connect(const std::string& display);
		// The shown top-level window of that process (the largest, if several), waiting for it;
		// 0 when none shows in the time.
		unsigned long waitForWindow(pid_t pid, double seconds);
		// The shown window with this title (a message box has no process id on it), waiting
		// for it; 0 when none shows in the time.
		unsigned long waitForTitle(const std::string& title, double seconds);
		// Waits until the keyboard's focus is on the window or inside it; false when it does not
		// come in the time.
		bool waitForFocus(unsigned long window, double seconds);
		// The screen place of the window's client area (its top-left pixel).
		Place origin(unsigned long window);
		// The size of the window's client area (x width, y height).
		Place size(unsigned long window);
		// Asks for another place and client size, as a person dragging the frame would.
		void place(unsigned long window, int x, int y, int width, int height);
		Place pointer();

		// Moves the pointer there in steps, a short pause between them, as a hand does.
		void glide(int x, int y, int steps = 6, int stepMilliseconds = 25);
		void press(int button = 1);
		void release(int button = 1);
		// Glides there, rests, presses, holds a moment and releases.
		void click(int x, int y, int button = 1);
		// Presses and releases a key by its X name ("Escape", "Return", "a"), or keys held
		// together ("Alt_L+Return": pressed in that order, released the other way round).
		bool key(const std::string& name);

		Picture grab(int x, int y, int width, int height);
		Picture grabScreen();
		int screenWidth();
		int screenHeight();

	private:
		Display* connection = nullptr;
		void flush();
	};
}
