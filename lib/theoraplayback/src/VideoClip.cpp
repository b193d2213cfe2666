#include "theoraplayback/VideoClip.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <thread>

#include <quarn/exception.h>
#include <quarn/qstr.h>

#include "theoraplayback/DataSource.h"
#include "theoraplayback/Exception.h"
#include "theoraplayback/FrameQueue.h"
#include "theoraplayback/Log.h"
#include "theoraplayback/OutputMode.h"
#include "theoraplayback/VideoFrame.h"
#include "theoraplayback/VideoManager.h"

namespace theoraplayback
{
	VideoClip::VideoClip(DataSource* dataSource, int outputMode, int numPrecachedFrames, bool usePower2Stride)
		: numPrecachedFrames(numPrecachedFrames), name(dataSource->repr()), stride(usePower2Stride ? 1 : 0)
	{
		this->defaultTimer = std::make_unique<Timer>();
		this->timer = this->defaultTimer.get();
		this->setOutputMode(outputMode);
	}

	VideoClip::~VideoClip()
	{
		// A worker may still be leaving its turn on this clip.
		Mutex::ScopeLock lock(&this->clipMutex);
		this->frameQueue.reset();
		this->stream.reset();
		this->defaultTimer.reset();
		lock.release();
	}

	void VideoClip::setOutputMode(int mode)
	{
		if (mode == TH_UNDEFINED)
		{
			THEORAPLAYBACK_THROW("Invalid output mode: TH_UNDEFINED for video: " + this->name, "../../src/VideoClip.cpp");
		}
		if (mode < 0 || mode >= TH_OUTPUT_MODE_COUNT)
		{
			THEORAPLAYBACK_THROW("Invalid output mode: " + std::to_string(mode) + " for video: " + this->name,
			                     "../../src/VideoClip.cpp");
		}
		if (mode == this->outputMode)
		{
			return;
		}
		this->outputMode = mode;
		this->requestedOutputMode = mode;
		this->useAlpha = isAlphaMode(mode);
	}

	void VideoClip::setTimer(Timer* timer)
	{
		this->timer = timer != nullptr ? timer : this->defaultTimer.get();
		this->publishTimer();
	}

	void VideoClip::publishTimer()
	{
		this->publishedTime = this->timer->getTime();
		this->publishedSpeed = this->timer->getSpeed();
		this->publishedPaused = this->timer->isPaused();
	}

	void VideoClip::wakeWorker()
	{
		if (this->manager != nullptr)
		{
			this->manager->wakeWorkerFor(this);
		}
	}

	bool VideoClip::isPublishedPaused() const
	{
		return this->publishedPaused.load() || !(this->publishedSpeed.load() > 0.0f);
	}

	void VideoClip::update(float timeDelta)
	{
		// The timer holds still while paused and while a worker seeks.
		if (this->timer->isPaused() || this->seekFrame.load() != -1)
		{
			this->timer->update(0.0f);
			this->publishTimer();
			return;
		}
		const float speed = this->timer->getSpeed();
		const float time = this->timer->getTime();
		float t = time + speed * timeDelta;
		// An unknown length or a speed of 0 or below has no end to stop or wrap at.
		if (this->duration > 0.0f && speed > 0.0f && t >= this->duration)
		{
			if (this->autoRestart.load() && this->restarted.load())
			{
				const int passes = (int)(t / this->duration);
				t -= passes * this->duration;
				int counted = passes;
				while (t >= this->duration)
				{
					t -= this->duration;
					++counted;
				}
				this->playbackIteration += counted;
				this->timer->seek(t);
			}
			else if (time != this->duration)
			{
				this->timer->update((this->duration - time) / speed);
			}
		}
		else
		{
			this->timer->update(timeDelta);
		}
		this->publishTimer();
	}

	VideoFrame* VideoClip::getNextFrame()
	{
		if (this->seekFrame.load() != -1)
		{
			return nullptr;
		}
		FrameQueue* queue = this->frameQueue.get();
		if (queue == nullptr)
		{
			return nullptr;
		}
		Mutex::ScopeLock lock(queue->getMutex());
		const float duration = this->duration > 0.0f ? this->duration : 0.0f;
		const float now = this->timer->getTime() + this->playbackIteration.load() * duration;

		// Late frames go, but the last ready one always stays.
		int ready = queue->_getReadyCount();
		bool dropped = false;
		if (ready > 1)
		{
			int late = 0;
			for (VideoFrame* frame : queue->_getFrames())
			{
				if (ready <= 1 || !frame->ready || !(now > frame->getDisplayTime() + this->frameDuration))
				{
					break;
				}
				++late;
				--ready;
			}
			if (late > 0)
			{
				this->numDroppedFrames += late;
				queue->_pop(late);
				dropped = true;
			}
		}

		VideoFrame* frame = queue->_front();
		if (frame != nullptr && (!frame->ready || (frame->getDisplayTime() > now && this->firstFrameDisplayed)))
		{
			frame = nullptr;
		}
		lock.release();
		if (dropped)
		{
			this->wakeWorker();
		}
		return frame;
	}

	void VideoClip::popFrame()
	{
		++this->numDisplayedFrames;
		this->frameQueue->pop();
		this->firstFrameDisplayed = true;
		this->wakeWorker();
	}

	void VideoClip::seek(float time)
	{
		int frame = (int)(time * this->fps);
		if (!(frame > 0))
		{
			frame = 0;
		}
		if (this->numFrames > 0 && frame > this->numFrames)
		{
			frame = this->numFrames;
		}
		this->firstFrameDisplayed = false;
		// The main thread owns the timer: it moves now and holds still until the seek is done.
		this->timer->seek(frame / this->fps);
		// A failed clip has no data to seek in: only its time moves, and it stays ended.
		if (!this->failed.load())
		{
			this->endOfFile = false;
			this->seekFrame = frame;
			// Failed meanwhile: no step would come back to carry the seek out. Either this sees
			// the failure, or the failing worker's own clearing comes after these writes.
			if (this->failed.load())
			{
				this->seekFrame.compare_exchange_strong(frame, -1);
				this->endOfFile = true;
			}
		}
		this->publishTimer();
		this->wakeWorker();
	}

	void VideoClip::setEndOfFile(bool value)
	{
		this->endOfFile = value;
		// As in seek: a failure stays an end whichever of the two writes comes last.
		if (this->failed.load())
		{
			this->endOfFile = true;
		}
		else if (!value)
		{
			// Workers pass over a clip whose data ended.
			this->wakeWorker();
		}
	}

	float VideoClip::waitForCache(float desiredFactor, float maxWaitTime)
	{
		this->waitingForCache = true;
		const bool paused = this->timer->isPaused();
		if (!paused)
		{
			this->timer->pause();
		}
		this->publishTimer();
		this->wakeWorker();
		const bool lockstep = (this->manager != nullptr && this->manager->isLockstep());
		if (lockstep)
		{
			this->manager->decodeAhead();
		}
		const int size = this->frameQueue->getSize();
		const int target = (int)std::ceil(size * desiredFactor);
		int waited = 0;
		int ready = this->getNumReadyFrames();
		// No more frames come once the decoding is over.
		while (!lockstep && ready < target && waited < maxWaitTime * 1000.0f && !this->isDecodingOver())
		{
			std::this_thread::sleep_for(std::chrono::milliseconds(waitForCachePauseMilliseconds));
			++this->numCachePauses;
			waited += waitForCachePauseMilliseconds;
			ready = this->getNumReadyFrames();
		}
		if (!paused)
		{
			this->timer->play();
		}
		this->publishTimer();
		this->waitingForCache = false;
		return size > 0 ? (float)ready / (float)size : 0.0f;
	}

	bool VideoClip::decodeStep()
	{
		++this->numDecodeSteps;
		Mutex::ScopeLock lock(&this->clipMutex);
		bool decoded = false;
		// A source that failed once is not read again: its next read could fail, or block, for
		// good, and every step would log it once more.
		if (this->failed.load())
		{
			lock.release();
			return false;
		}
		bool broke = false;
		std::string reason;
		try
		{
			if (this->seekFrame.load() >= 0)
			{
				this->doSeek();
			}
			decoded = this->decodeNextFrame();
		}
		catch (_GenericException& e)
		{
			reason = e.repr();
			broke = true;
		}
		catch (quarn::exception& e)
		{
			reason = e.getMessage();
			broke = true;
		}
		catch (std::exception& e)
		{
			reason = e.what();
			broke = true;
		}
		catch (...)
		{
			reason = "unknown error";
			broke = true;
		}
		if (broke)
		{
			this->_fail(reason);
		}
		lock.release();
		return decoded;
	}

	void VideoClip::_fail(const std::string& reason)
	{
		this->failed = true;
		this->endOfFile = true;
		this->seekFrame = -1;
		log(this->name + ": decoding failed: " + reason + "; the video ends here");
	}

	bool VideoClip::isDecodingOver() const
	{
		return this->failed.load() || (this->seekFrame.load() == -1 && this->endOfFile.load());
	}

	void VideoClip::discardFrames()
	{
		this->frameQueue->clear();
		this->iteration = 0;
		this->playbackIteration = 0;
	}

	bool VideoClip::isDone()
	{
		if (!this->endOfFile.load())
		{
			return false;
		}
		FrameQueue* queue = this->frameQueue.get();
		Mutex::ScopeLock lock(queue->getMutex());
		VideoFrame* front = queue->_front();
		const bool pending = front != nullptr && front->ready && front->timeToDisplay < this->duration;
		lock.release();
		return !pending;
	}

	int VideoClip::getNumReadyFrames()
	{
		if (this->seekFrame.load() != -1 || this->frameQueue == nullptr)
		{
			return 0;
		}
		return this->frameQueue->getReadyCount();
	}
}
