/*
 * Holds one decoded picture of a clip in a buffer taken from a shared pool, sized from the output
 * mode's bytes per pixel, the clip's height and its stride, and given back to the pool on
 * destruction. decode() lets the frame queue swap in its warmest buffer first, then fills it by
 * copy or by conversion, and only then marks the frame ready for the display side.
 */
#include "theoraplayback/VideoFrame.h"

#include <cstring>

#include "FrameBufferPool.h"
#include "PixelConversion.h"
#include "theoraplayback/FrameQueue.h"
#include "theoraplayback/OutputMode.h"
#include "theoraplayback/VideoClip.h"

namespace theoraplayback
{
	VideoFrame::VideoFrame(VideoClip* parent) : parent(parent), bpp(getBytesPerPixel(parent->getOutputMode()))
	{
		this->bufferSize = (size_t)this->bpp * (size_t)parent->getHeight() * (size_t)parent->getStride();
		this->buffer = FrameBufferPool::take(this->bufferSize);
		if (hasFillerByte(parent->getOutputMode()))
		{
			std::memset(this->buffer, 255, this->bufferSize);
		}
	}

	VideoFrame::~VideoFrame()
	{
		FrameBufferPool::give(this->buffer, this->bufferSize);
	}

	float VideoFrame::getDisplayTime() const
	{
		const float duration = this->parent->getDuration();
		// With a known length the iteration adds whole passes: iteration 2, duration 0.8 and
		// timeToDisplay 0.1 give 1.7 s.
		return duration > 0.0f ? this->iteration * duration + this->timeToDisplay : this->timeToDisplay;
	}

	void VideoFrame::decode(PixelTransform* t)
	{
		this->parent->getFrameQueue()->takeWarmestBuffer(this);
		if (t->raw != nullptr)
		{
			const int rowBytes = this->parent->getOutputWidth() * this->bpp;
			if (t->rawStride == rowBytes)
			{
				std::memcpy(this->buffer, t->raw, (size_t)rowBytes * (size_t)t->outHeight);
			}
			else
			{
				// Rows differ in pitch: each row is copied on its own, stepping the source by
				// rawStride and the target by rowBytes.
				for (int row = 0; row < t->outHeight; ++row)
				{
					std::memcpy(this->buffer + (size_t)row * rowBytes, t->raw + (long)row * t->rawStride, (size_t)rowBytes);
				}
			}
		}
		else
		{
			t->out = this->buffer;
			t->outWidth = this->parent->getOutputWidth();
			t->outHeight = this->parent->getOutputHeight();
			conversionTable[this->parent->getOutputMode()](t);
		}
		this->parent->getFrameQueue()->markReady(this);
	}
}
