#pragma once
// FIFOs where game files should be, and a check that a read of one does not wait: a reader
// that opens a FIFO the plain way waits for a writer that never comes.

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "WaitFor.h"

namespace kelmtest
{
	// Puts a FIFO at the path in one step (made beside it, then renamed over whatever is
	// there); false when it cannot.
	inline bool placeFifo(const std::string& path)
	{
		const std::string fresh = path + ".fifo-new";
		::unlink(fresh.c_str());
		return (mkfifo(fresh.c_str(), 0600) == 0 && std::rename(fresh.c_str(), path.c_str()) == 0);
	}

	// Runs the action on a thread of its own and waits for it to end, within the bound of every
	// wait. An action still running then is taken to wait on the FIFO at fifoPath: the FIFO is
	// opened for writing and closed, which lets the action go on (it reads nothing), and the
	// answer is false. One still running after that waits on something else: the test program
	// stops there rather than hang. The action must not throw.
	inline bool endsWithoutWaiting(const std::string& fifoPath, const std::function<void()>& action)
	{
		std::atomic<bool> done{ false };
		std::thread runner([&]() {
			action();
			done = true;
		});
		const bool inTime = waitFor("the action to end", [&]() { return done.load(); });
		if (!inTime && !waitFor("the action to end once the FIFO had a writer", [&]() {
			int writer = ::open(fifoPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
			if (writer >= 0)
			{
				::close(writer);
			}
			return done.load();
		}))
		{
			std::fprintf(stderr, "the action still waits, and not on '%s'\n", fifoPath.c_str());
			std::abort();
		}
		runner.join();
		return inTime;
	}
}
