#pragma once
// A decoding worker: each turn it asks the manager for a clip, carries out a pending
// seek and decodes one frame of it.

#include <atomic>

#include "theoraplayback/Thread.h"

namespace theoraplayback
{
	class VideoClip;
	class VideoManager;

	class WorkerThread : public Thread
	{
	public:
		explicit WorkerThread(VideoManager* manager);
		~WorkerThread() override;

		// Turns until stopped; 100 ms of sleep after a turn without work.
		void execute() override;
		// One turn; false when the manager had no clip to decode.
		bool decodeTurn();
		// The work of a turn on a clip the manager assigned to this worker: a pending seek,
		// one frame; then the assignment is cleared.
		void decodeClip(VideoClip* clip);

		// The clip being decoded now, null between turns.
		VideoClip* getClip() const { return this->clip.load(); }

	private:
		VideoManager* manager;
		std::atomic<VideoClip*> clip{nullptr};
	};
}
