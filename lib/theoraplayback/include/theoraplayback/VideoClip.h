#pragma once
// One open video: its byte source, its decoder (a subclass), a ring of frames decoded
// ahead by the workers and the timer that says which frame is due.
//
// Threads: the main thread calls update, getNextFrame, popFrame, seek, discardFrames,
// waitForCache and isDone, and is the only one that touches the timer; the workers see
// the timer's state as the main thread last published it (at update, seek, setTimer and
// waitForCache). A worker decodes or seeks under the clip's mutex.

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include "theoraplayback/Mutex.h"
#include "theoraplayback/Timer.h"

namespace theoraplayback
{
	class DataSource;
	class FrameQueue;
	class VideoFrame;
	class VideoManager;
	class WorkerThread;

	class VideoClip
	{
	public:
		// The largest side and picture (width x height) of a coded frame, as for images: a
		// file that states more is refused before anything is allocated for it.
		static constexpr int maxPictureSide = 16384;
		static constexpr long long maxPicturePixels = 64LL * 1024 * 1024;
		// Bytes the frames of one clip's queue may take: one frame of the largest picture at
		// four bytes a pixel, so every picture accepted fits once, and a 3840x2160 clip keeps 8.
		static constexpr size_t defaultFrameMemoryBudget = 256u * 1024u * 1024u;

		// The name is the source's text form; the source itself is taken over by load.
		// An output mode outside the table throws.
		VideoClip(DataSource* dataSource, int outputMode, int numPrecachedFrames, bool usePower2Stride);
		virtual ~VideoClip();
		VideoClip(const VideoClip&) = delete;
		VideoClip& operator=(const VideoClip&) = delete;

		// Decoder operations (worker, under the clip's mutex; load on the creating thread).
		virtual void doSeek() = 0;
		virtual bool _readData() = 0;
		virtual void load(DataSource* source) = 0;
		virtual void restart() = 0;
		virtual std::string getDecoderName() = 0;
		// Decodes one frame into the queue; false when nothing could be decoded.
		virtual bool decodeNextFrame() = 0;
		// A decoding step, a worker's turn or the lockstep's: a pending seek, then one frame,
		// under the clip's mutex. False when no frame could be decoded (the queue is full, the
		// data ended, the clip failed). It never waits: a worker that found nothing to do rests
		// on its own thread. An error of the source or the decoder fails the clip for good, in
		// one log line: it ends as at the end of its data, with the frames decoded before.
		bool decodeStep();
		// True when no decoding step has anything to do: the clip failed, or its data ended
		// and no seek is pending.
		bool isDecodingOver() const;

		// Advances the clip's time; stops it at the end, or wraps once the decoder has looped.
		void update(float timeDelta);
		// The frame to show now, or null. The first frame after a seek or stop shows at once.
		VideoFrame* getNextFrame();
		// Moves the shown frame to the back of the queue.
		void popFrame();
		// Requests a seek (carried out by a worker); until then getNextFrame gives null.
		void seek(float time);
		// Blocks until ceiling(queue size x factor) frames are ready or maxWaitTime seconds
		// passed; returns the ready fraction. In the manager's lockstep it decodes them itself
		// and returns at once, as nothing else would decode more. Leaves the timer paused or
		// running as it was.
		float waitForCache(float desiredFactor, float maxWaitTime);
		// Frees every frame; the pass counters restart at 0.
		void discardFrames();
		// True once the data ended and every frame before the end was shown.
		bool isDone();
		std::string getName() const { return this->name; }
		// 0 while a seek is pending, else the queue's ready frames.
		int getNumReadyFrames();

		int getWidth() const { return this->width; }
		int getHeight() const { return this->height; }
		int getStride() const { return this->stride; }
		// The visible picture inside a frame buffer. For alpha modes the buffer holds only
		// the picture (its colour half), at the origin.
		int getSubFrameWidth() const { return this->subFrameWidth; }
		int getSubFrameHeight() const { return this->subFrameHeight; }
		int getSubFrameOffsetX() const { return this->subFrameOffsetX; }
		int getSubFrameOffsetY() const { return this->subFrameOffsetY; }
		// Pixels per row and rows a conversion writes into a frame buffer.
		int getOutputWidth() const { return this->outputWidth; }
		int getOutputHeight() const { return this->outputHeight; }
		// Seconds; -1 when the length could not be found.
		float getDuration() const { return this->duration; }
		float getFPS() const { return this->fps; }
		int getNumFrames() const { return this->numFrames; }
		int getOutputMode() const { return this->outputMode; }
		int getNumPrecachedFrames() const { return this->numPrecachedFrames; }
		int getNumDroppedFrames() const { return this->numDroppedFrames.load(); }
		int getNumDisplayedFrames() const { return this->numDisplayedFrames; }
		int getIteration() const { return this->iteration.load(); }
		int getPlaybackIteration() const { return this->playbackIteration.load(); }
		bool isEndOfFile() const { return this->endOfFile.load(); }
		// Cleared by an owner that turns looping on after the data ended; a failed clip stays ended.
		void setEndOfFile(bool value);
		// The source or the decoder failed: nothing more is decoded.
		bool hasFailed() const { return this->failed.load(); }
		// Decoding steps taken so far, by the workers or the lockstep.
		int getNumDecodeSteps() const { return this->numDecodeSteps.load(); }
		// Pauses of waitForCachePauseMilliseconds the waits for the cache took so far.
		int getNumCachePauses() const { return this->numCachePauses.load(); }
		static constexpr int waitForCachePauseMilliseconds = 10;
		bool isRestarted() const { return this->restarted.load(); }
		bool isWaitingForCache() const { return this->waitingForCache.load(); }
		bool getUseAlpha() const { return this->useAlpha; }
		FrameQueue* getFrameQueue() { return this->frameQueue.get(); }
		int getSeekFrame() const { return this->seekFrame.load(); }

		Timer* getTimer() { return this->timer; }
		// Installs the owner's timer (kept by the owner); null goes back to the clip's own.
		void setTimer(Timer* timer);
		bool getAutoRestart() const { return this->autoRestart.load(); }
		void setAutoRestart(bool value) { this->autoRestart = value; }
		float getPriority() const { return this->priority.load(); }
		void setPriority(float value) { this->priority = value; }

		// The worker decoding the clip now, or null.
		WorkerThread* getAssignedWorker() const { return this->assignedWorkerThread.load(); }

	protected:
		friend class VideoManager;
		friend class WorkerThread;
		friend class VideoFrame;

		std::unique_ptr<FrameQueue> frameQueue;
		std::unique_ptr<DataSource> stream;
		Timer* timer;
		std::unique_ptr<Timer> defaultTimer;
		std::atomic<WorkerThread*> assignedWorkerThread{nullptr};
		// The worker the clip stays with between its turns, or null (under the manager's workMutex).
		WorkerThread* keeper = nullptr;
		// The manager that made the clip, woken when the clip has work again.
		VideoManager* manager = nullptr;
		bool useAlpha = false;
		std::atomic<bool> waitingForCache{false};
		std::atomic<int> numDroppedFrames{0};
		int numDisplayedFrames = 0;
		// Lowered at load when that many frames would not fit the frame memory budget.
		int numPrecachedFrames;
		// Set by the manager before load.
		size_t frameMemoryBudget = defaultFrameMemoryBudget;
		// Entries in the manager's work log (under its work mutex).
		int workCount = 0;
		// The frame a pending seek goes to, -1 when none.
		std::atomic<int> seekFrame{-1};
		float duration = -1.0f;
		float frameDuration = 0.0f;
		float fps = 1.0f;
		std::atomic<float> priority{1.0f};
		std::string name;
		int width = 0;
		int height = 0;
		int stride;
		int numFrames = -1;
		int subFrameWidth = 0;
		int subFrameHeight = 0;
		int subFrameOffsetX = 0;
		int subFrameOffsetY = 0;
		int outputWidth = 0;
		int outputHeight = 0;
		float audioGain = 1.0f;
		int outputMode = 0;
		int requestedOutputMode = 0;
		bool firstFrameDisplayed = false;
		std::atomic<bool> autoRestart{false};
		std::atomic<bool> endOfFile{false};
		// Set once, under clipMutex; keeps endOfFile set from then on.
		std::atomic<bool> failed{false};
		std::atomic<int> numDecodeSteps{0};
		std::atomic<int> numCachePauses{0};
		std::atomic<bool> restarted{false};
		std::atomic<int> iteration{0};
		std::atomic<int> playbackIteration{0};
		Mutex clipMutex;

		// The timer as the workers see it.
		std::atomic<float> publishedTime{0.0f};
		std::atomic<float> publishedSpeed{1.0f};
		std::atomic<bool> publishedPaused{false};

		void setOutputMode(int mode);
		// Copies the timer's state for the workers (main thread).
		void publishTimer();
		// Tells the manager the clip has work again (main thread, no lock of the clip's held).
		void wakeWorker();
		// The timer's time as last published.
		float getPublishedTime() const { return this->publishedTime.load(); }
		// True when the scheduler should treat the clip as paused: a paused timer or a
		// speed of 0 or below.
		bool isPublishedPaused() const;
		// Ends the clip for good after an error (under clipMutex).
		void _fail(const std::string& reason);
	};
}
