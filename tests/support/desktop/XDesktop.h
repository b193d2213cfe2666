#pragma once
// A person at an X server: the pointer and the keys through XTest (the server's own input, as
// a mouse and a keyboard give it), the windows on the screen and what the screen shows.

#include <sys/types.h>

#include <cstdint>
#include <functional>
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
		// The screen place of the window's client area (its top-left pixel).
		Place origin(unsigned long window);
		// The screen place of the window's frame, the top-level window around it that a window
		// manager puts its decoration on: where a move asked for it to stand (the window's own
		// place without a window manager).
		Place frameOrigin(unsigned long window);
		// The size of the window's client area (x width, y height).
		Place size(unsigned long window);
		struct Area
		{
			int x = 0;
			int y = 0;
			int width = 0;
			int height = 0;
		};
		// What the window takes of the screen with the frame a window manager put around it
		// (the window itself without one); empty when it is gone.
		Area frame(unsigned long window);
		// Asks for another place and client size, as a person dragging the frame would.
		void place(unsigned long window, int x, int y, int width, int height);
		// Asks the window manager to maximise the window or restore it, as the frame's button
		// does; nothing happens without a window manager.
		void maximize(unsigned long window, bool on);
		Place pointer();
		// Asks the window to close, as the close button of a window manager's frame does (the
		// same without one).
		void close(unsigned long window);
		// Another program's window: a plain one of a colour (0xRRGGBB), titled, asked for at that
		// place and size and then activated, as a person brings a window to the front. The window
		// manager may put it elsewhere. It lasts as long as the connection.
		unsigned long openWindow(const std::string& title, uint32_t rgb, int x, int y, int width, int height);
		// The window manager's word on the window's state: the names in its _NET_WM_STATE.
		std::vector<std::string> netState(unsigned long window);
		// Makes the server close the connection of the program that made the window, as xkill
		// does: that program loses its display.
		void killClient(unsigned long window);

		// Moves the pointer there in steps, a short pause between them, as a hand does.
		void glide(int x, int y, int steps = 6, int stepMilliseconds = 25);
		void press(int button = 1);
		void release(int button = 1);
		// Glides there, rests, presses, holds a moment and releases, at a person's pace: for a
		// program that shows nothing of a click, since a slow one may see it all at once.
		void click(int x, int y, int button = 1);

		// What the program under the pointer shows (in its log, on the screen) of a click: that
		// it has the pointer at the place, that it took the press, and the release. Each is
		// awaited before the next step, so the click is as a person's however slow the program;
		// an empty one is not awaited.
		struct ClickSeen
		{
			std::function<bool()> arrived;
			std::function<bool()> pressed;
			std::function<bool()> released;
		};
		// Glides there and clicks, each step once the program showed the last; false, with the
		// step it never showed in the seconds in failure, when it did not (the button is let go
		// all the same).
		bool click(int x, int y, const ClickSeen& seen, double seconds, std::string& failure, int button = 1);

		// Presses and releases a key by its X name ("Escape", "Return", "a"), or keys held
		// together ("Alt_L+Return": pressed in that order, released the other way round).
		bool key(const std::string& name);
		// The same for the window: once keys go to it. Where the focus follows the pointer (no
		// window manager) the pointer is moved onto the window first, as a person does before
		// typing. False when the name is unknown or the keys do not reach it in the seconds.
		bool key(const std::string& name, unsigned long window, double seconds);
		// Whether keys pressed now go to the window: it or a window inside it has the focus, or
		// the focus follows the pointer and the pointer is over it.
		bool keysReach(unsigned long window);

		Picture grab(int x, int y, int width, int height);
		Picture grabScreen();
		int screenWidth();
		int screenHeight();

	private:
		Display* connection = nullptr;
		void flush();
		bool keyCodes(const std::string& name, std::vector<unsigned char>& codes);
		bool pointerInside(unsigned long window);
		bool focusFollowsPointer(unsigned long window);
	};
}
