/*
 * Drives an X server for desktop tests through one Xlib connection. It finds windows by process id
 * or by title by walking the window tree from the root, reads their place, size, frame and state,
 * sends window-manager requests as client messages, and fakes pointer and key input through the
 * XTest extension. connect must succeed first, since every other method uses the connection it
 * opens. Queries of windows that may vanish run inside an ExpectedErrors scope, so BadWindow or
 * BadDrawable does not reach Xlib's default handler and end the program. Pieces of the screen come
 * back as Pictures of 0xRRGGBB values.
 */
#include "XDesktop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <thread>
#include <vector>

#include "TestFiles.h"
#include "WaitFor.h"

// Last: its macros clash with the names of the others.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "NetState.h"

namespace kelmtest
{
	namespace
	{
		// A person's rest before pressing, and how long a button is held.
		const int restMilliseconds = 250;
		// Also the time each key stays down before the next one of a combination.
		const int holdMilliseconds = 120;

		// The X errors a call expects, caught on its connection while the scope lasts: a window
		// that went away while it was looked at, a piece of the screen beyond its edge. Any other
		// error goes to the handler that was there before (Xlib's own reports it and ends the
		// program), as do the errors of other connections of the process.
		class ExpectedErrors
		{
		public:
			ExpectedErrors(Display* connection, std::initializer_list<int> codes) : connection(connection), codes(codes)
			{
				// Errors of earlier requests are not this call's.
				XSync(connection, False);
				// Only the outermost scope installs catchExpected; nested ones share the handler
				// it saved, so ending them puts nothing back.
				this->outer = innermost;
				this->previous = (this->outer != nullptr ? this->outer->previous : XSetErrorHandler(catchExpected));
				innermost = this;
			}

			~ExpectedErrors()
			{
				// Synced first so that errors of this scope's own requests still meet its codes.
				XSync(this->connection, False);
				innermost = this->outer;
				if (this->outer == nullptr)
				{
					XSetErrorHandler(this->previous);
				}
			}

			ExpectedErrors(const ExpectedErrors&) = delete;
			ExpectedErrors& operator=(const ExpectedErrors&) = delete;

		private:
			// The newest live scope, static because Xlib's handler gets no user data; scopes must
			// end in the reverse order of their start, as stack objects do.
			static ExpectedErrors* innermost;
			Display* connection;
			std::vector<int> codes;
			ExpectedErrors* outer = nullptr;
			XErrorHandler previous = nullptr;

			static int catchExpected(Display* connection, XErrorEvent* error)
			{
				ExpectedErrors* scope = innermost;
				if (scope != nullptr && scope->connection == connection &&
					std::find(scope->codes.begin(), scope->codes.end(), (int)error->error_code) != scope->codes.end())
				{
					return 0;
				}
				// Only the innermost scope's codes count; another error or another connection goes
				// on to the saved handler.
				return (scope != nullptr && scope->previous != nullptr ? scope->previous(connection, error) : 0);
			}
		};

		ExpectedErrors* ExpectedErrors::innermost = nullptr;

		// A window looked at may have gone meanwhile.
		const std::initializer_list<int> windowGone = { BadWindow, BadDrawable };

		// The child of the root that holds the window: the window manager's frame around it, or
		// the window itself when none framed it; 0 when the window is gone.
		Window topLevel(Display* connection, Window window)
		{
			// Climbs parents until the parent is the root; a failing XQueryTree, as for a window
			// that is gone, gives 0.
			Window root = DefaultRootWindow(connection);
			for (;;)
			{
				Window rootReturned = 0, parent = 0;
				Window* children = nullptr;
				unsigned int count = 0;
				if (!XQueryTree(connection, window, &rootReturned, &parent, &children, &count))
				{
					return 0;
				}
				if (children != nullptr)
				{
					XFree(children);
				}
				// A parent of 0 means the window is the root itself, which is then returned.
				if (parent == root || parent == 0)
				{
					return window;
				}
				window = parent;
			}
		}

		void sleepMs(int milliseconds)
		{
			std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
		}

		// What the program shows of a step; an empty condition holds at once.
		::testing::AssertionResult shown(const std::string& what, const std::function<bool()>& condition, double seconds)
		{
			// An empty std::function counts as shown, so a ClickSeen may leave steps out.
			return (condition ? waitFor(what, condition, seconds) : ::testing::AssertionSuccess());
		}

		// Whether the window is the other one or lies inside it.
		bool within(Display* connection, Window window, Window ancestor)
		{
			while (window != 0)
			{
				if (window == ancestor)
				{
					return true;
				}
				Window root = 0, parent = 0;
				Window* children = nullptr;
				unsigned int count = 0;
				if (!XQueryTree(connection, window, &root, &parent, &children, &count))
				{
					return false;
				}
				if (children != nullptr)
				{
					XFree(children);
				}
				// The root has no parent to climb, so reaching it ends the loop with false.
				window = (window == root ? 0 : parent);
			}
			return false;
		}

		long windowPid(Display* connection, Window window, Atom pidAtom)
		{
			Atom type = None;
			int format = 0;
			unsigned long count = 0, after = 0;
			unsigned char* data = nullptr;
			long pid = -1;
			// One 32-bit CARDINAL is read; -1 when the property is missing or of another type or
			// size. Xlib returns 32-bit items as longs, hence the unsigned long.
			if (XGetWindowProperty(connection, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
				data != nullptr)
			{
				if (count == 1 && format == 32)
				{
					pid = (long)*reinterpret_cast<unsigned long*>(data);
				}
				XFree(data);
			}
			return pid;
		}

		// The first shown window with the title at or below this one.
		Window findTitle(Display* connection, Window window, const std::string& title)
		{
			// Depth first; XQueryTree lists children bottom-most first, so among equal titles the
			// lowest in stacking order wins.
			XWindowAttributes attributes;
			XTextProperty name{};
			if (XGetWindowAttributes(connection, window, &attributes) && attributes.map_state == IsViewable &&
				XGetWMName(connection, window, &name) && name.value != nullptr)
			{
				// Its bytes, whatever their encoding (SDL writes UTF-8).
				bool same = (title == std::string(reinterpret_cast<const char*>(name.value), name.nitems));
				// name.nitems bytes are compared, so no terminating zero is needed.
				XFree(name.value);
				if (same)
				{
					return window;
				}
			}
			Window root = 0, parent = 0;
			Window* children = nullptr;
			unsigned int count = 0;
			Window found = 0;
			if (XQueryTree(connection, window, &root, &parent, &children, &count))
			{
				for (unsigned int i = 0; i < count && found == 0; ++i)
				{
					found = findTitle(connection, children[i], title);
				}
				if (children != nullptr)
				{
					XFree(children);
				}
			}
			return found;
		}

		// The largest shown window of the process below this one (a window manager puts each
		// top-level window in a frame of its own).
		void findWindows(Display* connection, Window window, Atom pidAtom, long pid, Window& best, long& bestArea)
		{
			XWindowAttributes attributes;
			// Windows without the property read -1 and never match; a window replaces best only
			// with a strictly larger area, so of equal sizes the first found stays.
			if (windowPid(connection, window, pidAtom) == pid && XGetWindowAttributes(connection, window, &attributes) &&
				attributes.map_state == IsViewable && (long)attributes.width * attributes.height > bestArea)
			{
				best = window;
				bestArea = (long)attributes.width * attributes.height;
			}
			Window root = 0, parent = 0;
			Window* children = nullptr;
			unsigned int count = 0;
			if (XQueryTree(connection, window, &root, &parent, &children, &count))
			{
				for (unsigned int i = 0; i < count; ++i)
				{
					findWindows(connection, children[i], pidAtom, pid, best, bestArea);
				}
				if (children != nullptr)
				{
					XFree(children);
				}
			}
		}
	}

	double Picture::changedShare(const Picture& other, int least) const
	{
		// Different sizes or an empty picture count as wholly changed.
		if (other.width != this->width || other.height != this->height || this->pixels.empty())
		{
			return 1.0;
		}
		size_t changed = 0;
		for (size_t i = 0; i < this->pixels.size(); ++i)
		{
			// A pixel counts once when any of blue, green or red (shifts 0, 8, 16) differs by more
			// than least: 0x102030 against 0x102036 with least 4 differs by 6 in blue, so it
			// counts.
			for (int shift = 0; shift <= 16; shift += 8)
			{
				if (std::abs((int)((this->pixels[i] >> shift) & 0xFF) - (int)((other.pixels[i] >> shift) & 0xFF)) > least)
				{
					++changed;
					break;
				}
			}
		}
		return (double)changed / (double)this->pixels.size();
	}

	bool Picture::writePng(const std::string& path) const
	{
		return kelmtest::writePng(path, this->width, this->height, [this](int x, int y) {
			uint32_t p = this->at(x, y);
			// Alpha is always 255; the bytes are taken as grab stores them, 0xRRGGBB.
			return tovan::Color((unsigned char)(p >> 16), (unsigned char)(p >> 8), (unsigned char)p, 255);
		});
	}

	XDesktop::~XDesktop()
	{
		if (this->connection != nullptr)
		{
			XCloseDisplay(this->connection);
		}
	}

	bool XDesktop::connect(const std::string& display)
	{
		this->connection = XOpenDisplay(display.c_str());
		int eventBase = 0, errorBase = 0, major = 0, minor = 0;
		// A connection without XTest stays open and is still closed by the destructor.
		return (this->connection != nullptr && XTestQueryExtension(this->connection, &eventBase, &errorBase, &major, &minor));
	}

	unsigned long XDesktop::waitForWindow(pid_t pid, double seconds)
	{
		Atom pidAtom = XInternAtom(this->connection, "_NET_WM_PID", False);
		Window best = 0;
		// area restarts at 0 on each look; the wait ends on the first look that finds any window,
		// and best stays 0 when none came in time.
		waitFor("a window of process " + std::to_string(pid), [&] {
			long area = 0;
			ExpectedErrors expected(this->connection, windowGone);
			findWindows(this->connection, DefaultRootWindow(this->connection), pidAtom, (long)pid, best, area);
			return best != 0;
		}, seconds);
		return best;
	}

	unsigned long XDesktop::waitForTitle(const std::string& title, double seconds)
	{
		Window found = 0;
		waitFor("a window titled '" + title + "'", [&] {
			ExpectedErrors expected(this->connection, windowGone);
			found = findTitle(this->connection, DefaultRootWindow(this->connection), title);
			return found != 0;
		}, seconds);
		return found;
	}

	XDesktop::Place XDesktop::origin(unsigned long window)
	{
		Place place;
		Window child = 0;
		ExpectedErrors expected(this->connection, windowGone);
		// The root position of the window's own inner corner, inside any frame; (0,0) when the
		// window is gone.
		if (!XTranslateCoordinates(this->connection, window, DefaultRootWindow(this->connection), 0, 0, &place.x, &place.y, &child))
		{
			return Place();
		}
		return place;
	}

	XDesktop::Place XDesktop::frameOrigin(unsigned long window)
	{
		// The frame's outer corner, its border too (fluxbox draws one of its own).
		Area outer = this->frame(window);
		// Place keeps x and y from frame; a gone window gives Area's defaults.
		Place place;
		place.x = outer.x;
		place.y = outer.y;
		return place;
	}

	XDesktop::Place XDesktop::size(unsigned long window)
	{
		XWindowAttributes attributes;
		ExpectedErrors expected(this->connection, windowGone);
		// Inner size only, without border or frame; (0,0) when the window is gone.
		if (!XGetWindowAttributes(this->connection, window, &attributes))
		{
			return Place();
		}
		Place place;
		place.x = attributes.width;
		place.y = attributes.height;
		return place;
	}

	XDesktop::Area XDesktop::frame(unsigned long window)
	{
		ExpectedErrors expected(this->connection, windowGone);
		Window outer = topLevel(this->connection, window);
		if (outer == 0)
		{
			return Area();
		}
		XWindowAttributes attributes;
		if (!XGetWindowAttributes(this->connection, outer, &attributes))
		{
			return Area();
		}
		Area area;
		area.x = attributes.x;
		area.y = attributes.y;
		// Attributes give the size inside the border, and the border counts once on each side:
		// 400x300 with a border of 1 gives 402x302, with x and y at the border's outer corner.
		area.width = attributes.width + 2 * attributes.border_width;
		area.height = attributes.height + 2 * attributes.border_width;
		return area;
	}

	void XDesktop::place(unsigned long window, int x, int y, int width, int height)
	{
		ExpectedErrors expected(this->connection, windowGone);
		// Only a request, which a window manager may alter; the scope's XSync on leaving sends it.
		XMoveResizeWindow(this->connection, window, x, y, (unsigned int)width, (unsigned int)height);
	}

	void XDesktop::maximize(unsigned long window, bool on)
	{
		XEvent event{};
		event.xclient.type = ClientMessage;
		event.xclient.window = window;
		event.xclient.message_type = XInternAtom(this->connection, "_NET_WM_STATE", False);
		event.xclient.format = 32;
		event.xclient.data.l[0] = (on ? 1 : 0);  // add or remove the states
		event.xclient.data.l[1] = (long)XInternAtom(this->connection, "_NET_WM_STATE_MAXIMIZED_VERT", False);
		event.xclient.data.l[2] = (long)XInternAtom(this->connection, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
		event.xclient.data.l[3] = 2;  // asked for by a person's tool, as a pager or the frame
		// Sent to the root with these masks, the form the window manager listens for.
		XSendEvent(this->connection, DefaultRootWindow(this->connection), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
		this->flush();
	}

	void XDesktop::close(unsigned long window)
	{
		XEvent event{};
		event.xclient.type = ClientMessage;
		event.xclient.window = window;
		event.xclient.message_type = XInternAtom(this->connection, "WM_PROTOCOLS", False);
		event.xclient.format = 32;
		// Asks the window's program to close it, as a frame's close button would; sent straight to
		// the window with no mask, so it goes to the window's owner.
		event.xclient.data.l[0] = (long)XInternAtom(this->connection, "WM_DELETE_WINDOW", False);
		event.xclient.data.l[1] = CurrentTime;
		XSendEvent(this->connection, window, False, NoEventMask, &event);
		this->flush();
	}

	unsigned long XDesktop::openWindow(const std::string& title, uint32_t rgb, int x, int y, int width, int height)
	{
		// The screen's own visual of 24 bits takes the colour as its pixel value.
		Window window = XCreateSimpleWindow(this->connection, DefaultRootWindow(this->connection), x, y, (unsigned)width, (unsigned)height,
			0, 0, rgb);
		XStoreName(this->connection, window, title.c_str());
		XSizeHints* hints = XAllocSizeHints();
		// USPosition and USSize mark place and size as the user's own choice rather than the
		// program's.
		hints->flags = USPosition | USSize;
		hints->x = x;
		hints->y = y;
		hints->width = width;
		hints->height = height;
		XSetWMNormalHints(this->connection, window, hints);
		XFree(hints);
		XMapWindow(this->connection, window);
		XEvent event{};
		event.xclient.type = ClientMessage;
		event.xclient.window = window;
		// Asks the window manager to make the new window active.
		event.xclient.message_type = XInternAtom(this->connection, "_NET_ACTIVE_WINDOW", False);
		event.xclient.format = 32;
		event.xclient.data.l[0] = 2;  // asked for by a person's tool, as a task bar
		event.xclient.data.l[1] = CurrentTime;
		XSendEvent(this->connection, DefaultRootWindow(this->connection), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
		this->flush();
		return window;
	}

	std::vector<std::string> XDesktop::netState(unsigned long window)
	{
		ExpectedErrors expected(this->connection, windowGone);
		// Window gone: the error is swallowed and the property read fails, which gives an empty
		// list.
		return kelmtest::netState(this->connection, window);
	}

	void XDesktop::killClient(unsigned long window)
	{
		// Ends the connection of the program that made the window; XSync waits until the server
		// has done it.
		XKillClient(this->connection, window);
		XSync(this->connection, False);
	}

	XDesktop::Place XDesktop::pointer()
	{
		Place place;
		Window root = 0, child = 0;
		int windowX = 0, windowY = 0;
		unsigned int mask = 0;
		// Coordinates relative to the root, so on the whole screen.
		XQueryPointer(this->connection, DefaultRootWindow(this->connection), &root, &child, &place.x, &place.y, &windowX, &windowY, &mask);
		return place;
	}

	void XDesktop::flush()
	{
		// XSync waits until the server has handled every request, so a faked event has taken
		// effect before the caller sleeps.
		XSync(this->connection, False);
	}

	void XDesktop::glide(int x, int y, int steps, int stepMilliseconds)
	{
		Place from = this->pointer();
		// A straight line in equal steps from the current pointer, with integer division: from
		// (0,0) to (100,50) in 4 steps it goes through (25,12), (50,25), (75,37) and (100,50).
		// Fewer than 1 step means 1.
		steps = (steps < 1 ? 1 : steps);
		for (int i = 1; i <= steps; ++i)
		{
			int stepX = from.x + (x - from.x) * i / steps;
			int stepY = from.y + (y - from.y) * i / steps;
			// Screen -1 is the screen the pointer is on.
			XTestFakeMotionEvent(this->connection, -1, stepX, stepY, CurrentTime);
			this->flush();
			sleepMs(stepMilliseconds);
		}
	}

	void XDesktop::press(int button)
	{
		XTestFakeButtonEvent(this->connection, (unsigned int)button, True, CurrentTime);
		this->flush();
	}

	void XDesktop::release(int button)
	{
		XTestFakeButtonEvent(this->connection, (unsigned int)button, False, CurrentTime);
		this->flush();
	}

	void XDesktop::click(int x, int y, int button)
	{
		// Fixed pauses instead of watching the program, as a person's click would be paced.
		this->glide(x, y);
		sleepMs(restMilliseconds);
		this->press(button);
		sleepMs(holdMilliseconds);
		this->release(button);
	}

	bool XDesktop::click(int x, int y, const ClickSeen& seen, double seconds, std::string& failure, int button)
	{
		std::string place = std::to_string(x) + "," + std::to_string(y);
		this->glide(x, y);
		::testing::AssertionResult step = shown("the program to show the pointer at " + place, seen.arrived, seconds);
		if (step)
		{
			this->press(button);
			step = shown("the program to show the press at " + place, seen.pressed, seconds);
			// Never left held down, whatever the program made of the press.
			this->release(button);
		}
		if (step)
		{
			// Skipped when the press went unseen, though the release was still sent.
			step = shown("the program to show the release at " + place, seen.released, seconds);
		}
		failure = (step ? "" : step.message());
		return (bool)step;
	}

	bool XDesktop::keyCodes(const std::string& name, std::vector<unsigned char>& codes)
	{
		for (size_t start = 0; start <= name.size();)
		{
			// Splits on '+' into keysym names, as "Control_L+s" into two codes; a name unknown or
			// without a key on this keyboard fails the whole name.
			size_t end = name.find('+', start);
			end = (end == std::string::npos ? name.size() : end);
			KeySym symbol = XStringToKeysym(name.substr(start, end - start).c_str());
			KeyCode code = (symbol != NoSymbol ? XKeysymToKeycode(this->connection, symbol) : 0);
			if (code == 0)
			{
				return false;
			}
			// Appended, so after a failure codes may hold the parts before it.
			codes.push_back(code);
			// Past the last part start exceeds the size, which ends the loop.
			start = end + 1;
		}
		return true;
	}

	bool XDesktop::key(const std::string& name)
	{
		std::vector<unsigned char> codes;
		if (!this->keyCodes(name, codes))
		{
			return false;
		}
		// Presses in order, each held, then releases in reverse, so earlier keys such as modifiers
		// stay down around the last one.
		for (KeyCode code : codes)
		{
			XTestFakeKeyEvent(this->connection, code, True, CurrentTime);
			this->flush();
			sleepMs(holdMilliseconds);
		}
		for (auto code = codes.rbegin(); code != codes.rend(); ++code)
		{
			XTestFakeKeyEvent(this->connection, *code, False, CurrentTime);
			this->flush();
		}
		return true;
	}

	bool XDesktop::key(const std::string& name, unsigned long window, double seconds)
	{
		std::vector<unsigned char> codes;
		if (!this->keyCodes(name, codes))
		{
			return false;
		}
		// When the focus follows the pointer, each look that finds the keys not reaching the
		// window moves the pointer into it; otherwise it waits for the focus to come.
		bool reached = (bool)waitFor("keys to reach the window", [this, window] {
			if (this->keysReach(window))
			{
				return true;
			}
			if (this->focusFollowsPointer(window))
			{
				// Onto the nearest point of the window, a little in from its edge.
				Place at = this->origin(window);
				Place size = this->size(window);
				Place now = this->pointer();
				if (size.x > 4 && size.y > 4)
				{
					// Clamped two pixels inside the window: at (100,100) with size 200x100 and the
					// pointer at (10,500), it glides to (102,197).
					this->glide(std::min(std::max(now.x, at.x + 2), at.x + size.x - 3), std::min(std::max(now.y, at.y + 2), at.y + size.y - 3));
				}
			}
			return false;
		}, seconds);
		// The keys go only once they reach the window; false when they never did or a name had no
		// key.
		return (reached && this->key(name));
	}

	bool XDesktop::keysReach(unsigned long window)
	{
		ExpectedErrors expected(this->connection, windowGone);
		Window focus = 0;
		int revert = 0;
		XGetInputFocus(this->connection, &focus, &revert);
		// Focus on the window or a window inside it; PointerRoot and None are not windows to climb
		// from.
		if (focus != None && focus != PointerRoot && within(this->connection, focus, window))
		{
			return true;
		}
		return (this->focusFollowsPointer(window) && this->pointerInside(window));
	}

	bool XDesktop::focusFollowsPointer(unsigned long window)
	{
		// Keys go to the window under the pointer when that lies inside the focus.
		ExpectedErrors expected(this->connection, windowGone);
		Window focus = 0;
		int revert = 0;
		XGetInputFocus(this->connection, &focus, &revert);
		// PointerRoot sends keys to whatever lies under the pointer; a focus window that holds
		// this one does the same for its own windows.
		return (focus == PointerRoot || (focus != None && within(this->connection, window, focus)));
	}

	bool XDesktop::pointerInside(unsigned long window)
	{
		// Descends from the root through the child under the pointer at each level to the deepest,
		// then asks whether that lies in the window.
		Window at = DefaultRootWindow(this->connection);
		for (;;)
		{
			Window root = 0, child = 0;
			int rootX = 0, rootY = 0, x = 0, y = 0;
			unsigned int mask = 0;
			if (!XQueryPointer(this->connection, at, &root, &child, &rootX, &rootY, &x, &y, &mask))
			{
				return false;
			}
			if (child == None)
			{
				return within(this->connection, at, window);
			}
			at = child;
		}
	}

	Picture XDesktop::grab(int x, int y, int width, int height)
	{
		Picture picture;
		// A piece beyond the screen's edge is refused.
		ExpectedErrors expected(this->connection, { BadMatch });
		// A piece beyond the screen's edge returns null, and the picture stays as default-made.
		XImage* image = XGetImage(this->connection, DefaultRootWindow(this->connection), x, y, (unsigned int)width, (unsigned int)height,
			AllPlanes, ZPixmap);
		if (image == nullptr)
		{
			return picture;
		}
		picture.width = width;
		picture.height = height;
		picture.pixels.resize((size_t)width * (size_t)height);
		for (int row = 0; row < height; ++row)
		{
			for (int column = 0; column < width; ++column)
			{
				unsigned long p = XGetPixel(image, column, row);
				// Each masked channel is scaled by its mask, with no shift: with a red mask of
				// 0xFF0000, 0x800000 gives 0x800000 * 255 / 0xFF0000 = 128.
				uint32_t r = (uint32_t)((p & image->red_mask) * 255 / image->red_mask);
				uint32_t g = (uint32_t)((p & image->green_mask) * 255 / image->green_mask);
				uint32_t b = (uint32_t)((p & image->blue_mask) * 255 / image->blue_mask);
				picture.pixels[(size_t)row * (size_t)width + (size_t)column] = (r << 16) | (g << 8) | b;
			}
		}
		XDestroyImage(image);
		return picture;
	}

	Picture XDesktop::grabScreen()
	{
		// The whole default screen, in its pixels.
		return this->grab(0, 0, this->screenWidth(), this->screenHeight());
	}

	int XDesktop::screenWidth()
	{
		return DisplayWidth(this->connection, DefaultScreen(this->connection));
	}

	int XDesktop::screenHeight()
	{
		return DisplayHeight(this->connection, DefaultScreen(this->connection));
	}
}
