#include "mirl/OGG_Source.h"

#include <climits>
#include <cstring>

#include "mirl/mirlMain.h"
#include "quarn/qlog.h"

namespace mirl
{
	static const int MAX_CHANNELS = 2;

	static size_t readCallback(void* buffer, size_t size, size_t count, void* source)
	{
		quarn::StreamBase* stream = static_cast<quarn::StreamBase*>(source);
		const size_t wanted = size * count;
		return (size_t)stream->readRaw(buffer, (int)std::min<size_t>(wanted, INT_MAX));
	}

	static int seekCallback(void* source, ogg_int64_t offset, int origin)
	{
		quarn::StreamBase* stream = static_cast<quarn::StreamBase*>(source);
		quarn::StreamBase::SeekMode mode = quarn::StreamBase::Start;
		if (origin == SEEK_CUR)
		{
			mode = quarn::StreamBase::Current;
		}
		else if (origin == SEEK_END)
		{
			mode = quarn::StreamBase::End;
		}
		stream->seek((int)offset, mode);
		return 0;
	}

	static int closeCallback(void*)
	{
		// The stream belongs to the source.
		return 0;
	}

	static long tellCallback(void* source)
	{
		return static_cast<quarn::StreamBase*>(source)->position();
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
		const ov_callbacks callbacks = {readCallback, seekCallback, closeCallback, tellCallback};
		if (ov_open_callbacks(this->stream, &this->decoder, nullptr, 0, callbacks) != 0)
		{
			qlog::error(logTag, "OGG: error reading data!");
			// ov_open_callbacks cleans up after itself on failure.
			this->close();
			return false;
		}
		this->decoderOpen = true;
		vorbis_info* info = ov_info(&this->decoder, -1);
		const ogg_int64_t frames = ov_pcm_total(&this->decoder, -1);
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
		if (!this->_acceptRate("OGG", info->rate))
		{
			return false;
		}
		this->channels = info->channels;
		this->samplingRate = (int)info->rate;
		this->bitsPerSample = 16;
		const ogg_int64_t bytes = (frames > 0 ? frames * this->channels * 2 : 0);
		if (bytes > INT_MAX)
		{
			return this->_refuse("OGG", "data too large");
		}
		this->size = (int)bytes;
		this->duration = (float)((double)(frames > 0 ? frames : 0) / this->samplingRate);
		ov_pcm_seek(&this->decoder, 0);
		return true;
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
			ov_pcm_seek(&this->decoder, 0);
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
		const int decoded = this->_decode(destination, granted);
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
