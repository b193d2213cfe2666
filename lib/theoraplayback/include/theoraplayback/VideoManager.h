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

		// The scheduling rule; called by the workers.
		VideoClip* getNextClipToDecode(WorkerThread* caller);

		void createWorkerThreads(int count);
		void destroyWorkerThreads();
		int getNumWorkerThreads() const { return (int)this->workerThreads.size(); }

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
		std::vector<WorkerThread*> workerThreads;
		std::vector<VideoClip*> clips;
		std::list<VideoClip*> workLog;
		int defaultNumPrecachedFrames = 8;
		size_t frameMemoryBudget;
		Mutex workMutex;
	};

	// The one manager, set by its constructor and cleared by its destructor.
	VideoManager* getManager();
}
