#include "XServer.h"

#include <poll.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "WaitFor.h"

// Last: its macros clash with the names of the others.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace kelmtest
{
	namespace
	{
		bool managed(const std::string& display)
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

	bool XServer::startWindowManager(std::string& error)
	{
		ChildProcess::Options options;
		options.output = this->folder + "/openbox";
		// The window manager's defaults, never a user's own configuration.
		options.environment["DISPLAY"] = this->name;
		options.environment["HOME"] = this->folder;
		options.environment["XDG_CONFIG_HOME"] = this->folder + "/config";
		if (!this->windowManager.start({ "/usr/bin/openbox", "--sm-disable" }, options))
		{
			error = "openbox could not be started";
			return false;
		}
		bool taken = false;
		waitFor("openbox to manage the screen", [&] {
			taken = managed(this->name);
			return taken || !this->windowManager.running();
		});
		if (taken)
		{
			return true;
		}
		error = "openbox did not take the screen (see " + options.output + ".err)";
		return false;
	}

	void XServer::stop()
	{
		this->windowManager.stop();
		this->server.stop();
	}
}
