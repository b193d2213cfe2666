/*
 * All loader state lives in one function-local LoaderState guarded by its mutex. Its queue is
 * split in two: the first openedCount entries are opened, and the rest still wait to be opened.
 * The loader thread opens entries in order and starts decoders, each of which takes opened entries
 * from the front. Any buffer being opened or decoded is off the queue and listed in working, with
 * the mutex released. That lets forget wait for it. The loader returns once nothing is left, and
 * update or waitForIdle then join it.
 */
#include "mirl/AsyncLoader.h"

#include <thread>

#include "mirl/Buffer.h"

namespace mirl
{
	namespace
	{
		struct LoaderState
		{
			qarray<Buffer*> queue;
			// The first openedCount entries have their file open and wait for a decoder.
			int openedCount = 0;
			qmutex mutex;
			quarn::Thread* loader = nullptr;
			qarray<quarn::Thread*> decoders;
			int processorCount = 0;
			// Buffers a thread is opening or decoding right now, off the queue.
			qarray<Buffer*> working;

			// Runs at static destruction and waits until the loader has ended. The loader returns
			// only after its decoder list is empty.
			~LoaderState()
			{
				AsyncLoader::waitForIdle();
			}
		};

		LoaderState& state()
		{
			static LoaderState instance;
			return instance;
		}

		// With to below from, removing first leaves the target index valid: [A,B,C,D] with
		// moveTo(3,1) gives [A,D,B,C].
		void moveTo(qarray<Buffer*>& queue, int from, int to)
		{
			Buffer* buffer = queue.removeAt(from);
			queue.insertAt(to, buffer);
		}
	}

	void AsyncLoader::_startLoader()
	{
		LoaderState& s = state();
		s.loader = new quarn::Thread(&AsyncLoader::_loaderRoutine, "MIRL async loader");
		s.loader->start();
	}

	void AsyncLoader::update()
	{
		LoaderState& s = state();
		qmutex::ScopeLock lock(&s.mutex);
		// A running loader is left alone; a finished one is joined and deleted before a new one
		// may start.
		if (s.loader != nullptr)
		{
			if (s.loader->isRunning())
			{
				return;
			}
			s.loader->join();
			delete s.loader;
			s.loader = nullptr;
		}
		if (s.queue.size() > 0)
		{
			_startLoader();
		}
	}

	bool AsyncLoader::queueLoad(Buffer* buffer)
	{
		LoaderState& s = state();
		qmutex::ScopeLock lock(&s.mutex);
		if (s.processorCount == 0)
		{
			// Fixed at the first queueLoad. hardware_concurrency may report 0, hence the minimum
			// of 1.
			s.processorCount = std::max(1, (int)std::thread::hardware_concurrency());
		}
		if (s.queue.contains(buffer))
		{
			return false;
		}
		s.queue.push_back(buffer);
		if (s.loader == nullptr)
		{
			_startLoader();
		}
		return true;
	}

	bool AsyncLoader::prioritize(Buffer* buffer)
	{
		LoaderState& s = state();
		qmutex::ScopeLock lock(&s.mutex);
		const int index = s.queue.indexOf(buffer);
		if (index < 0)
		{
			return false;
		}
		// With openedCount 2, index 1 moves to 0, indices 0 and 2 stay, and index 4 moves to 2 so
		// it is opened next.
		if (index < s.openedCount && index > 0)
		{
			moveTo(s.queue, index, 0);
		}
		else if (index > s.openedCount)
		{
			moveTo(s.queue, index, s.openedCount);
		}
		return true;
	}

	bool AsyncLoader::isQueued(Buffer* buffer)
	{
		LoaderState& s = state();
		qmutex::ScopeLock lock(&s.mutex);
		return s.queue.contains(buffer);
	}

	void AsyncLoader::forget(Buffer* buffer)
	{
		LoaderState& s = state();
		qmutex::ScopeLock lock(&s.mutex);
		const int index = s.queue.indexOf(buffer);
		if (index >= 0)
		{
			s.queue.removeAt(index);
			// Shrinking the count keeps it pointing at the first unopened entry.
			if (index < s.openedCount)
			{
				--s.openedCount;
			}
		}
		// A buffer in working is held by a thread that dropped the mutex. Yielding with the lock
		// released lets that thread finish and remove it.
		while (s.working.contains(buffer))
		{
			lock.release();
			std::this_thread::yield();
			lock.acquire(&s.mutex);
		}
	}

	void AsyncLoader::waitForIdle()
	{
		LoaderState& s = state();
		while (true)
		{
			qmutex::ScopeLock lock(&s.mutex);
			if (s.loader == nullptr)
			{
				return;
			}
			if (!s.loader->isRunning())
			{
				s.loader->join();
				delete s.loader;
				s.loader = nullptr;
				return;
			}
			lock.release();
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
	}

	int AsyncLoader::getThreadCount()
	{
		LoaderState& s = state();
		qmutex::ScopeLock lock(&s.mutex);
		int count = 0;
		if (s.loader != nullptr && s.loader->isRunning())
		{
			++count;
		}
		for (quarn::Thread* decoder : s.decoders)
		{
			if (decoder->isRunning())
			{
				++count;
			}
		}
		return count;
	}

	void AsyncLoader::_loaderRoutine(quarn::Thread*)
	{
		LoaderState& s = state();
		qmutex::ScopeLock lock(&s.mutex);
		while (true)
		{
			bool opened = false;
			// The first unopened entry is opened with the mutex released, so prioritize, forget or
			// a decoder may shift the queue meanwhile; its index is looked up again.
			while (s.openedCount < (int)s.queue.size())
			{
				Buffer* buffer = s.queue[s.openedCount];
				s.working.push_back(buffer);
				lock.release();
				const bool ok = buffer->openForAsync();
				lock.acquire(&s.mutex);
				s.working.remove(buffer);
				const int index = s.queue.indexOf(buffer);
				if (index < 0)
				{
					// Forgotten meanwhile; nothing more to do with it.
					continue;
				}
				if (ok)
				{
					// Entries may have been put at the boundary meanwhile; the buffer is moved
					// back there before being counted as opened.
					if (index > s.openedCount)
					{
						moveTo(s.queue, index, s.openedCount);
					}
					if (index >= s.openedCount)
					{
						++s.openedCount;
					}
					opened = true;
				}
				else
				{
					s.queue.removeAt(index);
					if (index < s.openedCount)
					{
						--s.openedCount;
					}
				}
			}
			int started = 0;
			if (s.openedCount >= 1)
			{
				int running = 0;
				for (quarn::Thread* decoder : s.decoders)
				{
					running += (decoder->isRunning() ? 1 : 0);
				}
				// openedCount 5, processorCount 4 and 1 running start 3 decoders; a negative value
				// starts none.
				const int wanted = std::min(s.openedCount, s.processorCount) - running;
				for (int i = 0; i < wanted; ++i)
				{
					quarn::Thread* decoder = new quarn::Thread(&AsyncLoader::_decoderRoutine, "MIRL async decoder");
					s.decoders.push_back(decoder);
					decoder->start();
					++started;
				}
			}
			// Returns only when no decoder thread is listed, this pass opened and started nothing,
			// and the queue is empty.
			if (s.decoders.size() == 0 && !opened && started == 0 && s.openedCount == 0 && s.queue.size() == 0)
			{
				return;
			}
			for (int i = (int)s.decoders.size() - 1; i >= 0; --i)
			{
				quarn::Thread* decoder = s.decoders[i];
				// Finished decoders are joined with the mutex released, since a decoder still
				// needs it to leave its loop.
				if (!decoder->isRunning())
				{
					s.decoders.removeAt(i);
					lock.release();
					decoder->join();
					delete decoder;
					lock.acquire(&s.mutex);
				}
			}
			// Decoders still running: a short sleep rather than spinning on the lock.
			lock.release();
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
			lock.acquire(&s.mutex);
		}
	}

	void AsyncLoader::_decoderRoutine(quarn::Thread*)
	{
		LoaderState& s = state();
		qmutex::ScopeLock lock(&s.mutex);
		// The front entries are exactly the opened ones, so each pass takes one and shrinks the
		// count.
		while (s.openedCount > 0)
		{
			Buffer* buffer = s.queue.removeAt(0);
			--s.openedCount;
			s.working.push_back(buffer);
			lock.release();
			buffer->decodeAsync();
			lock.acquire(&s.mutex);
			s.working.remove(buffer);
		}
	}
}
