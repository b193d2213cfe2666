#include "theoraplayback/WorkerThread.h"

#include <chrono>
#include <exception>

#include "theoraplayback/Exception.h"
#include "theoraplayback/Log.h"
#include "theoraplayback/VideoClip.h"
#include "theoraplayback/VideoManager.h"

namespace theoraplayback
{
	WorkerThread::WorkerThread(VideoManager* manager) : manager(manager)
	{
	}

	WorkerThread::~WorkerThread()
	{
		// Joined here, while execute() still has its object.
		this->stop();
	}

	void WorkerThread::execute()
	{
		while (this->isRunning())
		{
			if (!this->decodeTurn())
			{
				std::this_thread::sleep_for(std::chrono::milliseconds(100));
			}
		}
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

	void WorkerThread::decodeClip(VideoClip* clip)
	{
		this->clip = clip;
		Mutex::ScopeLock lock(&clip->clipMutex);
		try
		{
			if (clip->seekFrame.load() >= 0)
			{
				clip->doSeek();
			}
			if (!clip->decodeNextFrame())
			{
				std::this_thread::sleep_for(std::chrono::milliseconds(1));
			}
		}
		catch (_GenericException& e)
		{
			log(clip->getName() + ": " + e.repr());
		}
		catch (std::exception& e)
		{
			log(clip->getName() + ": decoding failed: " + e.what());
		}
		// The manager may be waiting for this to destroy the clip.
		clip->assignedWorkerThread = nullptr;
		lock.release();
		this->clip = nullptr;
	}
}
