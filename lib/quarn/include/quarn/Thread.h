#pragma once
// A named system thread that runs one function. The owner starts it, polls
// isRunning to see whether the work is done, and joins it before deleting it.

#include <atomic>
#include <thread>

#include "quarn/qstr.h"

namespace quarn
{
	class Thread
	{
	public:
		// function receives this object; name (may be empty) is shown to debuggers
		// and tools, cut to the system's 15 bytes.
		Thread(void (*function)(Thread*), const qstr& name);
		// A thread still running is reported as an error and joined: it is never killed.
		virtual ~Thread();
		Thread(const Thread&) = delete;
		Thread& operator=(const Thread&) = delete;

		// Marks the thread running and starts the system thread. A failed start is
		// logged and leaves the object not running.
		void start();
		// Clears the running mark, then waits for the system thread to end.
		void join();
		// True from start until the function returns or join is called.
		bool isRunning() const;
		qstr getName() const;

		// Runs on the new thread: calls the function, then clears the running mark.
		// The mark is set by start alone, so a join issued early is never undone.
		virtual void execute();

	protected:
		void (*function)(Thread*);
		std::thread handle;
		qstr name;
		// Written by the owner and by the thread itself.
		std::atomic<bool> running;

		// Entry of the system thread.
		static void _startRoutine(Thread* thread);
		// Names the given thread for debuggers and tools.
		static void _setDebuggerName(std::thread::native_handle_type thread, const qstr& name);
		// Waits for the system thread, if there is one, and forgets it.
		void _waitForEnd();
	};
}
