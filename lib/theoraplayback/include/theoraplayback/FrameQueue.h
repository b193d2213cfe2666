#pragma once
// A clip's ring of frames: the front is the next to show, decoders fill the first frames
// not in use, and a shown frame goes to the back.

#include <deque>

#include "theoraplayback/Mutex.h"

namespace theoraplayback
{
	class VideoClip;
	class VideoFrame;

	class FrameQueue
	{
	public:
		explicit FrameQueue(VideoClip* parent);
		~FrameQueue();
		FrameQueue(const FrameQueue&) = delete;
		FrameQueue& operator=(const FrameQueue&) = delete;

		// Replaces every frame with n new ones; when memory runs out, keeps what it made and logs it.
		void resize(int n);
		// The first frame not in use, marked in use and not ready; null when all are in use.
		VideoFrame* requestEmptyFrame();
		// Gives a frame in use, about to be written, the buffer of a free frame when that was
		// written or let go more recently than its own: likelier still in the cache, where a
		// frame held ahead longest is not. Called just before writing, so that a frame shown
		// while the picture was decoding lends its buffer.
		void takeWarmestBuffer(VideoFrame* frame);
		// Moves n frames from the front to the back, freed (the caller holds the mutex).
		void _pop(int n);
		void pop();
		// Ready frames, counted under the mutex.
		int getReadyCount();
		// The same with the mutex already held.
		int _getReadyCount();
		int getSize();
		// Frees every frame (under the mutex).
		void clear();
		// Marks a frame ready under the mutex.
		void markReady(VideoFrame* frame);
		// Hands an unused frame back under the mutex.
		void releaseFrame(VideoFrame* frame);

		// For callers that read frames directly.
		void lock() { this->mutex.lock(); }
		void unlock() { this->mutex.unlock(); }
		// The frames in queue order (hold the lock while reading).
		std::deque<VideoFrame*>& _getFrames() { return this->queue; }
		// The front frame or null (hold the lock).
		VideoFrame* _front() { return this->queue.empty() ? nullptr : this->queue.front(); }
		Mutex* getMutex() { return &this->mutex; }

	private:
		std::deque<VideoFrame*> queue;
		int size = 0;
		VideoClip* parent;
		Mutex mutex;
		// Counts buffer writes and releases, for each frame's lastTouched.
		unsigned long long touches = 0;

		void _deleteFrames();
		void _touch(VideoFrame* frame);
	};
}
