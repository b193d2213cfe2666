#pragma once
// The centre of the library: creates, owns and destroys clips, runs the decoding
// workers and decides on every worker turn which clip it decodes next.

#include <cstddef>
#include <list>
#include <string>
#include <vector>

#include "theoraplayback/Mutex.h"

namespace theoraplayback
{
	class DataSource;
	class VideoClip;
	class WorkerThread;

	class VideoManager
	{
	public:
		// Throws when workerThreadCount is below 1.
		explicit VideoManager(int workerThreadCount = 1);
		// Stops the workers, then deletes the clips still registered.
		virtual ~VideoManager();
		VideoManager(const VideoManager&) = delete;
		VideoManager& operator=(const VideoManager&) = delete;

		// Opens a clip and decodes its first frame on the calling thread. Takes ownership
		// of the source in every case (on failure it is deleted). A precached-frame count
		// of 0 or below takes the default. Load errors propagate as _GenericException.
		VideoClip* createVideoClip(DataSource* dataSource, int outputMode, int numPrecachedOverride = 0,
		                           bool usePower2Stride = false);
		// The same over a disk file.
		VideoClip* createVideoClip(const std::string& filename, int outputMode, int numPrecachedOverride = 0,
		                           bool usePower2Stride = false);
		// Waits for a worker busy with the clip, then deletes it. Null does nothing.
		void destroyVideoClip(VideoClip* clip);

		// The scheduling rule; called by the workers. A clip stays with the worker that was
		// given it last, while that worker lives and takes no other clip: another worker does
		// not take it meanwhile, since decoding on with the same thread finds the decoder's
		// state still in that core's cache.
		VideoClip* getNextClipToDecode(WorkerThread* caller);
		// The clip has work again (a frame freed, a seek asked for): wakes the worker it stays
		// with, or else one idle worker, rather than leaving it to the next look.
		void wakeWorkerFor(VideoClip* clip);

		void createWorkerThreads(int count);
		// Tells every worker to stop, wakes the idle ones and waits for all.
		void destroyWorkerThreads();
		int getNumWorkerThreads() const { return (int)this->workerThreads.size(); }

		// Lockstep, for runs that must repeat frame for frame (the engine's test program): the
		// workers stop and clips are decoded only by decodeAhead and waitForCache, on the
		// calling thread, so what a frame sees of a clip never depends on how busy the machine
		// is. Turned off, as many workers as before start again. Main thread.
		void setLockstep(bool on);
		bool isLockstep() const { return this->lockstep; }
		// In lockstep: decodes until every clip's queue is full or its data ended, and carries
		// out the pending seeks; a clip that cannot decode now is left for the next call, never
		// waited for. Does nothing otherwise (the workers do it as they go).
		void decodeAhead();

		std::string getVersionString();
		std::vector<std::string> getSupportedDecoders();
		void logMessage(const std::string& text);

		int getDefaultNumPrecachedFrames() const { return this->defaultNumPrecachedFrames; }
		// The bytes one clip's frame queue may take, for clips created from now on; a clip asked
		// for more frames caches fewer ahead, and one whose single frame is larger is refused.
		// 0 restores the default.
		size_t getFrameMemoryBudget() const { return this->frameMemoryBudget; }
		void setFrameMemoryBudget(size_t bytes);
		// Clips in creation order (main thread).
		const std::vector<VideoClip*>& getClips() const { return this->clips; }
		// The work log's length, for the scheduler's bound.
		int getWorkLogSize();

	protected:
		friend class WorkerThread;

		std::vector<WorkerThread*> workerThreads;
		// Every worker object alive for this manager, its own and any other (under workMutex).
		std::vector<WorkerThread*> liveWorkers;
		std::vector<VideoClip*> clips;
		std::list<VideoClip*> workLog;
		int defaultNumPrecachedFrames = 8;
		size_t frameMemoryBudget;
		Mutex workMutex;
		bool lockstep = false;
		// The workers to start again when lockstep ends.
		int lockstepWorkers = 0;

		void _registerWorker(WorkerThread* worker);
		// Forgets the worker and lets go of the clip that stays with it.
		void _unregisterWorker(WorkerThread* worker);
		// wakeWorkerFor with workMutex held.
		void _wakeWorkerFor(VideoClip* clip);
	};

	// The one manager, set by its constructor and cleared by its destructor.
	VideoManager* getManager();
}
