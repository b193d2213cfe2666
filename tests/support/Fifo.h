#pragma once
// FIFOs where game files should be, and a bound on how long a read of one may wait: a
// reader that opens a FIFO the plain way waits for a writer that never comes.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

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

	// Runs the action on a thread of its own and waits up to the limit for it to end. An
	// action still running then is taken to wait on the FIFO at fifoPath: the FIFO is opened
	// for writing and closed, which lets the action go on (it reads nothing), and the answer
	// is false. One still running long after that waits on something else: the test program
	// stops there rather than hang. The action must not throw.
	inline bool endsWithoutWaiting(const std::string& fifoPath, const std::function<void()>& action,
		std::chrono::milliseconds limit = std::chrono::seconds(10))
	{
		std::mutex mutex;
		std::condition_variable changed;
		bool done = false;
		std::thread runner([&]() {
			action();
			std::lock_guard<std::mutex> lock(mutex);
			done = true;
			changed.notify_all();
		});
		std::unique_lock<std::mutex> lock(mutex);
		const bool inTime = changed.wait_for(lock, limit, [&]() { return done; });
		const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
		while (!done)
		{
			lock.unlock();
			int writer = ::open(fifoPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
			if (writer >= 0)
			{
				::close(writer);
			}
			lock.lock();
			if (!changed.wait_for(lock, std::chrono::milliseconds(50), [&]() { return done; }) &&
				std::chrono::steady_clock::now() > giveUp)
			{
				std::fprintf(stderr, "the action still waits, and not on '%s'\n", fifoPath.c_str());
				std::abort();
			}
		}
		lock.unlock();
		runner.join();
		return inTime;
	}
}
