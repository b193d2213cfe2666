#pragma once
// A decoding worker: each turn it asks the manager for a clip, carries out a pending
// seek and decodes one frame of it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "theoraplayback/Thread.h"

namespace theoraplayback
{
	class VideoClip;
	class VideoManager;

	class WorkerThread : public Thread
	{
	public:
		// Registered with the manager, which keeps a clip with the worker that decoded it last
		// (see VideoManager::getNextClipToDecode); a manager deleted first lets go of it.
		explicit WorkerThread(VideoManager* manager);
		~WorkerThread() override;

		// Turns until stopped; up to 100 ms of idling after a turn without a clip, 1 ms after
		// one that decoded nothing.
		void execute() override;
		// One turn; false when the manager had no clip to decode.
		bool decodeTurn();
		// The work of a turn on a clip the manager assigned to this worker (VideoClip::decodeStep),
		// then the assignment is cleared; false when no frame was decoded.
		bool decodeClip(VideoClip* clip);

		// The clip being decoded now, null between turns.
		VideoClip* getClip() const { return this->clip.load(); }

		// Waits until woken or the time passed; true when woken. A wake that came while the
		// worker was busy ends its next wait at once, so none is lost.
		bool idle(std::chrono::milliseconds longest);
		// Ends the current or the next wait.
		void wake();
		// Wakes the worker only when it is waiting now; true when it was.
		bool wakeIfIdle();

		// Idle waits, of all workers so far, that ran their full time and found the worker
		// told to stop: a stop that came during such a wait was not heard until it ran out.
		static int getNumStopsHeardLate() { return stopsHeardLate.load(); }

	private:
		friend class VideoManager;

		VideoManager* manager;
		std::atomic<VideoClip*> clip{nullptr};
		std::mutex wakeMutex;
		std::condition_variable wakeSignal;
		bool woken = false;
		bool waiting = false;
		static std::atomic<int> stopsHeardLate;
	};
}
