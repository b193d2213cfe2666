#pragma once
// One picture of a clip's frame queue, in the clip's output mode. Its buffer is written
// by a worker only while the frame is in use and not ready, and read by the main thread
// only while it is ready.

#include <memory>

namespace theoraplayback
{
	class VideoClip;
	struct PixelTransform;

	class VideoFrame
	{
	public:
		// The buffer (bpp x height x stride bytes of the clip) starts all 255, so bytes no
		// conversion writes (the X bytes) read 255. Throws std::bad_alloc when it cannot be had.
		explicit VideoFrame(VideoClip* parent);
		virtual ~VideoFrame() = default;

		// Fills the buffer (from raw pixels, or by converting the planes into the clip's
		// output mode) and marks the frame ready. Rows are written back to back, outWidth
		// pixels each.
		virtual void decode(PixelTransform* t);

		unsigned char* getBuffer() { return this->buffer.get(); }
		VideoClip* getParent() { return this->parent; }
		// Display time across loops: iteration x the clip's duration + timeToDisplay.
		float getDisplayTime() const;

		VideoClip* parent;
		std::unique_ptr<unsigned char[]> buffer;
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
	};
}
