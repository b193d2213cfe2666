/*
 * Owns the clips and the worker threads that decode them, and keeps one process-wide pointer to
 * the last manager built. Workers ask getNextClipToDecode for a clip, which is marked as assigned
 * to them under workMutex until the worker clears the mark; destroyVideoClip waits for that mark
 * before deleting. Scheduling weighs each clip's priority against how far ahead it is decoded and
 * how many turns it had recently, as recorded in workLog. In lockstep mode the workers are stopped
 * and decodeAhead fills the queues on the caller's thread.
 */
#include "theoraplayback/VideoManager.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <new>
#include <thread>

#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include "FrameBufferPool.h"
#include "Theora/VideoClip_Theora.h"
#include "theoraplayback/Exception.h"
#include "theoraplayback/FileDataSource.h"
#include "theoraplayback/FrameQueue.h"
#include "theoraplayback/Log.h"
#include "theoraplayback/WorkerThread.h"

namespace theoraplayback
{
	namespace
	{
		// Set by each constructor and cleared only by the destructor of the manager it still
		// points to; getManager can return null.
		VideoManager* manager = nullptr;

		const int versionMajor = 1;
		const int versionMinor = 1;
	}

	VideoManager* getManager()
	{
		return manager;
	}

	VideoManager::VideoManager(int workerThreadCount) : frameMemoryBudget(VideoClip::defaultFrameMemoryBudget)
	{
		if (workerThreadCount < 1)
		{
			THEORAPLAYBACK_THROW("Unable to create VideoManager, at least one worker thread is reqired",
			                     "../../src/VideoManager.cpp");
		}
		manager = this;
		this->logMessage("Initializing Theora Playback Library (" + this->getVersionString() + ")\n" +
		                 "  - libtheora version: " + TheoraLibrary::builtVersion() + "\n" + "  - libvorbis version: " +
		                 vorbis_version_string() + "\n" + std::string(36, '-'));
		this->createWorkerThreads(workerThreadCount);
	}

	VideoManager::~VideoManager()
	{
		this->destroyWorkerThreads();
		// The threads in workerThreads are stopped and deleted first, so none of them is inside a
		// decode step when the clips are deleted.
		Mutex::ScopeLock lock(&this->workMutex);
		for (VideoClip* clip : this->clips)
		{
			delete clip;
		}
		this->clips.clear();
		this->workLog.clear();
		// Worker objects of the caller's may outlive the manager.
		for (WorkerThread* worker : this->liveWorkers)
		{
			// Their destructors check for a null manager and then skip unregistering.
			worker->manager = nullptr;
		}
		this->liveWorkers.clear();
		lock.release();
		FrameBufferPool::clear();
		if (manager == this)
		{
			manager = nullptr;
		}
	}

	VideoClip* VideoManager::createVideoClip(DataSource* dataSource, int outputMode, int numPrecachedOverride,
	                                         bool usePower2Stride)
	{
		// Owned from the start, so the source is deleted if the clip cannot be allocated or its
		// constructor throws, as for an invalid output mode.
		std::unique_ptr<DataSource> source(dataSource);
		Mutex::ScopeLock lock(&this->workMutex);
		// An override of 0 or below falls back to the manager's default.
		const int frames = numPrecachedOverride > 0 ? numPrecachedOverride : this->defaultNumPrecachedFrames;
		this->logMessage("Creating video from data source: " + source->repr() + " [" + std::to_string(frames) +
		                 " precached frames].");
		std::unique_ptr<VideoClip> clip;
		try
		{
			// Only bad_alloc turns into a null return; any other exception, such as an invalid
			// output mode, leaves this call.
			clip = std::make_unique<VideoClip_Theora>(source.get(), outputMode, frames, usePower2Stride);
		}
		catch (std::bad_alloc&)
		{
			this->logMessage("Failed creating video clip: " + source->repr());
			lock.release();
			return nullptr;
		}
		clip->frameMemoryBudget = this->frameMemoryBudget;
		clip->manager = this;
		// From here on the clip owns the source, also when loading fails.
		clip->load(source.release());
		// One frame is decoded here, on the caller's thread, so a new clip has a ready first frame
		// before any worker runs.
		clip->decodeNextFrame();
		this->clips.push_back(clip.get());
		this->_wakeWorkerFor(clip.get());
		lock.release();
		return clip.release();
	}

	void VideoManager::setFrameMemoryBudget(size_t bytes)
	{
		// 0 restores the default; the value reaches only clips created afterwards.
		this->frameMemoryBudget = bytes > 0 ? bytes : VideoClip::defaultFrameMemoryBudget;
	}

	VideoClip* VideoManager::createVideoClip(const std::string& filename, int outputMode, int numPrecachedOverride,
	                                         bool usePower2Stride)
	{
		return this->createVideoClip(new FileDataSource(filename), outputMode, numPrecachedOverride, usePower2Stride);
	}

	void VideoManager::destroyVideoClip(VideoClip* clip)
	{
		if (clip == nullptr)
		{
			return;
		}
		this->logMessage("Destroying video clip: " + clip->getName());
		Mutex::ScopeLock lock(&this->workMutex);
		bool waited = false;
		// The worker clears its assignment without the work mutex, so this wait ends.
		while (clip->assignedWorkerThread.load() != nullptr)
		{
			if (!waited)
			{
				this->logMessage(" - Waiting for WorkerThread to finish decoding in order to destroy");
				waited = true;
			}
			// workMutex stays held, so no worker can be given a new clip while this waits.
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
		if (waited)
		{
			this->logMessage(" - WorkerThread done, destroying...");
		}
		auto it = std::find(this->clips.begin(), this->clips.end(), clip);
		if (it != this->clips.end())
		{
			this->clips.erase(it);
		}
		// The clip's entries leave workLog too, so trimming the log never decrements workCount on
		// a deleted clip.
		this->workLog.remove(clip);
		delete clip;
		lock.release();
	}

	VideoClip* VideoManager::getNextClipToDecode(WorkerThread* caller)
	{
		Mutex::ScopeLock lock(&this->workMutex);
		struct Candidate
		{
			VideoClip* clip;
			float priority;
			float queued;
			float work;
		};
		std::vector<Candidate> candidates;
		// Paused clips are decoded only when nothing else needs work (or they wait for their cache).
		for (int pass = 0; pass < 2 && candidates.empty(); ++pass)
		{
			for (VideoClip* clip : this->clips)
			{
				// Skips a clip a worker is decoding, and one kept by another worker; only its
				// keeper may take it.
				if (clip->assignedWorkerThread.load() != nullptr || (clip->keeper != nullptr && clip->keeper != caller))
				{
					continue;
				}
				// A step on it would find nothing to do, and the worker would come back at once.
				if (clip->isDecodingOver())
				{
					continue;
				}
				if (pass == 0 && clip->isPublishedPaused() && !clip->waitingForCache.load())
				{
					continue;
				}
				const int ready = clip->getNumReadyFrames();
				if (ready >= clip->frameQueue->getSize())
				{
					continue;
				}
				// A stopped clock (speed 0 or below) has nothing queued ahead in time.
				const float rate = clip->fps * clip->publishedSpeed.load();
				// Seconds of video decoded ahead: 6 ready frames at 25 fps and speed 1 give 0.24
				// s.
				const float queued = rate > 0.0f ? ready / rate : 0.0f;
				candidates.push_back({clip, clip->priority.load(), queued, (float)clip->workCount});
			}
		}

		float maxQueued = 0.0f;
		float totalWork = 0.0f;
		for (const Candidate& c : candidates)
		{
			if (c.queued > maxQueued)
			{
				maxQueued = c.queued;
			}
			totalWork += c.work;
		}
		// Guards both divisions below: with no recorded work or nothing queued ahead, the divisor
		// is 1.
		if (totalWork == 0.0f)
		{
			totalWork = 1.0f;
		}
		if (maxQueued == 0.0f)
		{
			maxQueued = 1.0f;
		}
		std::vector<float> weights;
		float totalWeight = 0.0f;
		for (const Candidate& c : candidates)
		{
			// A clip's weight falls by up to half as its queue nears the fullest one's: priority 1
			// with queued equal to maxQueued gives 0.5, with nothing queued 1.
			const float weight = c.priority * (1.0f - 0.5f * c.queued / maxQueued);
			weights.push_back(weight);
			totalWeight += weight;
		}
		VideoClip* chosen = nullptr;
		float best = -1.0f;
		for (size_t i = 0; i < candidates.size(); ++i)
		{
			const float share = totalWeight != 0.0f ? weights[i] / totalWeight : 0.0f;
			// The winner is the clip whose share of the weight most exceeds its share of recent
			// turns; a clip with no turns lately scores its full share.
			const float score = share - candidates[i].work / totalWork;
			if (score > best)
			{
				best = score;
				chosen = candidates[i].clip;
			}
		}

		if (chosen != nullptr)
		{
			chosen->assignedWorkerThread = caller;
			// A worker keeps only the clip it was given last.
			for (VideoClip* clip : this->clips)
			{
				if (clip->keeper == caller)
				{
					clip->keeper = nullptr;
				}
			}
			// The keeper may come back for this clip while other workers pass it over, and wakes
			// for the clip go to it.
			chosen->keeper = caller;
			// With one clip there is nothing to balance, so no turn is counted.
			if (this->clips.size() > 1)
			{
				this->workLog.push_back(chosen);
				++chosen->workCount;
			}
			// The log holds 50 turns per clip beyond the first: 3 clips keep 100 entries, and with
			// one clip the limit is 0 and the log empties.
			const size_t limit = 50 * (this->clips.size() - 1);
			while (this->workLog.size() > limit)
			{
				--this->workLog.front()->workCount;
				this->workLog.pop_front();
			}
		}
		lock.release();
		return chosen;
	}

	void VideoManager::wakeWorkerFor(VideoClip* clip)
	{
		Mutex::ScopeLock lock(&this->workMutex);
		this->_wakeWorkerFor(clip);
		lock.release();
	}

	void VideoManager::_wakeWorkerFor(VideoClip* clip)
	{
		// A registered keeper is alive: unregistering clears its clip under workMutex.
		if (clip->keeper != nullptr)
		{
			clip->keeper->wake();
			return;
		}
		// Otherwise the first worker found waiting is woken; if none waits, no one is woken.
		for (WorkerThread* worker : this->workerThreads)
		{
			if (worker->wakeIfIdle())
			{
				return;
			}
		}
	}

	void VideoManager::_registerWorker(WorkerThread* worker)
	{
		Mutex::ScopeLock lock(&this->workMutex);
		this->liveWorkers.push_back(worker);
		lock.release();
	}

	void VideoManager::_unregisterWorker(WorkerThread* worker)
	{
		Mutex::ScopeLock lock(&this->workMutex);
		this->liveWorkers.erase(std::remove(this->liveWorkers.begin(), this->liveWorkers.end(), worker), this->liveWorkers.end());
		for (VideoClip* clip : this->clips)
		{
			if (clip->keeper == worker)
			{
				clip->keeper = nullptr;
			}
		}
		lock.release();
	}

	void VideoManager::createWorkerThreads(int count)
	{
		for (int i = 0; i < count; ++i)
		{
			WorkerThread* worker = new WorkerThread(this);
			// Started before it is listed, and outside workMutex; its constructor has already
			// registered it as live.
			worker->start();
			Mutex::ScopeLock lock(&this->workMutex);
			this->workerThreads.push_back(worker);
			lock.release();
		}
	}

	void VideoManager::destroyWorkerThreads()
	{
		// Taken out first, so that no wake reaches a worker being deleted.
		std::vector<WorkerThread*> stopping;
		Mutex::ScopeLock lock(&this->workMutex);
		stopping.swap(this->workerThreads);
		lock.release();
		// All are told, and the idle ones woken, before any is joined.
		for (WorkerThread* worker : stopping)
		{
			worker->requestStop();
			worker->wake();
		}
		for (WorkerThread* worker : stopping)
		{
			worker->stop();
			delete worker;
		}
	}

	void VideoManager::setLockstep(bool on)
	{
		if (on == this->lockstep)
		{
			return;
		}
		this->lockstep = on;
		if (on)
		{
			// The count is remembered so that leaving lockstep recreates as many workers, at least
			// one.
			this->lockstepWorkers = (int)this->workerThreads.size();
			this->destroyWorkerThreads();
		}
		else
		{
			this->createWorkerThreads(std::max(1, this->lockstepWorkers));
		}
	}

	void VideoManager::decodeAhead()
	{
		if (!this->lockstep)
		{
			return;
		}
		Mutex::ScopeLock lock(&this->workMutex);
		// Copied so the steps below run without holding workMutex.
		std::vector<VideoClip*> clips = this->clips;
		lock.release();
		for (VideoClip* clip : clips)
		{
			// A step decodes a frame, restarts a looping clip at its end or seeks: twice the
			// queue is plenty, and a clip that restarts without a frame cannot hold the caller.
			const int size = clip->frameQueue->getSize();
			for (int step = 0; step < 2 * size + 2; ++step)
			{
				// Stops once decoding is over or, with no seek pending, the queue holds a full set
				// of ready frames.
				if (clip->isDecodingOver() || (clip->seekFrame.load() == -1 && clip->getNumReadyFrames() >= size))
				{
					break;
				}
				// Nothing decoded now will be decoded by trying again at once.
				if (!clip->decodeStep())
				{
					break;
				}
			}
		}
	}

	std::string VideoManager::getVersionString()
	{
		return std::to_string(versionMajor) + "." + std::to_string(versionMinor);
	}

	std::vector<std::string> VideoManager::getSupportedDecoders()
	{
		return {"Theora"};
	}

	void VideoManager::logMessage(const std::string& text)
	{
		log(text);
	}

	int VideoManager::getWorkLogSize()
	{
		Mutex::ScopeLock lock(&this->workMutex);
		const int size = (int)this->workLog.size();
		lock.release();
		return size;
	}
}
