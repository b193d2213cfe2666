#pragma once
// One picture of a clip's frame queue, in the clip's output mode. Its buffer is written
// by a worker only while the frame is in use and not ready, and read by the main thread
// only while it is ready.

#include <cstddef>

namespace theoraplayback
{
	class VideoClip;
	struct PixelTransform;

	class VideoFrame
	{
	public:
		// The buffer holds bpp x height x stride bytes of the clip. In the modes with an X byte
		// that no conversion writes it starts all 255, so those bytes read 255; in the others
		// every byte of the rows is written before the frame is ready. Buffers come from, and go
		// back to, the pool of warm buffers. Throws std::bad_alloc when one cannot be had.
		explicit VideoFrame(VideoClip* parent);
		virtual ~VideoFrame();
		VideoFrame(const VideoFrame&) = delete;
		VideoFrame& operator=(const VideoFrame&) = delete;

		// Fills the buffer (from raw pixels, or by converting the planes into the clip's
		// output mode) and marks the frame ready. Rows are written back to back, outWidth
		// pixels each.
		virtual void decode(PixelTransform* t);

		unsigned char* getBuffer() { return this->buffer; }
		VideoClip* getParent() { return this->parent; }
		// Display time across loops: iteration x the clip's duration + timeToDisplay.
		float getDisplayTime() const;

		VideoClip* parent;
		unsigned char* buffer = nullptr;
		size_t bufferSize = 0;
		int frameNumber = 0;
		// Seconds within one pass of the clip.
		float timeToDisplay = 0.0f;
		// Holds a decoded picture (read and written under the queue's mutex).
		bool ready = false;
		// Taken by a decoder (stays set while ready).
		bool inUse = false;
		// The clip's decoding pass when decoded.
		int iteration = 0;
		int bpp;
		// When the buffer was last written or let go, in the queue's count (under its mutex).
		unsigned long long lastTouched = 0;
	};
}
