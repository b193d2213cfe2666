/*
 * Opens a RIFF WAVE file of PCM samples and serves its sample bytes to mirl's buffers. open()
 * walks the chunks once. It takes the format from the "fmt " chunk, records where each non-empty
 * "data" chunk lies, and sets size and duration from their summed length. _copyData() treats those
 * ranges as one run of bytes addressed by dataPosition, which rewind() sets back to 0. load() and
 * loadChunk() copy from that run once the base Source checks pass.
 */
#include "mirl/WAV_Source.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "mirl/mirlMain.h"
#include "quarn/qlog.h"

namespace mirl
{
	static const int PCM_FORMAT_TAG = 1;
	static const int FMT_CHUNK_SIZE = 16;
	static const int MAX_CHANNELS = 2;

	// Assembles count bytes little-endian, from the last byte down: the bytes 0x44 0xAC with count
	// 2 give 0xAC44, which is 44100.
	static uint32_t readLE(const unsigned char* bytes, int count)
	{
		uint32_t value = 0;
		for (int i = count - 1; i >= 0; --i)
		{
			value = (value << 8) | bytes[i];
		}
		return value;
	}

	WAV_Source::WAV_Source(const qstr& fileName, int sourceMode, int bufferMode) :
		Source(fileName, sourceMode, bufferMode)
	{
	}

	WAV_Source::~WAV_Source()
	{
		this->open_ = false;
	}

	bool WAV_Source::open()
	{
		if (!Source::open())
		{
			return false;
		}
		// Cleared first so that a second open() does not add ranges to those of the first.
		this->dataRanges.clear();
		this->size = 0;
		const int64_t end = this->stream->size();
		// File id, file size and form type are not tested: writers get them wrong.
		this->stream->seek(12, quarn::StreamBase::Start);
		// The seek above passes the 12 bytes of RIFF id, size and form type. total adds up the
		// data chunks in 64 bits so that a sum past INT_MAX can be caught after the loop.
		int64_t total = 0;
		while ((int64_t)this->stream->position() + 8 <= end)
		{
			unsigned char header[8];
			// A file that shrank or failed meanwhile would give the same chunk for ever.
			if (this->stream->readRaw(header, 8) != 8)
			{
				break;
			}
			// Read as unsigned 32-bit, so any stated size up to 0xFFFFFFFF fits without going
			// negative.
			const int64_t statedSize = readLE(header + 4, 4);
			const int64_t start = this->stream->position();
			// A stated size beyond the file (streaming writers leave 0xFFFFFFFF) ends at the file.
			const int64_t length = std::min(statedSize, end - start);
			if (memcmp(header, "fmt ", 4) == 0)
			{
				// Zeroed so that a chunk shorter than 16 bytes leaves zeros in the fields read
				// below.
				unsigned char format[FMT_CHUNK_SIZE] = {};
				this->stream->readRaw(format, (int)std::min<int64_t>(length, FMT_CHUNK_SIZE));
				// This tests the stated size, not the clamped length: a 16-byte format chunk cut
				// off by the file's end passes here and is then refused with a log line.
				if (statedSize != FMT_CHUNK_SIZE || readLE(format, 2) != PCM_FORMAT_TAG)
				{
					// Compressed or extended formats are not ours to decode; no line, as ever.
					this->close();
					return false;
				}
				if (length < FMT_CHUNK_SIZE)
				{
					return this->_refuse("format chunk cut short");
				}
				// PCM format fields: channels at offset 2, rate at 4, bits per sample at 14; byte
				// rate and block align are not read.
				this->channels = (int)readLE(format + 2, 2);
				const uint32_t rate = readLE(format + 4, 4);
				this->bitsPerSample = (int)readLE(format + 14, 2);
				if (this->channels == 0 || rate == 0 || this->bitsPerSample == 0)
				{
					return this->_refuse("no channels, rate or sample size");
				}
				if (this->channels > MAX_CHANNELS)
				{
					return this->_refuse("more than two channels");
				}
				if (!this->_acceptRate("WAV", rate))
				{
					this->dataRanges.clear();
					return false;
				}
				this->samplingRate = (int)rate;
			}
			else if (memcmp(header, "data", 4) == 0)
			{
				// Each data chunk counts toward the size in file order, so several data chunks
				// play as one run; an empty one gets no range.
				total += length;
				if (length > 0)
				{
					this->dataRanges.push_back({(int)start, (int)length});
				}
			}
			// The next header follows the payload, clamped to the file's end. Example: stated size
			// 5 at offset 100 gives 105, then 106 for the pad byte.
			int64_t next = start + length;
			// RIFF pads odd chunks to an even size.
			if ((statedSize & 1) != 0 && next < end)
			{
				++next;
			}
			this->stream->seek((int)next, quarn::StreamBase::Start);
		}
		if (this->_readFailed())
		{
			// Logged as it failed.
			this->dataRanges.clear();
			this->close();
			return false;
		}
		// Ranges and size are ints, so more than INT_MAX bytes of samples are refused.
		if (total > INT_MAX)
		{
			return this->_refuse("data too large");
		}
		// Example: 16 bits at 44100 Hz in 2 channels give 16 * 44100 * 2 / 8 = 176400. Integer
		// division makes 4-bit mono at 1 Hz give 0, which is refused below.
		const int64_t bytesPerSecond = ((int64_t)this->bitsPerSample * this->samplingRate * this->channels) / 8;
		if (bytesPerSecond <= 0)
		{
			return this->_refuse("less than one byte per second");
		}
		this->size = (int)total;
		this->duration = (float)((double)this->size / (double)bytesPerSecond);
		this->rewind();
		return true;
	}

	bool WAV_Source::_refuse(const char* reason)
	{
		this->dataRanges.clear();
		return Source::_refuse("WAV", reason);
	}

	void WAV_Source::rewind()
	{
		this->dataPosition = 0;
	}

	// Maps dataPosition through the ranges, with rangeStart as each range's logical offset.
	// Example: ranges of 100 and 50 bytes at dataPosition 120. The first gives offset 120, not
	// below 100, and is skipped. The second gives offset 20 and yields at most 30 bytes from its
	// start + 20. The result falls short of count at the end of the data or when a write yields
	// nothing.
	int WAV_Source::_copyData(quarn::Stream& output, int count)
	{
		int copied = 0;
		int64_t rangeStart = 0;
		for (const DataRange& range : this->dataRanges)
		{
			if (count <= 0)
			{
				break;
			}
			const int64_t offset = this->dataPosition - rangeStart;
			rangeStart += range.length;
			if (offset >= range.length)
			{
				continue;
			}
			const int wanted = (int)std::min<int64_t>(count, range.length - offset);
			this->stream->seek(range.start + (int)offset, quarn::StreamBase::Start);
			const int got = output.writeRaw(*this->stream, wanted);
			if (got <= 0)
			{
				break;
			}
			this->dataPosition += got;
			copied += got;
			count -= got;
		}
		return copied;
	}

	bool WAV_Source::load(quarn::Stream& output)
	{
		if (!Source::load(output))
		{
			return false;
		}
		const int copied = this->_copyData(output, this->size);
		if (copied <= 0)
		{
			return false;
		}
		// Moves the output back to where this copy began, so the caller reads the samples from
		// their start.
		output.seek(-copied, quarn::StreamBase::Current);
		return true;
	}

	int WAV_Source::loadChunk(quarn::Stream& output, int size)
	{
		if (Source::loadChunk(output, size) == 0)
		{
			return 0;
		}
		const int copied = this->_copyData(output, size);
		output.seek(-copied, quarn::StreamBase::Current);
		return copied;
	}
}
