#pragma once
// A window manager that takes the map requests of a display's windows and holds them, as a hung
// or a stopped one does: a window asked for is neither put on the screen nor moved nor sized
// until the holder is let go; then it maps what it holds and from there on does as it is
// asked, as a window manager back at work does. What a test does at the moment of a request (a
// close request to the window, a signal) runs on the holder's thread, with the window. On a
// connection of its own, whose errors (a window gone before its turn) go unsaid.
// Include it last: Xlib's macros (None, Bool, Status) must not reach the headers above.

#include <poll.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "WaitFor.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace kelmtest
{
	class MapHolder
	{
	public:
		using OnRequest = std::function<void(Display* connection, Window window)>;

		MapHolder() = default;
		~MapHolder() { this->stop(); }
		MapHolder(const MapHolder&) = delete;
		MapHolder& operator=(const MapHolder&) = delete;

		// Takes the display's map requests ("" for the display DISPLAY names); false when it
		// cannot connect or another window manager keeps them.
		bool start(const std::string& display = "", OnRequest onRequest = {})
		{
			this->connection = XOpenDisplay(display.empty() ? nullptr : display.c_str());
			if (this->connection == nullptr)
			{
				return false;
			}
			this->onRequest = std::move(onRequest);
			holderConnection() = this->connection;
			this->passOn = XSetErrorHandler(&MapHolder::quietAboutOwnErrors);
			previousHandler() = this->passOn;
			const long mask = SubstructureRedirectMask;
			Window root = DefaultRootWindow(this->connection);
			// One client at a time may redirect: the last test's window manager may not be gone
			// from the server yet.
			bool selected = waitFor("the root window's map requests", [&] {
				XSelectInput(this->connection, root, mask);
				XWindowAttributes attributes;
				return XGetWindowAttributes(this->connection, root, &attributes) && (attributes.your_event_mask & mask) == mask;
			});
			if (!selected)
			{
				this->stop();
				return false;
			}
			this->thread = std::thread([this] { this->run(); });
			return true;
		}

		void stop()
		{
			this->stopping = true;
			if (this->thread.joinable())
			{
				this->thread.join();
			}
			if (this->connection != nullptr)
			{
				XCloseDisplay(this->connection);
				this->connection = nullptr;
				XSetErrorHandler(this->passOn);
				holderConnection() = nullptr;
			}
		}

		// The map requests that came so far.
		int requests() const { return this->requestCount.load(); }

		// Maps the windows it holds, and every one asked for from now on.
		void letGo() { this->released = true; }

		// Asks the window to close as the frame's close button does (the window system's close
		// request), on the holder's connection: for a request's callback.
		static void askToClose(Display* connection, Window window)
		{
			XEvent event = {};
			event.xclient.type = ClientMessage;
			event.xclient.window = window;
			event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
			event.xclient.format = 32;
			event.xclient.data.l[0] = (long)XInternAtom(connection, "WM_DELETE_WINDOW", False);
			event.xclient.data.l[1] = CurrentTime;
			XSendEvent(connection, window, False, NoEventMask, &event);
			XFlush(connection);
		}

	private:
		void run()
		{
			std::vector<Window> held;
			while (!this->stopping)
			{
				if (this->released && !held.empty())
				{
					for (Window window : held)
					{
						XMapWindow(this->connection, window);
					}
					held.clear();
					XFlush(this->connection);
				}
				while (XPending(this->connection))
				{
					XEvent event;
					XNextEvent(this->connection, &event);
					if (event.type == MapRequest)
					{
						// Counted first: the window's maker may hear of the callback's doing before
						// this client is done.
						++this->requestCount;
						if (this->onRequest)
						{
							this->onRequest(this->connection, event.xmaprequest.window);
						}
						if (this->released)
						{
							XMapWindow(this->connection, event.xmaprequest.window);
						}
						else
						{
							held.push_back(event.xmaprequest.window);
						}
					}
					else if (event.type == ConfigureRequest && this->released)
					{
						const XConfigureRequestEvent& request = event.xconfigurerequest;
						XWindowChanges changes = {};
						changes.x = request.x;
						changes.y = request.y;
						changes.width = request.width;
						changes.height = request.height;
						changes.border_width = request.border_width;
						changes.sibling = request.above;
						changes.stack_mode = request.detail;
						XConfigureWindow(this->connection, request.window, (unsigned int)request.value_mask, &changes);
					}
					XFlush(this->connection);
				}
				pollfd descriptor{ ConnectionNumber(this->connection), POLLIN, 0 };
				poll(&descriptor, 1, pollMilliseconds);
			}
		}

		static Display*& holderConnection()
		{
			static Display* connection = nullptr;
			return connection;
		}

		static XErrorHandler& previousHandler()
		{
			static XErrorHandler handler = nullptr;
			return handler;
		}

		static int quietAboutOwnErrors(Display* display, XErrorEvent* error)
		{
			if (display == holderConnection())
			{
				return 0;
			}
			return (previousHandler() != nullptr ? previousHandler()(display, error) : 0);
		}

		Display* connection = nullptr;
		OnRequest onRequest;
		XErrorHandler passOn = nullptr;
		std::thread thread;
		std::atomic<bool> stopping{ false };
		std::atomic<bool> released{ false };
		std::atomic<int> requestCount{ 0 };
	};
}
