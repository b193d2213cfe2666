/*
 * Holds a clip's frames in display order behind one mutex. A decoder takes the free frame nearest
 * the front, fills it and marks it ready. The main thread shows the front frame, and pop moves it
 * to the back, freed. Each write or let-go stamps the frame with a rising touch count.
 * takeWarmestBuffer and _deleteFrames use that count to send writes into buffers whose pages are
 * already in memory. Methods with a leading underscore expect the mutex held, or run from the
 * destructor.
 */
#include "theoraplayback/FrameQueue.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "theoraplayback/Log.h"
#include "theoraplayback/VideoFrame.h"

namespace theoraplayback
{
	FrameQueue::FrameQueue(VideoClip* parent) : parent(parent)
	{
	}

	FrameQueue::~FrameQueue()
	{
		this->_deleteFrames();
	}

	void FrameQueue::_deleteFrames()
	{
		// The pool hands out the buffer given back last first, and the next queue fills its
		// first frames first: the buffers written last go back last, so the next clip writes
		// into them rather than into ones never touched (a page fault every 4 KB).
		std::vector<VideoFrame*> frames(this->queue.begin(), this->queue.end());
		// Sorted by ascending stamp, so the warmest buffers reach the pool last. stable_sort keeps
		// queue order among frames that were never touched, which all have stamp 0.
		std::stable_sort(frames.begin(), frames.end(),
		                 [](const VideoFrame* a, const VideoFrame* b) { return a->lastTouched < b->lastTouched; });
		for (VideoFrame* frame : frames)
		{
			delete frame;
		}
		this->queue.clear();
		this->size = 0;
	}

	void FrameQueue::resize(int n)
	{
		Mutex::ScopeLock lock(&this->mutex);
		// The old frames are freed before the new ones are made, so their buffers can go through
		// the pool and be taken again by the new frames.
		this->_deleteFrames();
		for (int i = 0; i < n; ++i)
		{
			try
			{
				this->queue.push_back(new VideoFrame(this->parent));
			}
			catch (std::bad_alloc&)
			{
				log("FrameQueue: unable to create " + std::to_string(n) + " frames, out of memory. Created " +
				    std::to_string(this->queue.size()) + " frames.");
				break;
			}
		}
		this->size = (int)this->queue.size();
		// Released by hand, so the ScopeLock destructor never reports an automatic unlock on the
		// normal path.
		lock.release();
	}

	VideoFrame* FrameQueue::requestEmptyFrame()
	{
		Mutex::ScopeLock lock(&this->mutex);
		VideoFrame* result = nullptr;
		// Returns the free frame nearest the front, cleared of any ready flag. Null when every
		// frame is taken, that is, the queue is full.
		for (VideoFrame* frame : this->queue)
		{
			if (!frame->inUse)
			{
				frame->inUse = true;
				frame->ready = false;
				result = frame;
				break;
			}
		}
		lock.release();
		return result;
	}

	// Given a frame just taken, it swaps buffers with the free frame stamped most recently. The
	// taken frame gets the warm buffer and the other frame keeps the colder one.
	void FrameQueue::takeWarmestBuffer(VideoFrame* frame)
	{
		Mutex::ScopeLock lock(&this->mutex);
		VideoFrame* warmest = frame;
		for (VideoFrame* other : this->queue)
		{
			if (!other->inUse && other->lastTouched > warmest->lastTouched)
			{
				warmest = other;
			}
		}
		// Free frames hold nothing, so their buffers are interchangeable.
		if (warmest != frame)
		{
			std::swap(frame->buffer, warmest->buffer);
			std::swap(frame->lastTouched, warmest->lastTouched);
		}
		lock.release();
	}

	void FrameQueue::_touch(VideoFrame* frame)
	{
		// Pre-increment makes the first stamp 1, so 0 still means never touched.
		frame->lastTouched = ++this->touches;
	}

	void FrameQueue::_pop(int n)
	{
		// Each popped frame goes from the front to the back, keeping the ring in display order.
		// Its stamp counts the let-go as a touch.
		for (int i = 0; i < n && !this->queue.empty(); ++i)
		{
			VideoFrame* frame = this->queue.front();
			frame->ready = false;
			frame->inUse = false;
			this->_touch(frame);
			this->queue.pop_front();
			this->queue.push_back(frame);
		}
	}

	void FrameQueue::pop()
	{
		Mutex::ScopeLock lock(&this->mutex);
		this->_pop(1);
		lock.release();
	}

	int FrameQueue::getReadyCount()
	{
		Mutex::ScopeLock lock(&this->mutex);
		const int count = this->_getReadyCount();
		lock.release();
		return count;
	}

	int FrameQueue::_getReadyCount()
	{
		int count = 0;
		for (VideoFrame* frame : this->queue)
		{
			count += frame->ready ? 1 : 0;
		}
		return count;
	}

	int FrameQueue::getSize()
	{
		// Read without the lock. It changes only in resize and _deleteFrames.
		return this->size;
	}

	void FrameQueue::clear()
	{
		Mutex::ScopeLock lock(&this->mutex);
		// Every frame and buffer stays. No stamps change, so the warmth order is kept.
		for (VideoFrame* frame : this->queue)
		{
			frame->ready = false;
			frame->inUse = false;
		}
		lock.release();
	}

	void FrameQueue::markReady(VideoFrame* frame)
	{
		Mutex::ScopeLock lock(&this->mutex);
		frame->ready = true;
		// The stamp marks the buffer as just written.
		this->_touch(frame);
		lock.release();
	}

	void FrameQueue::releaseFrame(VideoFrame* frame)
	{
		// Unlike pop, this leaves the frame in place and does not stamp it.
		Mutex::ScopeLock lock(&this->mutex);
		frame->inUse = false;
		frame->ready = false;
		lock.release();
	}
}
