/*
 * Wraps a lock handle and adds ScopeLock. ScopeLock locks in its constructor and unlocks in its
 * destructor unless released first. When asked, it logs that automatic unlock.
 */
#include "theoraplayback/Mutex.h"

#include "theoraplayback/Log.h"

namespace theoraplayback
{
	void Mutex::lock()
	{
		this->handle.lock();
	}

	void Mutex::unlock()
	{
		this->handle.unlock();
	}

	Mutex::ScopeLock::ScopeLock(Mutex* mutex, bool logUnhandledUnlocks) : mutex(nullptr), logUnhandledUnlocks(logUnhandledUnlocks)
	{
		this->acquire(mutex);
	}

	Mutex::ScopeLock::~ScopeLock()
	{
		if (this->release() && this->logUnhandledUnlocks)
		{
			log("A mutex has been scope-unlocked automatically!");
		}
	}

	bool Mutex::ScopeLock::acquire(Mutex* mutex)
	{
		// Refuses a second lock through the same ScopeLock, and refuses a null mutex. Both return
		// false without locking.
		if (this->mutex != nullptr || mutex == nullptr)
		{
			return false;
		}
		this->mutex = mutex;
		this->mutex->lock();
		return true;
	}

	bool Mutex::ScopeLock::release()
	{
		// Returns true only when it actually unlocked. The destructor uses this to decide whether
		// to log.
		if (this->mutex == nullptr)
		{
			return false;
		}
		this->mutex->unlock();
		this->mutex = nullptr;
		return true;
	}
}
