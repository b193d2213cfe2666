#include "theoraplayback/Thread.h"

namespace theoraplayback
{
	Thread::~Thread()
	{
		this->stop();
	}

	void Thread::start()
	{
		Mutex::ScopeLock lock(&this->mutex);
		if (this->running)
		{
			lock.release();
			return;
		}
		this->running = true;
		lock.release();
		this->handle = std::thread([this]() { this->execute(); });
	}

	void Thread::requestStop()
	{
		Mutex::ScopeLock lock(&this->mutex);
		this->running = false;
		lock.release();
	}

	void Thread::stop()
	{
		this->requestStop();
		// Never killed: the body sees the flag at the top of its next turn.
		if (this->handle.joinable())
		{
			this->handle.join();
		}
	}

	bool Thread::isRunning()
	{
		Mutex::ScopeLock lock(&this->mutex);
		const bool result = this->running;
		lock.release();
		return result;
	}
}
