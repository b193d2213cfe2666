#pragma once
// A thread running one object's execute(). Stopping is cooperative: stop() clears the
// running flag, which the body reads at the top of every turn, and joins the thread.

#include <thread>

#include "theoraplayback/Mutex.h"

namespace theoraplayback
{
	class Thread
	{
	public:
		Thread() = default;
		// Stops the thread when it still runs (a subclass stops it in its own destructor,
		// before its part of the object is gone).
		virtual ~Thread();
		Thread(const Thread&) = delete;
		Thread& operator=(const Thread&) = delete;

		// The thread body.
		virtual void execute() = 0;

		// Sets running and starts the thread on execute().
		void start();
		// Clears running and waits for the body to return.
		void stop();
		// Clears running without waiting: many threads told first and joined after wait for
		// the slowest of them once, not for each in turn.
		void requestStop();
		// The running flag, read under the thread's mutex.
		bool isRunning();

	protected:
		Mutex mutex;
		std::thread handle;
		bool running = false;
	};
}
