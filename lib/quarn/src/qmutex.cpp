#include "quarn/qmutex.h"

#include <cinttypes>
#include <cstdint>

#include "quarn/exception.h"
#include "quarn/qlog.h"

qmutex::qmutex(const qstr& name) : name(name), owner(std::thread::id())
{
}

qmutex::~qmutex()
{
}

qstr qmutex::_displayName(const qstr& name, const void* address)
{
	if (!name.empty())
	{
		return name;
	}
	// glibc's %p already writes "0x"; print the number itself.
	return qsprintf("<0x%0*" PRIXPTR ">", (int)(sizeof(void*) * 2), (uintptr_t)address);
}

void qmutex::lock()
{
	// Only this thread can have stored its own id, so the check needs no lock.
	if (this->owner.load() == std::this_thread::get_id())
	{
		qstr message = qsprintf("'%s' is deadlocked!", _displayName(this->name, this).c_str());
		qlog::writeConsole("qmutex", message, 1000);
		throw quarn::exception(message, __FILE__, __LINE__);
	}
	this->systemLock.lock();
	this->owner.store(std::this_thread::get_id());
}

void qmutex::unlock()
{
	if (this->owner.load() != std::this_thread::get_id())
	{
		// Unlocking a lock held by another thread (or by none) would break it for its holder.
		qlog::writeConsole("qmutex", qsprintf("ERROR: '%s' is unlocked by a thread that does not hold it!",
			_displayName(this->name, this).c_str()), 3);
		return;
	}
	this->owner.store(std::thread::id());
	this->systemLock.unlock();
}

qmutex::ScopeLock::ScopeLock(qmutex* mutex, bool logUnhandledUnlocks) : mutex(nullptr), logUnhandledUnlocks(logUnhandledUnlocks)
{
	if (mutex != nullptr)
	{
		mutex->lock();
		this->mutex = mutex;
	}
}

qmutex::ScopeLock::~ScopeLock()
{
	if (this->mutex == nullptr)
	{
		return;
	}
	// Formatting the name costs on every unlock; build it only for the warning,
	// and before unlocking, since the mutex may be gone once another thread has it.
	qstr name;
	if (this->logUnhandledUnlocks)
	{
		name = _displayName(this->mutex->name, this);
	}
	this->mutex->unlock();
	this->mutex = nullptr;
	if (this->logUnhandledUnlocks)
	{
		qlog::warnf("qmutex", "'%s' has been scope-unlocked automatically!", name.c_str());
	}
}

bool qmutex::ScopeLock::acquire(qmutex* mutex)
{
	if (this->mutex != nullptr || mutex == nullptr)
	{
		return false;
	}
	mutex->lock();
	this->mutex = mutex;
	return true;
}

bool qmutex::ScopeLock::release()
{
	if (this->mutex == nullptr)
	{
		return false;
	}
	this->mutex->unlock();
	this->mutex = nullptr;
	return true;
}
