#include "quarn/Thread.h"

#include <pthread.h>
#include <system_error>

#include "quarn/qlog.h"

namespace quarn
{
	// The system keeps at most 15 bytes of a thread's name.
	static const size_t SYSTEM_NAME_LIMIT = 15;

	Thread::Thread(void (*function)(Thread*), const qstr& name) : function(function), name(name), running(false)
	{
	}

	Thread::~Thread()
	{
		if (this->running.load())
		{
			qlog::error("quarn", "Thread still running in destructor! Joining it; the thread should be joined before deleting it.");
			this->running.store(false);
		}
		this->_waitForEnd();
	}

	void Thread::start()
	{
		if (this->handle.joinable())
		{
			qlog::errorf("quarn", "Thread '%s' cannot start: it has not been joined since its last start.", this->name.c_str());
			return;
		}
		this->running.store(true);
		try
		{
			this->handle = std::thread(&Thread::_startRoutine, this);
		}
		catch (std::system_error& e)
		{
			this->running.store(false);
			qlog::errorf("quarn", "Could not create thread '%s': %s", this->name.c_str(), e.what());
		}
	}

	void Thread::join()
	{
		this->running.store(false);
		this->_waitForEnd();
	}

	bool Thread::isRunning() const
	{
		return this->running.load();
	}

	qstr Thread::getName() const
	{
		return this->name;
	}

	void Thread::execute()
	{
		// start has already marked the thread running; marking it again here would
		// undo a join that came before the new thread got this far.
		if (this->function != nullptr)
		{
			this->function(this);
		}
		this->running.store(false);
	}

	void Thread::_startRoutine(Thread* thread)
	{
		if (!thread->name.empty())
		{
			_setDebuggerName(pthread_self(), thread->name);
		}
		thread->execute();
	}

	void Thread::_setDebuggerName(std::thread::native_handle_type thread, const qstr& name)
	{
		size_t size = name.size();
		if (size > SYSTEM_NAME_LIMIT)
		{
			size = SYSTEM_NAME_LIMIT;
			// Do not cut a UTF-8 sequence in two.
			while (size > 0 && ((unsigned char)name.data()[size] & 0xC0) == 0x80)
			{
				--size;
			}
		}
		pthread_setname_np(thread, name.substr(0, size).c_str());
	}

	void Thread::_waitForEnd()
	{
		if (!this->handle.joinable())
		{
			return;
		}
		if (this->handle.get_id() == std::this_thread::get_id())
		{
			// A thread cannot wait for itself; let it end on its own.
			qlog::errorf("quarn", "Thread '%s' cannot join itself.", this->name.c_str());
			this->handle.detach();
			return;
		}
		this->handle.join();
	}
}
