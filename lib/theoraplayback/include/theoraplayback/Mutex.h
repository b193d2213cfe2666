#pragma once
// The lock every part of the library takes. Not re-entrant: the library never locks a
// mutex it already holds.

#include <mutex>

namespace theoraplayback
{
	class Mutex
	{
	public:
		Mutex() = default;
		~Mutex() = default;
		Mutex(const Mutex&) = delete;
		Mutex& operator=(const Mutex&) = delete;

		// Waits without a time limit.
		void lock();
		void unlock();

		// Locks a mutex for a scope. The normal path releases it explicitly; when the
		// destructor still holds it (an exception left the region) it unlocks and, with
		// logUnhandledUnlocks, says so in the library log.
		class ScopeLock
		{
		public:
			explicit ScopeLock(Mutex* mutex = nullptr, bool logUnhandledUnlocks = true);
			~ScopeLock();
			ScopeLock(const ScopeLock&) = delete;
			ScopeLock& operator=(const ScopeLock&) = delete;

			// Locks the mutex when none is held; false when one already is.
			bool acquire(Mutex* mutex);
			// Unlocks and forgets the mutex; false when none was held.
			bool release();

		private:
			Mutex* mutex;
			bool logUnhandledUnlocks;
		};

	private:
		std::mutex handle;
	};
}
