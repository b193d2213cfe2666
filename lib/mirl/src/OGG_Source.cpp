#include "mirl/OGG_Source.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "mirl/mirlMain.h"
#include "quarn/qlog.h"

namespace mirl
{
	static const int MAX_CHANNELS = 2;

	const int OGG_Source::maxTrailingBytes = 1 << 20;

	// The longest page there is: a 27-byte header, 255 lacing values, 255 segments of 255.
	static const int MAX_PAGE = 27 + 255 + 255 * 255;
	// Each false capture pattern costs a checksum over up to a page: a tail full of them
	// gets no more than this many.
	static const int MAX_CHECKED_PAGES = 256;
	static const int SEARCH_BLOCK = 65536;
	// What a seek costs the decoder's allowance, as bytes read.
	static const int SEEK_COST = 4096;
	// The decoder's allowance per call: this many times the data, and this many bytes more.
	static const int64_t WORK_PER_DATA_BYTE = 4;
	static const int64_t WORK_BASE = 4 << 20;
	// And this much more per link of a chained file: opening one bisects the file for every
	// link and reads a block back from each link's end (about 200 KB a link).
	static const int64_t WORK_PER_LINK = 512 << 10;
	// A link starts with a page holding nothing but the 30-byte identification packet.
	static const int LINK_START_PAGE = 27 + 1 + 30;

	// The whole allowance of a call into the decoder over data of end bytes, a share per link
	// once they are counted.
	static int64_t workGranted(int64_t end, int links)
	{
		return WORK_PER_DATA_BYTE * end + WORK_BASE + std::max(links, 0) * WORK_PER_LINK;
	}

	// The length of the whole page at bytes, or 0 when no page starts there: the capture
	// pattern, version, flags, lengths (within available) and checksum must all hold.
	static int pageAt(unsigned char* bytes, int available, int& checked)
	{
		if (available < 27 || memcmp(bytes, "OggS", 4) != 0 || bytes[4] != 0 || (bytes[5] & ~7) != 0)
		{
			return 0;
		}
		const int headerLength = 27 + bytes[26];
		if (available < headerLength)
		{
			return 0;
		}
		int bodyLength = 0;
		for (int i = 27; i < headerLength; ++i)
		{
			bodyLength += bytes[i];
		}
		if (available < headerLength + bodyLength)
		{
			return 0;
		}
		++checked;
		unsigned char stored[4];
		memcpy(stored, bytes + 22, 4);
		ogg_page page = {bytes, headerLength, bytes + headerLength, bodyLength};
		ogg_page_checksum_set(&page);
		const bool matches = (memcmp(stored, bytes + 22, 4) == 0);
		memcpy(bytes + 22, stored, 4);
		return (matches ? headerLength + bodyLength : 0);
	}

	// Where the last whole page ends, looking back from the end of the data through at most
	// maxTrailingBytes after it; -1 when it lies further back. The data's size when there is no
	// page at all within reach of a small file: the decoder then says what is wrong.
	static int findDataEnd(quarn::StreamBase& stream, int maxTrailingBytes)
	{
		const int size = stream.size();
		const int lowest = std::max(0, size - maxTrailingBytes - MAX_PAGE);
		std::vector<unsigned char> buffer;
		int checked = 0;
		for (int blockEnd = size; blockEnd > lowest && checked < MAX_CHECKED_PAGES; blockEnd -= SEARCH_BLOCK)
		{
			// The block's candidates, each with room for a whole page after it.
			const int blockStart = std::max(lowest, blockEnd - SEARCH_BLOCK);
			buffer.resize((size_t)(blockEnd - blockStart + std::min(MAX_PAGE, size - blockEnd)));
			stream.seek(blockStart, quarn::StreamBase::Start);
			const int got = stream.readRaw(buffer.data(), (int)buffer.size());
			for (int at = blockEnd - 1; at >= blockStart && checked < MAX_CHECKED_PAGES; --at)
			{
				const int offset = at - blockStart;
				if (buffer[(size_t)offset] != 'O')
				{
					continue;
				}
				const int length = pageAt(buffer.data() + offset, got - offset, checked);
				if (length > 0)
				{
					const int end = at + length;
					return (size - end <= maxTrailingBytes ? end : -1);
				}
			}
		}
		return (lowest == 0 ? size : -1);
	}

	static bool linkStartAt(unsigned char* bytes)
	{
		int checked = 0;
		return bytes[26] == 1 && bytes[27] == 30 && (bytes[5] & 2) != 0 && memcmp(bytes + 28, "\x01vorbis", 7) == 0 &&
			pageAt(bytes, LINK_START_PAGE, checked) == LINK_START_PAGE;
	}

	// The links that start before end: one pass over the data, a fixed cost per candidate.
	static int countLinks(quarn::StreamBase& stream, int end)
	{
		std::vector<unsigned char> buffer;
		int links = 0;
		for (int blockStart = 0; blockStart <= end - LINK_START_PAGE; blockStart += SEARCH_BLOCK)
		{
			// The block's candidates, each with room for a whole link start after it.
			buffer.resize((size_t)std::min(SEARCH_BLOCK + LINK_START_PAGE - 1, end - blockStart));
			stream.seek(blockStart, quarn::StreamBase::Start);
			const int got = stream.readRaw(buffer.data(), (int)buffer.size());
			for (int at = 0; at < SEARCH_BLOCK && at <= got - LINK_START_PAGE; ++at)
			{
				if (buffer[(size_t)at] == 'O' && linkStartAt(buffer.data() + at))
				{
					++links;
				}
			}
		}
		return links;
	}

	OGG_Source::OGG_Source(const qstr& fileName, int sourceMode, int bufferMode) :
		Source(fileName, sourceMode, bufferMode)
	{
		memset(&this->decoder, 0, sizeof(this->decoder));
	}

	OGG_Source::~OGG_Source()
	{
		if (this->decoderOpen)
		{
			ov_clear(&this->decoder);
			this->decoderOpen = false;
		}
		this->open_ = false;
	}

	bool OGG_Source::open()
	{
		if (!Source::open())
		{
			return false;
		}
		this->input.stream = this->stream;
		this->input.end = this->dataEnd;
		this->input.links = -1;
		this->_allowWork();
		const ov_callbacks callbacks = {_readCallback, _seekCallback, _closeCallback, _tellCallback};
		// The decoder loses memory at every failed open of a damaged chain: a streamed sound
		// is opened again at every play, and would take more each time.
		if (this->decoderRefused || ov_open_callbacks(this, &this->decoder, nullptr, 0, callbacks) != 0)
		{
			this->decoderRefused = true;
			this->_workExhausted();
			qlog::error(logTag, "OGG: error reading data!");
			// ov_open_callbacks cleans up after itself on failure.
			this->close();
			return false;
		}
		this->decoderOpen = true;
		vorbis_info* info = ov_info(&this->decoder, -1);
		if (info == nullptr || info->channels <= 0 || info->rate <= 0)
		{
			qlog::error(logTag, "OGG: error reading data!");
			this->close();
			return false;
		}
		if (info->channels > MAX_CHANNELS)
		{
			return this->_refuse("OGG", "more than two channels");
		}
		if (!this->_acceptRate("OGG", info->rate) || !this->_acceptLinks(*info))
		{
			return false;
		}
		this->channels = info->channels;
		this->samplingRate = (int)info->rate;
		this->bitsPerSample = 16;
		int64_t frames = 0;
		if (!this->_countFrames(frames))
		{
			return false;
		}
		this->size = (int)frames * this->channels * 2;
		this->duration = (float)((double)frames / this->samplingRate);
		const int sought = ov_pcm_seek(&this->decoder, 0);
		if (this->_readFailed() || this->_workExhausted())
		{
			// Logged as it failed: what the decoder made of the file is a damaged file's.
			this->size = 0;
			this->close();
			return false;
		}
		if (sought != 0)
		{
			return this->_refuse("OGG", "no way back to the first sample (damaged data?)");
		}
		if (frames == 0)
		{
			// A last page that says no audio would make a sound that plays nothing.
			unsigned char frame[MAX_CHANNELS * 2];
			const int decoded = this->_decode(frame, this->channels * 2);
			if (this->_workExhausted())
			{
				this->close();
				return false;
			}
			if (decoded > 0)
			{
				return this->_refuse("OGG", "length of 0 frames, though it holds audio (damaged data?)");
			}
		}
		return true;
	}

	static qstr formatOf(const vorbis_info& info)
	{
		const qstr channels = (info.channels == 1 ? qstr("mono") : info.channels == 2 ? qstr("stereo") :
			qsprintf("%d channels", info.channels));
		return channels + qsprintf(" at %ld Hz", info.rate);
	}

	bool OGG_Source::_acceptLinks(const vorbis_info& first)
	{
		// A sound has one format: the decoder would hand each link over in its own.
		const long links = ov_streams(&this->decoder);
		for (long link = 0; link < links; ++link)
		{
			const vorbis_info* info = ov_info(&this->decoder, (int)link);
			if (info == nullptr)
			{
				qlog::error(logTag, "OGG: error reading data!");
				this->close();
				return false;
			}
			if (info->channels != first.channels || info->rate != first.rate)
			{
				return this->_refuse("OGG", "links of different formats (" + formatOf(first) + ", then " + formatOf(*info) +
					qsprintf(" in link %ld of %ld)", link + 1, links));
			}
		}
		return true;
	}

	bool OGG_Source::_countFrames(int64_t& frames)
	{
		// Each link's length comes from its last page's granule position, any 63-bit value, and
		// the decoder's own total of them wraps round: each is checked before it is added.
		const int64_t most = INT_MAX / (this->channels * 2);
		const long links = ov_streams(&this->decoder);
		frames = 0;
		for (long link = 0; link < links; ++link)
		{
			const ogg_int64_t linkFrames = ov_pcm_total(&this->decoder, (int)link);
			if (linkFrames < 0)
			{
				return this->_refuse("OGG", qsprintf("no length for link %ld of %ld (damaged data?)", link + 1, links));
			}
			if (linkFrames > most - frames)
			{
				// Exact: what came before is below 2^31 frames.
				const unsigned long long upTo = (unsigned long long)frames + (unsigned long long)linkFrames;
				return this->_refuse("OGG", qsprintf("length of %s%llu frames beyond %d bytes of samples",
					link + 1 < links ? "over " : "", upTo, INT_MAX));
			}
			frames += linkFrames;
		}
		return true;
	}

	void OGG_Source::_allowWork()
	{
		this->input.allowance = workGranted(this->dataEnd, this->input.links);
		this->input.exhausted = false;
	}

	bool OGG_Source::_spend(int64_t cost)
	{
		// The links of a chained file are counted the first time the base allowance runs out,
		// and add their share.
		this->input.allowance -= cost;
		if (this->input.allowance < 0 && this->input.links < 0)
		{
			const int position = this->input.stream->position();
			this->input.links = countLinks(*this->input.stream, this->input.end);
			this->input.stream->seek(position, quarn::StreamBase::Start);
			this->input.allowance += this->input.links * WORK_PER_LINK;
		}
		if (this->input.allowance < 0)
		{
			this->input.exhausted = true;
			return false;
		}
		return true;
	}

	// The reads see the source's stream as if it ended where its data does.
	size_t OGG_Source::_readData(void* buffer, size_t bytes)
	{
		const int left = this->input.end - this->input.stream->position();
		if (left <= 0)
		{
			return 0;
		}
		const size_t wanted = std::min(bytes, (size_t)left);
		if (!this->_spend((int64_t)wanted))
		{
			errno = EIO;
			return 0;
		}
		return (size_t)this->input.stream->readRaw(buffer, (int)wanted);
	}

	int OGG_Source::_seekData(int64_t offset, int origin)
	{
		if (!this->_spend(SEEK_COST))
		{
			return -1;
		}
		const int end = this->input.end;
		const int64_t from = (origin == SEEK_END ? end : origin == SEEK_CUR ? this->input.stream->position() : 0);
		// Damaged offsets send the page searches far outside the data, from where they step
		// back a block at a time: there is nothing there, and the decoder is told so.
		if (offset < -from || offset > end - from)
		{
			return -1;
		}
		this->input.stream->seek((int)(from + offset), quarn::StreamBase::Start);
		return 0;
	}

	size_t OGG_Source::_readCallback(void* buffer, size_t size, size_t count, void* source)
	{
		return static_cast<OGG_Source*>(source)->_readData(buffer, size * count);
	}

	int OGG_Source::_seekCallback(void* source, ogg_int64_t offset, int origin)
	{
		return static_cast<OGG_Source*>(source)->_seekData(offset, origin);
	}

	int OGG_Source::_closeCallback(void*)
	{
		// The stream belongs to the source.
		return 0;
	}

	long OGG_Source::_tellCallback(void* source)
	{
		return static_cast<OGG_Source*>(source)->input.stream->position();
	}

	bool OGG_Source::_workExhausted()
	{
		if (!this->input.exhausted)
		{
			return false;
		}
		if (!this->workLogged)
		{
			this->workLogged = true;
			qlog::error(logTag, qsprintf("OGG: the decoder gave up after reading over %lld bytes in one step (damaged data?): ",
				(long long)workGranted(this->dataEnd, this->input.links)) + this->fileName);
		}
		return true;
	}

	int OGG_Source::_findDataEnd(quarn::StreamBase& file)
	{
		// The decoder finds the last page by reading back from the end, each step up to the end
		// again: bytes after the last page would cost it their square.
		const int end = findDataEnd(file, maxTrailingBytes);
		if (end < 0)
		{
			this->_refuse("OGG", qsprintf("more than %d bytes after its last page", maxTrailingBytes));
			return -1;
		}
		if (end < file.size())
		{
			qlog::warn(logTag, qsprintf("OGG: ignored %d bytes after the last page: ", file.size() - end) + qlog::escaped(this->fileName));
		}
		return end;
	}

	void OGG_Source::close()
	{
		if (this->open_)
		{
			if (this->decoderOpen)
			{
				ov_clear(&this->decoder);
				this->decoderOpen = false;
			}
			Source::close();
		}
	}

	void OGG_Source::rewind()
	{
		if (this->decoderOpen)
		{
			this->_allowWork();
			ov_pcm_seek(&this->decoder, 0);
			this->_workExhausted();
		}
	}

	int OGG_Source::_decode(unsigned char* destination, int size)
	{
		int written = 0;
		int bitstream = 0;
		while (written < size)
		{
			const long got = ov_read(&this->decoder, (char*)destination + written, size - written, 0, 2, 1, &bitstream);
			if (got > 0)
			{
				written += (int)got;
			}
			else if (got != OV_HOLE)
			{
				// The end, or data the decoder cannot go on from.
				break;
			}
		}
		return written;
	}

	bool OGG_Source::load(quarn::Stream& output)
	{
		if (!Source::load(output))
		{
			return false;
		}
		this->_decodeInto(output, this->size);
		return true;
	}

	int OGG_Source::_decodeInto(quarn::Stream& output, int size)
	{
		const int granted = output.extendForDirectWrite(size);
		if (granted <= 0)
		{
			return 0;
		}
		unsigned char* destination = &output[output.position()];
		this->_allowWork();
		const int decoded = this->_decode(destination, granted);
		this->_workExhausted();
		memset(destination + decoded, 0, (size_t)(granted - decoded));
		return decoded;
	}

	int OGG_Source::loadChunk(quarn::Stream& output, int size)
	{
		if (Source::loadChunk(output, size) == 0)
		{
			return 0;
		}
		return this->_decodeInto(output, size);
	}
}
