// Presses the close button of another process's window, as a person would: the window of
// that process gets the window manager's close request (WM_DELETE_WINDOW). Tests use it to
// end a real player through its window. With --destroy the window is destroyed outright, as
// another program or a window manager's kill may do ("xdotool windowclose").
//
//   kelm_close_window [--destroy] PID [WAIT_MILLISECONDS]
//
// Exit codes: 0 once the request is sent, 1 when no window of that process showed up in
// time (default 10000 ms), 2 for bad arguments or no display.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace
{
	// The process id a window states, or 0.
	unsigned long processOf(Display* display, Window window, Atom pidAtom)
	{
		Atom type = None;
		int format = 0;
		unsigned long count = 0;
		unsigned long after = 0;
		unsigned char* data = nullptr;
		unsigned long pid = 0;
		if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
			data != nullptr)
		{
			if (type == XA_CARDINAL && format == 32 && count == 1)
			{
				pid = *(unsigned long*)data;
			}
			XFree(data);
		}
		return pid;
	}

	// A top-level window of the process, or None.
	Window findWindow(Display* display, unsigned long pid, Atom pidAtom)
	{
		Window root = DefaultRootWindow(display);
		Window parent = None;
		Window* children = nullptr;
		unsigned int count = 0;
		Window found = None;
		if (XQueryTree(display, root, &root, &parent, &children, &count) == 0)
		{
			return None;
		}
		for (unsigned int i = 0; i < count && found == None; ++i)
		{
			if (processOf(display, children[i], pidAtom) == pid)
			{
				found = children[i];
			}
		}
		if (children != nullptr)
		{
			XFree(children);
		}
		return found;
	}
}

int main(int argc, char** argv)
{
	bool destroy = (argc > 1 && strcmp(argv[1], "--destroy") == 0);
	int first = (destroy ? 2 : 1);
	if (argc < first + 1 || argc > first + 2)
	{
		fprintf(stderr, "usage: kelm_close_window [--destroy] PID [WAIT_MILLISECONDS]\n");
		return 2;
	}
	unsigned long pid = strtoul(argv[first], nullptr, 10);
	long wait = (argc == first + 2 ? strtol(argv[first + 1], nullptr, 10) : 10000);
	if (pid == 0 || wait < 0)
	{
		fprintf(stderr, "kelm_close_window: bad process id or wait\n");
		return 2;
	}
	Display* display = XOpenDisplay(nullptr);
	if (display == nullptr)
	{
		fprintf(stderr, "kelm_close_window: no display\n");
		return 2;
	}
	Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
	Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
	Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
	auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait);
	Window window = None;
	while ((window = findWindow(display, pid, pidAtom)) == None && std::chrono::steady_clock::now() < deadline)
	{
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	}
	if (window == None)
	{
		fprintf(stderr, "kelm_close_window: no window of process %lu\n", pid);
		XCloseDisplay(display);
		return 1;
	}
	if (destroy)
	{
		XDestroyWindow(display, window);
		XSync(display, False);
		XCloseDisplay(display);
		return 0;
	}
	XEvent event = {};
	event.xclient.type = ClientMessage;
	event.xclient.window = window;
	event.xclient.message_type = protocols;
	event.xclient.format = 32;
	event.xclient.data.l[0] = (long)deleteWindow;
	event.xclient.data.l[1] = CurrentTime;
	XSendEvent(display, window, False, NoEventMask, &event);
	XFlush(display);
	XCloseDisplay(display);
	return 0;
}
