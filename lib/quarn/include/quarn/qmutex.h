#pragma once
// A plain lock with an optional name, taken through ScopeLock.
// It is not re-entrant: a thread that locks a mutex it already holds gets the
// report "'<name>' is deadlocked!" on the console and a quarn::exception instead
// of the lock.

#include <atomic>
#include <mutex>
#include <thread>

#include "quarn/qstr.h"

class qmutex
{
public:
	// Releases the mutex it holds when it goes out of scope.
	class ScopeLock
	{
	public:
		// Locks mutex when it is not null. With logUnhandledUnlocks, a release
		// left to the destructor is reported as a warning.
		ScopeLock(qmutex* mutex, bool logUnhandledUnlocks = false);
		~ScopeLock();
		ScopeLock(const ScopeLock&) = delete;
		ScopeLock& operator=(const ScopeLock&) = delete;

		// Locks and holds mutex; false when one is already held or mutex is null.
		bool acquire(qmutex* mutex);
		// Unlocks the held mutex; false when none is held.
		bool release();

	protected:
		qmutex* mutex;
		bool logUnhandledUnlocks;
	};

	qmutex(const qstr& name = "");
	// The mutex must not be held any more.
	~qmutex();
	qmutex(const qmutex&) = delete;
	qmutex& operator=(const qmutex&) = delete;

	// Waits for the lock and takes it. Locking again on the owning thread
	// reports the dead lock and throws quarn::exception without locking.
	void lock();
	// Gives the lock back; only the owning thread may do so.
	void unlock();

protected:
	std::mutex systemLock;
	qstr name;
	// The holding thread, empty while unlocked; lets a thread see that it holds the lock.
	std::atomic<std::thread::id> owner;

	// The name, or "<0x...>" with the address for a nameless mutex or scope lock.
	static qstr _displayName(const qstr& name, const void* address);
};
