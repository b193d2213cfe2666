/*
 * Runs a loop that asks the manager for a clip, gives it one decode step and clears the clip's
 * assignment afterwards. Between turns the thread sleeps on a condition variable that wake() and
 * wakeIfIdle() end early; woken is kept as a flag, so a wake sent while the thread is busy is not
 * lost. decodeTurn lets a caller drive the same turn on its own thread.
 */
#include "theoraplayback/WorkerThread.h"

#include <chrono>

#include "theoraplayback/VideoClip.h"
#include "theoraplayback/VideoManager.h"

namespace theoraplayback
{
	// Counts idle waits that ended by timeout after the running state had already turned off.
	std::atomic<int> WorkerThread::stopsHeardLate{0};

	WorkerThread::WorkerThread(VideoManager* manager) : manager(manager)
	{
		if (manager != nullptr)
		{
			manager->_registerWorker(this);
		}
	}

	WorkerThread::~WorkerThread()
	{
		// Joined here, while execute() still has its object.
		this->stop();
		if (this->manager != nullptr)
		{
			this->manager->_unregisterWorker(this);
		}
	}

	void WorkerThread::execute()
	{
		while (this->isRunning())
		{
			VideoClip* clip = this->manager->getNextClipToDecode(this);
			if (clip == nullptr)
			{
				if (!this->idle(std::chrono::milliseconds(100)) && !this->isRunning())
				{
					++stopsHeardLate;
				}
			}
			else if (!this->decodeClip(clip))
			{
				// The queue is full or the data ended: the next look comes a moment later.
				this->idle(std::chrono::milliseconds(1));
			}
		}
	}

	bool WorkerThread::idle(std::chrono::milliseconds longest)
	{
		std::unique_lock<std::mutex> lock(this->wakeMutex);
		this->waiting = true;
		// A wake set before this call makes the predicate true, so the wait returns at once.
		this->wakeSignal.wait_for(lock, longest, [this]() { return this->woken; });
		const bool result = this->woken;
		this->woken = false;
		this->waiting = false;
		return result;
	}

	void WorkerThread::wake()
	{
		std::lock_guard<std::mutex> lock(this->wakeMutex);
		this->woken = true;
		if (this->waiting)
		{
			this->wakeSignal.notify_one();
		}
	}

	bool WorkerThread::wakeIfIdle()
	{
		std::lock_guard<std::mutex> lock(this->wakeMutex);
		// Only a thread already waiting is taken.
		if (!this->waiting)
		{
			return false;
		}
		this->woken = true;
		this->wakeSignal.notify_one();
		return true;
	}

	bool WorkerThread::decodeTurn()
	{
		VideoClip* clip = this->manager->getNextClipToDecode(this);
		if (clip == nullptr)
		{
			return false;
		}
		this->decodeClip(clip);
		return true;
	}

	bool WorkerThread::decodeClip(VideoClip* clip)
	{
		this->clip = clip;
		const bool decoded = clip->decodeStep();
		// The manager may be waiting for this to destroy the clip.
		clip->assignedWorkerThread = nullptr;
		this->clip = nullptr;
		return decoded;
	}
}
