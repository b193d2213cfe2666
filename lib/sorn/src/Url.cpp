#include "sorn/Url.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include <quarn/qlog.h>

#include "sorn/Library.h"

extern char** environ;

namespace sorn
{
	// Schemes a browser or mail program handles; anything else could name a local
	// program or file that the desktop would run.
	static bool isOpenableUrl(const qstr& url)
	{
		size_t colon = url.find(':');
		if (colon == std::string::npos)
		{
			return false;
		}
		qstr scheme = qstr(url.substr(0, colon)).lowered();
		if (scheme != "http" && scheme != "https" && scheme != "mailto")
		{
			return false;
		}
		for (unsigned char c : url)
		{
			if (c < 0x20 || c == 0x7F)
			{
				return false;
			}
		}
		return true;
	}

	qstr trimUrl(const qstr& url)
	{
		size_t first = url.find_first_not_of(" \t\r\n");
		if (first == qstr::npos)
		{
			return qstr();
		}
		size_t last = url.find_last_not_of(" \t\r\n");
		return url.substr(first, last - first + 1);
	}

	bool openUrl(const qstr& url)
	{
		if (!isOpenableUrl(url))
		{
			qlog::warn(logTag, "Refusing to open URL (only http:, https: and mailto: are allowed): " + url);
			return false;
		}
		qlog::write(logTag, "Opening URL: " + url);
		// An argument vector, never a shell: nothing in the URL is interpreted.
		char program[] = "xdg-open";
		std::string argument = url;
		char* arguments[] = { program, &argument[0], nullptr };
		// The player ignores SIGPIPE while it runs; the opener, a shell script full of pipes, and
		// the browser it starts get it as any program does.
		posix_spawnattr_t attributes;
		posix_spawnattr_init(&attributes);
		sigset_t defaults;
		sigemptyset(&defaults);
		sigaddset(&defaults, SIGPIPE);
		posix_spawnattr_setsigdefault(&attributes, &defaults);
		posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
		pid_t child = 0;
		int error = posix_spawnp(&child, program, nullptr, &attributes, arguments, environ);
		posix_spawnattr_destroy(&attributes);
		if (error != 0)
		{
			qlog::error(logTag, qstr("Cannot start xdg-open: ") + std::strerror(error));
			return false;
		}
		// The opener may run as long as the browser does: reap it in the background.
		std::thread([child]()
		{
			int status = 0;
			while (waitpid(child, &status, 0) < 0 && errno == EINTR)
			{
			}
		}).detach();
		return true;
	}
}
