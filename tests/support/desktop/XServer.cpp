#include "XServer.h"

#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "FileBytes.h"
#include "WaitFor.h"

// Last: its macros clash with the names of the others.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace kelmtest
{
	namespace
	{
		// Whether a window manager manages the screen, and composites it when asked.
		bool managed(const std::string& display, bool composited)
		{
			Display* connection = XOpenDisplay(display.c_str());
			if (connection == nullptr)
			{
				return false;
			}
			Atom check = XInternAtom(connection, "_NET_SUPPORTING_WM_CHECK", True);
			bool found = false;
			if (check != None)
			{
				Atom type = None;
				int format = 0;
				unsigned long count = 0, after = 0;
				unsigned char* data = nullptr;
				if (XGetWindowProperty(connection, DefaultRootWindow(connection), check, 0, 1, False, XA_WINDOW, &type, &format,
					&count, &after, &data) == Success && data != nullptr)
				{
					found = (count == 1);
					XFree(data);
				}
			}
			if (found && composited)
			{
				// A compositing manager holds this selection while it composites the screen.
				std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(connection));
				found = (XGetSelectionOwner(connection, XInternAtom(connection, selection.c_str(), False)) != None);
			}
			XCloseDisplay(connection);
			return found;
		}
	}

	XServer::~XServer()
	{
		this->stop();
	}

	bool XServer::start(const std::string& folder, int width, int height, std::string& error, const std::string& fontPath)
	{
		this->folder = folder;
		std::filesystem::create_directories(folder);
		int pipeEnds[2];
		if (pipe(pipeEnds) != 0)
		{
			error = "no pipe";
			return false;
		}
		// The server picks a free display and writes its number when it takes connections.
		ChildProcess::Options options;
		options.output = folder + "/xvfb";
		options.keepDescriptor = pipeEnds[1];
		std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
		std::vector<std::string> command = { "/usr/bin/Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-screen", "0", size,
			"-nolisten", "tcp", "-noreset" };
		if (!fontPath.empty())
		{
			command.insert(command.end(), { "-fp", fontPath });
		}
		bool started = this->server.start(command, options);
		close(pipeEnds[1]);
		std::string number;
		if (started)
		{
			pollfd readable = { pipeEnds[0], POLLIN, 0 };
			waitFor("Xvfb to take connections", [&] {
				while (poll(&readable, 1, 0) > 0)
				{
					char buffer[16];
					ssize_t got = read(pipeEnds[0], buffer, sizeof(buffer));
					if (got <= 0)
					{
						// It ended without a number.
						return true;
					}
					number.append(buffer, (size_t)got);
				}
				return number.find('\n') != std::string::npos;
			});
		}
		close(pipeEnds[0]);
		if (!started || number.find('\n') == std::string::npos)
		{
			error = "Xvfb did not start (see " + options.output + ".err)";
			this->server.stop();
			return false;
		}
		this->name = ":" + number.substr(0, number.find('\n'));
		return true;
	}

	bool XServer::startBus(std::string& address, std::string& error)
	{
		ChildProcess::Options options;
		options.output = this->folder + "/bus";
		// The address goes to its output once it takes connections.
		if (!this->bus.start({ "/usr/bin/dbus-daemon", "--session", "--nofork", "--address=unix:tmpdir=/tmp", "--print-address=1" }, options))
		{
			error = "dbus-daemon could not be started";
			return false;
		}
		waitFor("the session bus to take connections", [&] {
			address = kelmtest::readFileBytes(options.output + ".out");
			return address.find('\n') != std::string::npos || !this->bus.running();
		});
		if (address.find('\n') == std::string::npos)
		{
			error = "the session bus did not start (see " + options.output + ".err)";
			return false;
		}
		address.erase(address.find('\n'));
		return true;
	}

	bool XServer::startWindowManager(std::string& error, WindowManager which)
	{
		ChildProcess::Options options;
		options.environment["DISPLAY"] = this->name;
		options.environment["HOME"] = this->folder;
		options.environment["XDG_CONFIG_HOME"] = this->folder + "/config";
		options.environment["XDG_CACHE_HOME"] = this->folder + "/cache";
		std::vector<std::string> command;
		std::string manager;
		bool composited = false;
		switch (which)
		{
		case WindowManager::Openbox:
			manager = "openbox";
			command = { "/usr/bin/openbox", "--sm-disable" };
			break;
		case WindowManager::Fluxbox:
			// Its configuration is made in HOME the first time, beside this one: no wallpaper. Its
			// style's wallpaper goes through fbsetbg, which fails with ImageMagick's viewer and
			// says so in a box of its own that takes the focus from the window under test.
			manager = "fluxbox";
			std::filesystem::create_directories(this->folder + "/.fluxbox");
			std::ofstream(this->folder + "/.fluxbox/overlay") << "background: none\n";
			command = { "/usr/bin/fluxbox" };
			break;
		case WindowManager::Xfwm4Composited:
		{
			// It keeps its settings behind a session bus and does not start without one.
			manager = "xfwm4";
			command = { "/usr/bin/xfwm4", "--compositor=on" };
			composited = true;
			std::string address;
			if (!this->startBus(address, error))
			{
				return false;
			}
			options.environment["DBUS_SESSION_BUS_ADDRESS"] = address;
			// No accessibility bus, whose launcher would outlive the test.
			options.environment["NO_AT_BRIDGE"] = "1";
			options.environment["SESSION_MANAGER"] = "";
			break;
		}
		case WindowManager::Icewm:
			manager = "icewm";
			command = { "/usr/bin/icewm" };
			break;
		case WindowManager::I3:
		{
			// Without a configuration of its own it takes the system's, which starts a bar and
			// its status program; one without the version line it takes for an old one. Its
			// socket's path must be short, and the folder's may not be.
			manager = "i3";
			const std::string config = this->folder + "/i3.config";
			std::ofstream(config) << "# i3 config file (v4)\n"
				"# The window manager alone: no bar, the focus where the window manager gives it.\n"
				"font fixed\n"
				"focus_follows_mouse no\n";
			char runtime[] = "/tmp/kelm-i3-XXXXXX";
			if (mkdtemp(runtime) == nullptr)
			{
				error = "no folder for i3's socket";
				return false;
			}
			this->runtime = runtime;
			options.environment["XDG_RUNTIME_DIR"] = this->runtime;
			command = { "/usr/bin/i3", "-c", config };
			break;
		}
		}
		options.output = this->folder + "/" + manager;
		if (!this->windowManager.start(command, options))
		{
			error = manager + " could not be started";
			return false;
		}
		bool taken = false;
		waitFor(manager + " to manage the screen", [&] {
			taken = managed(this->name, composited);
			return taken || !this->windowManager.running();
		});
		if (taken)
		{
			return true;
		}
		error = manager + " did not take the screen (see " + options.output + ".err)";
		return false;
	}

	void XServer::stop()
	{
		this->windowManager.stop();
		this->bus.stop();
		this->server.stop();
		if (!this->runtime.empty())
		{
			std::error_code ignored;
			std::filesystem::remove_all(this->runtime, ignored);
			this->runtime.clear();
		}
	}
}
