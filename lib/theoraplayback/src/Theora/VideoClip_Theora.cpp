/*
 * Decodes the Theora stream of an Ogg file for a clip. load() first reads the data in chunks
 * through an Ogg sync state and finds the Theora stream among the beginning-of-stream pages. It
 * passes that stream's three headers to the decoder, checks the picture against the size and
 * memory limits, and builds the decoder and frame queue. It then estimates the frame count from
 * granule positions near the end of the data and rewinds. decodeNextFrame pulls packets from the
 * stream state, refilling it through _readData, and turns each decoded picture into a queued
 * frame. restart and doSeek rebuild the decoder and reposition the data, doSeek by bisecting byte
 * offsets; all of these share the sync state, page, stream state and decoder that load sets up.
 */
#include "VideoClip_Theora.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "theoraplayback/DataSource.h"
#include "theoraplayback/Exception.h"
#include "theoraplayback/FrameQueue.h"
#include "theoraplayback/Log.h"
#include "theoraplayback/OutputMode.h"
#include "theoraplayback/PixelTransform.h"
#include "theoraplayback/VideoFrame.h"

namespace theoraplayback
{
	namespace
	{
		const char* const sourceFile = "../../src/Theora/VideoClip_Theora.cpp";
		// Bytes asked for per read, and also the step by which the length scan grows its tail.
		const int chunkSize = 4096;
		// Largest tail the length scan reads: 50 steps of 4096 bytes.
		const int lengthScanLimit = 204800;
		// A seek whose fine seek keeps failing (damaged or short data) is dropped after this.
		const int seekRetries = 3;
	}

	// Throws before any Ogg state exists when the library is missing. Otherwise it prepares the
	// sync state and has the library initialise info and comment, which the destructor clears
	// again.
	VideoClip_Theora::VideoClip_Theora(DataSource* dataSource, int outputMode, int numPrecachedFrames, bool usePower2Stride)
		: VideoClip(dataSource, outputMode, numPrecachedFrames, usePower2Stride), theora(TheoraLibrary::get())
	{
		if (this->theora == nullptr)
		{
			THEORAPLAYBACK_THROW("Unable to create a Theora clip: the decoder library could not be loaded", sourceFile);
		}
		ogg_sync_init(&this->oggSyncState);
		std::memset(&this->oggPage, 0, sizeof(this->oggPage));
		// Zeroed because the stream state is only initialised once a Theora stream is found;
		// theoraStreamInitialised guards its clearing.
		std::memset(&this->theoraStreamState, 0, sizeof(this->theoraStreamState));
		this->theora->info_init(&this->theoraInfo);
		this->theora->comment_init(&this->theoraComment);
	}

	// Releases in reverse order of creation, under the clip mutex. The decoder is freed only if
	// one was created, and the stream only if a Theora stream was adopted.
	VideoClip_Theora::~VideoClip_Theora()
	{
		Mutex::ScopeLock lock(&this->clipMutex);
		if (this->theoraDecoder != nullptr)
		{
			this->theora->decode_free(this->theoraDecoder);
		}
		this->theora->setup_free(this->theoraSetup);
		if (this->theoraStreamInitialised)
		{
			ogg_stream_clear(&this->theoraStreamState);
		}
		this->theora->info_clear(&this->theoraInfo);
		this->theora->comment_clear(&this->theoraComment);
		ogg_sync_clear(&this->oggSyncState);
		lock.release();
	}

	// Asks the sync state for a 4096-byte buffer and reads into it. A negative read count is
	// clamped to 0, so a read error looks like end of data to every caller.
	int VideoClip_Theora::_readChunk()
	{
		char* buffer = ogg_sync_buffer(&this->oggSyncState, chunkSize);
		const int count = std::max(0, this->stream->read(buffer, chunkSize));
		ogg_sync_wrote(&this->oggSyncState, count);
		return count;
	}

	// Returns false when no byte was read. endOfFile is set only when not looping, so
	// decodeNextFrame can restart the clip instead.
	bool VideoClip_Theora::_readData()
	{
		if (this->_readChunk() == 0)
		{
			if (!this->autoRestart.load())
			{
				this->endOfFile = true;
				log(this->name + " finished playing");
			}
			return false;
		}
		int result;
		// Drains every complete page now buffered. A negative result (lost sync) is skipped, and
		// only pages with the Theora serial reach the stream state.
		while ((result = ogg_sync_pageout(&this->oggSyncState, &this->oggPage)) != 0)
		{
			// Vorbis pages are dropped: no sound is decoded here.
			if (result > 0 && ogg_page_serialno(&this->oggPage) == this->theoraStreamSerial)
			{
				ogg_stream_pagein(&this->theoraStreamState, &this->oggPage);
			}
		}
		return true;
	}

	void VideoClip_Theora::_readHeaders()
	{
		// Beginning-of-stream pages: find the Theora stream among them.
		bool beginning = true;
		// Stops at the first page that does not begin a stream, or at end of data.
		while (beginning && this->_readChunk() > 0)
		{
			int result;
			while ((result = ogg_sync_pageout(&this->oggSyncState, &this->oggPage)) != 0)
			{
				if (result < 0)
				{
					continue;
				}
				if (!ogg_page_bos(&this->oggPage))
				{
					// That page follows the beginning group; when Theora was found it is kept for
					// the remaining headers.
					if (this->theoraHeaders > 0)
					{
						ogg_stream_pagein(&this->theoraStreamState, &this->oggPage);
					}
					beginning = false;
					break;
				}
				// Each beginning page gets a trial stream. The first one whose first packet
				// libtheora accepts as a header (result above 0) is copied into the member and
				// kept open. Every other trial stream, including a second Theora one, is cleared.
				ogg_stream_state trial;
				ogg_stream_init(&trial, ogg_page_serialno(&this->oggPage));
				ogg_stream_pagein(&trial, &this->oggPage);
				ogg_packet packet;
				if (this->theoraHeaders == 0 && ogg_stream_packetout(&trial, &packet) > 0 &&
				    this->theora->decode_headerin(&this->theoraInfo, &this->theoraComment, &this->theoraSetup, &packet) > 0)
				{
					this->theoraStreamState = trial;
					this->theoraStreamInitialised = true;
					this->theoraStreamSerial = ogg_page_serialno(&this->oggPage);
					this->theoraHeaders = 1;
				}
				else
				{
					ogg_stream_clear(&trial);
				}
			}
		}

		// The other two Theora headers.
		while (this->theoraHeaders >= 1 && this->theoraHeaders < 3)
		{
			// Headers two and three come from the stream state. When it runs dry, the next
			// complete page is taken from the sync buffer, or more data is read when there is
			// none, so a file ending here throws. When no Theora stream was found the loop is
			// skipped and load refuses the file.
			ogg_packet packet;
			int result;
			while (this->theoraHeaders < 3 && (result = ogg_stream_packetout(&this->theoraStreamState, &packet)) != 0)
			{
				if (result < 0)
				{
					THEORAPLAYBACK_THROW("Error parsing Theora stream headers.", sourceFile);
				}
				// A data packet where a header is due, or a header libtheora refuses.
				if (this->theora->decode_headerin(&this->theoraInfo, &this->theoraComment, &this->theoraSetup, &packet) <= 0)
				{
					THEORAPLAYBACK_THROW("invalid theora stream", sourceFile);
				}
				++this->theoraHeaders;
			}
			if (this->theoraHeaders >= 3)
			{
				break;
			}
			const int page = ogg_sync_pageout(&this->oggSyncState, &this->oggPage);
			if (page > 0)
			{
				ogg_stream_pagein(&this->theoraStreamState, &this->oggPage);
			}
			else if (page == 0 && this->_readChunk() == 0)
			{
				THEORAPLAYBACK_THROW("End of file found prematurely", sourceFile);
			}
		}
	}

	void VideoClip_Theora::_createDecoder()
	{
		// Any previous decoder is freed, so restart and seek begin from fresh decoder state built
		// from the stored info and setup.
		if (this->theoraDecoder != nullptr)
		{
			this->theora->decode_free(this->theoraDecoder);
		}
		this->theoraDecoder = this->theora->decode_alloc(&this->theoraInfo, this->theoraSetup);
		if (this->theoraDecoder == nullptr)
		{
			THEORAPLAYBACK_THROW("Unable to create Theora decoder for video: " + this->name, sourceFile);
		}
	}

	void VideoClip_Theora::load(DataSource* source)
	{
		// From here the clip reads only from source.
		this->stream.reset(source);
		this->_readHeaders();
		// Without three headers there is no decoder state to run on: refuse the file here.
		if (this->theoraHeaders < 3)
		{
			THEORAPLAYBACK_THROW("No Theora video stream found in: " + this->name, sourceFile);
		}
		const th_info& info = this->theoraInfo;
		// Only the three chroma layouts _fillTransform knows how to address pass.
		if (info.pixel_fmt != TH_PF_420 && info.pixel_fmt != TH_PF_422 && info.pixel_fmt != TH_PF_444)
		{
			THEORAPLAYBACK_THROW("Unsupported pixel format in video: " + this->name, sourceFile);
		}
		const std::string size = std::to_string(info.frame_width) + "x" + std::to_string(info.frame_height);
		if (info.frame_width > (unsigned)maxPictureSide || info.frame_height > (unsigned)maxPictureSide)
		{
			THEORAPLAYBACK_THROW("Video frame too large (" + size + "): " + this->name, sourceFile);
		}
		// The header alone decides what the decoder and the frames take: a few kilobytes can
		// state a picture of hundreds of megabytes.
		if ((long long)info.frame_width * info.frame_height > maxPicturePixels)
		{
			THEORAPLAYBACK_THROW("Video picture of " + size + " pixels exceeds the budget of " +
			                         std::to_string(maxPicturePixels) + " pixels: " + this->name,
			                     sourceFile);
		}
		// A zero numerator would make fps 0 and divide by zero in duration and frameDuration. A
		// zero denominator would divide by zero in fps itself.
		if (info.fps_numerator == 0 || info.fps_denominator == 0)
		{
			THEORAPLAYBACK_THROW("Invalid frame rate in video: " + this->name, sourceFile);
		}

		this->width = (int)info.frame_width;
		this->height = (int)info.frame_height;
		// With alpha the output is half the picture width at full height, e.g. pic_width 640 gives
		// 320 columns, and the sub-frame is that whole output.
		if (this->useAlpha)
		{
			// The colour half of the picture, placed at the buffer's origin.
			this->outputWidth = (int)info.pic_width / 2;
			this->outputHeight = (int)info.pic_height;
			this->subFrameWidth = this->outputWidth;
			this->subFrameHeight = this->outputHeight;
			this->subFrameOffsetX = 0;
			this->subFrameOffsetY = 0;
		}
		else
		{
			// Otherwise the output is the full coded frame, and the sub-frame is the picture area
			// inside it at pic_x, pic_y.
			this->outputWidth = this->width;
			this->outputHeight = this->height;
			this->subFrameWidth = (int)info.pic_width;
			this->subFrameHeight = (int)info.pic_height;
			this->subFrameOffsetX = (int)info.pic_x;
			this->subFrameOffsetY = (int)info.pic_y;
		}
		const int w = this->outputWidth;
		// A stride of 1 selects a power-of-two row width: the smallest power of two not below w,
		// e.g. w 320 gives 512. Any other value gives rows exactly w wide.
		if (this->stride == 1)
		{
			int power = 1;
			while (power < w)
			{
				power *= 2;
			}
			this->stride = power;
		}
		else
		{
			this->stride = w;
		}
		// Runs once height and stride are known, before the decoder and queue allocate anything,
		// so an oversized clip is refused before it costs memory.
		this->_fitFrameMemoryBudget();
		this->_createDecoder();
		// For example 30000/1001 gives about 29.97.
		this->fps = (float)((double)info.fps_numerator / (double)info.fps_denominator);

		this->frameQueue = std::make_unique<FrameQueue>(this);
		// Uses the count _fitFrameMemoryBudget may have lowered.
		this->frameQueue->resize(this->numPrecachedFrames);

		// Needs the decoder for granule_frame, so it must follow _createDecoder.
		this->_scanLength();
		// A negative count means the scan found no Theora granule; duration is then left
		// untouched.
		if (this->numFrames < 0)
		{
			log("unable to determine file duration!");
		}
		else
		{
			this->duration = this->numFrames / this->fps;
		}

		// Decoding starts from the beginning with a clean stream.
		ogg_sync_reset(&this->oggSyncState);
		ogg_stream_reset(&this->theoraStreamState);
		// The length scan left the read position in the tail of the data.
		this->stream->seek(0);
		this->frameDuration = 1.0f / this->fps;
	}

	void VideoClip_Theora::_fitFrameMemoryBudget()
	{
		// Computed in size_t so large sides cannot overflow int. For example, 4 bytes × 480 rows ×
		// stride 1024 gives 1966080 bytes.
		const size_t frameBytes = (size_t)getBytesPerPixel(this->outputMode) * (size_t)this->height * (size_t)this->stride;
		const size_t budget = this->frameMemoryBudget;
		if (frameBytes > budget)
		{
			THEORAPLAYBACK_THROW("Video frame of " + std::to_string(frameBytes) + " bytes exceeds the frame memory budget of " +
			                         std::to_string(budget) + " bytes: " + this->name,
			                     sourceFile);
		}
		// With that 1966080-byte frame and a budget of 8388608 bytes, 4 frames fit, so wanting 8
		// yields 4. The result is at least 1, because one frame was just shown to fit. A zero
		// frame size keeps the wanted count.
		const int wanted = std::max(1, this->numPrecachedFrames);
		const int fitting = (int)std::min<size_t>(frameBytes > 0 ? budget / frameBytes : (size_t)wanted, (size_t)wanted);
		if (fitting < wanted)
		{
			log(this->name + ": caching " + std::to_string(fitting) + " of " + std::to_string(wanted) +
			    " frames ahead, frames of " + std::to_string(frameBytes) + " bytes within the frame memory budget of " +
			    std::to_string(budget) + " bytes");
		}
		this->numPrecachedFrames = fitting;
	}

	// Reads ever longer tails of the data (4096, 8192, … up to 204800 bytes), each into a freshly
	// reset sync state, until one holds a Theora page with a granule. It also stops once a tail
	// covers the whole data.
	void VideoClip_Theora::_scanLength()
	{
		const uint64_t size = this->stream->size();
		for (uint64_t offset = chunkSize; offset <= (uint64_t)lengthScanLimit; offset += chunkSize)
		{
			ogg_sync_reset(&this->oggSyncState);
			// A tail longer than the data is read from its start.
			this->stream->seek(offset > size ? 0 : size - offset);
			char* buffer = ogg_sync_buffer(&this->oggSyncState, (long)offset);
			uint64_t total = 0;
			// Short reads are repeated until the tail is full or the source ends.
			while (total < offset)
			{
				const int count = this->stream->read(buffer + total, (int)(offset - total));
				if (count <= 0)
				{
					break;
				}
				total += (uint64_t)count;
			}
			ogg_sync_wrote(&this->oggSyncState, (long)total);
			int result;
			while ((result = ogg_sync_pageout(&this->oggSyncState, &this->oggPage)) != 0)
			{
				if (result < 0 || ogg_page_serialno(&this->oggPage) != this->theoraStreamSerial)
				{
					continue;
				}
				const ogg_int64_t granule = ogg_page_granulepos(&this->oggPage);
				if (granule >= 0)
				{
					const ogg_int64_t frame = this->theora->granule_frame(this->theoraDecoder, granule);
					// A granule no real clip reaches is damage, not a length.
					if (frame >= 0 && frame < INT_MAX / 2)
					{
						// Frames count from 0, so a page naming frame 299 gives 300. Later pages
						// come later in the data and overwrite earlier counts.
						this->numFrames = (int)frame + 1;
					}
				}
				else if (this->numFrames > 0)
				{
					// A Theora page with granule -1 after a counted one adds one frame.
					++this->numFrames;
				}
			}
			if (this->numFrames > 0 || offset > size)
			{
				break;
			}
		}
	}

	// Tells the decoder the granule of the packet it decodes next, so frame numbering continues
	// from there.
	void VideoClip_Theora::_setGranulePosition(ogg_int64_t granule)
	{
		this->theora->decode_ctl(this->theoraDecoder, TH_DECCTL_SET_GRANPOS, &granule, sizeof(granule));
	}

	void VideoClip_Theora::_fillTransform(PixelTransform& t)
	{
		th_ycbcr_buffer planes;
		// Reads the planes of the last picture decoded.
		this->theora->decode_ycbcr_out(this->theoraDecoder, planes);
		// In libtheora's pixel_fmt, bit 0 is set only for 4:4:4 and bit 1 for 4:2:2 and 4:4:4. So
		// 4:2:0 halves chroma both ways, 4:2:2 only horizontally, and 4:4:4 not at all.
		t.chromaShiftX = (this->theoraInfo.pixel_fmt & 1) ? 0 : 1;
		t.chromaShiftY = (this->theoraInfo.pixel_fmt & 2) ? 0 : 1;
		// Alpha pictures are read from the picture area; others convert the whole coded frame.
		const long x = this->useAlpha ? (long)this->theoraInfo.pic_x : 0;
		const long y = this->useAlpha ? (long)this->theoraInfo.pic_y : 0;
		t.y = planes[0].data + y * planes[0].stride + x;
		// Chroma offsets are scaled by the shifts. For example, in 4:2:0 with pic_x 8 and pic_y 4,
		// u and v start 2 rows and 4 columns in.
		t.u = planes[1].data + (y >> t.chromaShiftY) * planes[1].stride + (x >> t.chromaShiftX);
		t.v = planes[2].data + (y >> t.chromaShiftY) * planes[2].stride + (x >> t.chromaShiftX);
		t.yStride = planes[0].stride;
		t.uStride = planes[1].stride;
		t.vStride = planes[2].stride;
	}

	// Returns false at end of file or when the queue has no empty frame. Otherwise it returns
	// true, even when the data ran out.
	bool VideoClip_Theora::decodeNextFrame()
	{
		if (this->endOfFile.load())
		{
			return false;
		}
		VideoFrame* frame = this->frameQueue->requestEmptyFrame();
		if (frame == nullptr)
		{
			return false;
		}
		bool dataEnded = false;
		try
		{
			for (;;)
			{
				ogg_packet packet;
				int result = 0;
				// A negative result marks one gap, and the next call moves past it, so repeated
				// calls skip holes; at most 100 are skipped per packet.
				for (int tries = 0; tries < 100; ++tries)
				{
					result = ogg_stream_packetout(&this->theoraStreamState, &packet);
					if (result >= 0)
					{
						break;
					}
				}
				if (result > 0)
				{
					ogg_int64_t granule = -1;
					const int decoded = this->theora->decode_packetin(this->theoraDecoder, &packet, &granule);
					// 0 is a new frame and TH_DUPFRAME a repeated one; any other result is
					// skipped.
					if (decoded != 0 && decoded != TH_DUPFRAME)
					{
						continue;
					}
					// A packet with no granule gets time -1.
					const float time = granule >= 0 ? (float)this->theora->granule_time(this->theoraDecoder, granule) : -1.0f;
					const long frameNumber = (long)this->theora->granule_frame(this->theoraDecoder, granule);
					// A frame the clock has already passed is dropped. Every 16th frame is kept
					// anyway so the picture still advances, and while restarted is set nothing is
					// dropped.
					if (this->getPublishedTime() > time && !this->restarted.load() && frameNumber % 16 != 0)
					{
						++this->numDroppedFrames;
						continue;
					}
					// Shown one frame duration before its granule time, e.g. 2.0 s at 25 fps
					// becomes 1.96 s.
					frame->timeToDisplay = time - this->frameDuration;
					frame->iteration = this->iteration.load();
					frame->frameNumber = (int)frameNumber;
					this->lastDecodedFrameNumber = (int)frameNumber;
					PixelTransform t;
					this->_fillTransform(t);
					frame->decode(&t);
					break;
				}
				// No packet is ready, so more data is read. At end of data the unused frame goes
				// back to the queue.
				if (!this->_readData())
				{
					this->frameQueue->releaseFrame(frame);
					dataEnded = true;
					break;
				}
			}
		}
		catch (...)
		{
			// A source that fails mid-read: the frame goes back, or the queue never fills again.
			this->frameQueue->releaseFrame(frame);
			throw;
		}
		if (dataEnded && this->autoRestart.load())
		{
			// The new iteration marks frames of the next loop.
			++this->iteration;
			this->restart();
		}
		return true;
	}

	void VideoClip_Theora::restart()
	{
		// Fresh decoder, empty stream and sync state, and data from its start.
		this->_createDecoder();
		ogg_stream_reset(&this->theoraStreamState);
		ogg_sync_reset(&this->oggSyncState);
		this->stream->seek(0);
		// The next frame decoded is frame 0 (3.2.0 streams number frames from 0, later ones count them).
		const bool v320 = this->theoraInfo.version_major == 3 && this->theoraInfo.version_minor == 2 &&
		                  this->theoraInfo.version_subminor == 0;
		// The granule is set so the next decoded frame is numbered 0 under either numbering.
		this->_setGranulePosition(v320 ? 0 : 1);
		this->endOfFile = false;
		this->restarted = true;
	}

	// Bisects the byte range [low, high] for a Theora page with a granule, for at most 100 steps.
	// It stops when that page's frame lies under 10 frames before the target. With returnKeyFrame
	// it returns the keyframe number of the last granule found; otherwise it moves the read
	// position into the final range and returns -1.
	long long VideoClip_Theora::_seekPage(long targetFrame, bool returnKeyFrame)
	{
		uint64_t low = 0;
		uint64_t high = this->stream->size();
		ogg_int64_t granule = 0;
		if (targetFrame == 0)
		{
			this->stream->seek(0);
		}
		else
		{
			for (int step = 0; step < 100; ++step)
			{
				ogg_sync_reset(&this->oggSyncState);
				// Halves are added so low + high cannot overflow. For example, low 1000 and high
				// 5001 give 500 + 2500 = 3000.
				const uint64_t middle = high / 2 + low / 2;
				this->stream->seek(middle);
				bool found = false;
				for (;;)
				{
					const int result = ogg_sync_pageout(&this->oggSyncState, &this->oggPage);
					if (result > 0)
					{
						if (ogg_page_serialno(&this->oggPage) == this->theoraStreamSerial &&
						    ogg_page_granulepos(&this->oggPage) >= 0)
						{
							found = true;
							break;
						}
					}
					else if (result == 0 && this->_readChunk() == 0)
					{
						break;
					}
				}
				// No Theora granule page between the middle and the end of data: the search looks
				// before the middle. It gives up once the range cannot shrink.
				if (!found)
				{
					// Nothing of the video after the middle: look before it.
					if (high == middle)
					{
						break;
					}
					high = middle;
					continue;
				}
				granule = ogg_page_granulepos(&this->oggPage);
				const long frame = (long)this->theora->granule_frame(this->theoraDecoder, granule);
				// With target 500, frame 495 stops the search. Frame 480 or 498 raises low, and
				// frame 499 or later lowers high.
				if (frame < targetFrame && targetFrame - frame < 10)
				{
					break;
				}
				if (frame < targetFrame - 1)
				{
					low = middle;
				}
				else
				{
					high = middle;
				}
			}
		}
		if (returnKeyFrame)
		{
			// The bits above the shift are the keyframe number. For example, with shift 6, granule
			// (120 << 6) | 5 = 7685 gives 120.
			return (long long)(granule >> this->theoraInfo.keyframe_granule_shift);
		}
		// The sync state is emptied so the next pages are read from the new position.
		ogg_sync_reset(&this->oggSyncState);
		if (targetFrame != 0)
		{
			this->stream->seek(low / 2 + high / 2);
		}
		return -1;
	}

	void VideoClip_Theora::doSeek()
	{
		// A negative seekFrame means no seek is pending.
		int target = this->seekFrame.load();
		if (target < 0)
		{
			return;
		}
		// Failures are counted per target, so each new target gets seekRetries attempts.
		if (this->seekFailuresTarget != target)
		{
			this->seekFailuresTarget = target;
			this->seekFailures = 0;
		}
		this->endOfFile = false;
		this->restarted = false;
		this->discardFrames();
		ogg_stream_reset(&this->theoraStreamState);
		this->_createDecoder();

		// The first bisection finds the keyframe of the page near the target. The second positions
		// the data just before that keyframe, so its packet is read and the picture can be rebuilt
		// from it.
		const long long keyframe = this->_seekPage(target, true);
		this->_seekPage((long)std::max(keyframe - 1, 0LL), false);
		bool granuleSet = false;
		// Seeking to the start: numbering is set as in restart. Otherwise the first packet
		// carrying a granule sets it.
		if (keyframe <= 1)
		{
			const bool v320 = this->theoraInfo.version_major == 3 && this->theoraInfo.version_minor == 2 &&
			                  this->theoraInfo.version_subminor == 0;
			this->_setGranulePosition(v320 ? 0 : 1);
			granuleSet = true;
		}

		if (target != 0)
		{
			ogg_packet packet;
			for (;;)
			{
				const int result = ogg_stream_packetout(&this->theoraStreamState, &packet);
				if (result == 0)
				{
					if (!this->_readData())
					{
						log(this->name + " [seek]: fineseeking failed, _readData failed!");
						if (++this->seekFailures >= seekRetries)
						{
							log(this->name + " [seek]: giving up seeking to frame " + std::to_string(target));
							this->endOfFile = true;
							// Clears the request only if it still names this target, and stops
							// further decoding.
							this->seekFrame.compare_exchange_strong(target, -1);
						}
						// The request stays pending, so the next call retries it.
						return;
					}
					continue;
				}
				if (result < 0)
				{
					continue;
				}
				if (!granuleSet)
				{
					// Packets before the first one with a granule cannot be numbered and are
					// skipped.
					if (packet.granulepos < 0)
					{
						continue;
					}
					// The packet about to be decoded is the frame this granule names.
					this->_setGranulePosition(packet.granulepos);
					granuleSet = true;
				}
				ogg_int64_t granule = -1;
				const int decoded = this->theora->decode_packetin(this->theoraDecoder, &packet, &granule);
				if (decoded != 0 && decoded != TH_DUPFRAME)
				{
					continue;
				}
				// Stops once the decoder has reached the frame just before the target.
				if (this->theora->granule_frame(this->theoraDecoder, granule) >= target - 1)
				{
					break;
				}
			}
		}
		this->lastDecodedFrameNumber = target;
		this->seekFailures = 0;
		// A newer request made meanwhile stays pending.
		this->seekFrame.compare_exchange_strong(target, -1);
	}
}
