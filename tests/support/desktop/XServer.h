#pragma once
// An X server of the test's own (Xvfb on a free display), with a window manager when asked.

#include <memory>
#include <string>

#include "ChildProcess.h"

namespace kelmtest
{
	// The window managers a test can ask for: each frames, places and sizes windows its own way.
	enum class WindowManager
	{
		Openbox,
		Fluxbox,
		// xfwm4 with its compositor on, over a session bus of its own
		Xfwm4Composited,
		// icewm, with its task bar
		Icewm,
		// i3, which tiles windows and floats those of a fixed size; no bar
		I3,
	};

	class XServer
	{
	public:
		XServer() = default;
		~XServer();
		XServer(const XServer&) = delete;
		XServer& operator=(const XServer&) = delete;

		// Starts Xvfb with one screen of that size and waits until it takes connections; files
		// of the server and the window manager go to the folder. False with the reason in error.
		// A font path ("/usr/share/fonts/X11/misc,built-ins") leaves the server only those fonts.
		bool start(const std::string& folder, int width, int height, std::string& error, const std::string& fontPath = "");
		// Starts the window manager and waits until it manages the screen (and composites it,
		// when it is asked to). The managers' defaults, never a user's own configuration.
		bool startWindowManager(std::string& error, WindowManager which = WindowManager::Openbox);
		// ":N", the value of DISPLAY for programs on this server.
		const std::string& display() const { return this->name; }
		void stop();

	private:
		std::string folder;
		std::string name;
		// A folder of the window manager's own, gone with it.
		std::string runtime;
		ChildProcess server;
		ChildProcess bus;
		ChildProcess windowManager;
		bool startBus(std::string& address, std::string& error);
	};
}
