/*
 * Source is the base of the format decoders: it opens a sound's file, finds where its data ends,
 * and keeps the data either as the file itself or as a copy in memory. Subclasses call open, load
 * and loadChunk here first and decode only when these succeed, while _refuse and _acceptRate give
 * them a common way to reject a file. close deletes the stream only in DISK mode, so a memory copy
 * survives close and the next open reuses it.
 */
#include "mirl/Source.h"

#include "kelmaudio/Types.h"

#include "SoundFile.h"

#include "mirl/mirlMain.h"
#include "quarn/File.h"
#include "quarn/Resource.h"
#include "quarn/exception.h"
#include "quarn/qlog.h"

namespace mirl
{
	// ASYNC buffers are opened on the loader thread and decoded on another: the
	// memory copy lets the decoder run without touching the disk.
	static const int ASYNC_BUFFER_MODE = 1;

	Source::Source(const qstr& fileName, int sourceMode, int bufferMode) :
		fileName(fileName), sourceMode(sourceMode), bufferMode(bufferMode)
	{
	}

	Source::~Source()
	{
		this->open_ = false;
		this->_deleteStream();
	}

	bool Source::open()
	{
		// Case-sensitive on purpose: the extension and name tests of the manager are.
		if (!quarn::File::exists(quarn::Resource::makeFullPath(this->fileName), true))
		{
			qlog::error(logTag, "Unable to open: " + qlog::escaped(this->fileName));
			this->close();
			return false;
		}
		// An existing stream, which is a memory copy kept from an earlier open, is only rewound.
		if (this->stream == nullptr)
		{
			SoundFile* resource = new SoundFile();
			try
			{
				resource->open(this->fileName);
			}
			catch (quarn::exception& e)
			{
				delete resource;
				qlog::error(logTag, "Unable to open: " + qlog::escaped(this->fileName));
				return false;
			}
			// A subclass may shorten the data or reject the file here, and a read that failed
			// during the search also rejects the file.
			const int end = this->_findDataEnd(*resource);
			if (end < 0 || resource->hasFailed())
			{
				delete resource;
				return false;
			}
			// The search moved the read position, so it is set back to the start.
			resource->rewind();
			this->dataEnd = end;
			// A DISK source reads straight from the file unless its buffer mode is async;
			// otherwise the data up to its end is copied into memory and the file is deleted.
			if (this->sourceMode == DISK && this->bufferMode != ASYNC_BUFFER_MODE)
			{
				this->stream = resource;
				this->open_ = true;
				return true;
			}
			quarn::Stream* memory = new quarn::Stream(end);
			memory->writeRaw(*resource, end);
			const bool failed = resource->hasFailed();
			delete resource;
			// A read that failed during the copy discards the partial copy.
			if (failed)
			{
				delete memory;
				return false;
			}
			this->stream = memory;
		}
		this->stream->rewind();
		this->open_ = true;
		return true;
	}

	void Source::close()
	{
		if (this->open_)
		{
			// Only a DISK stream is deleted; a memory copy is kept for the next open.
			if (this->sourceMode == DISK)
			{
				this->_deleteStream();
			}
			this->open_ = false;
		}
	}

	void Source::rewind()
	{
		if (this->open_)
		{
			this->stream->rewind();
		}
	}

	bool Source::load(quarn::Stream& output)
	{
		(void)output;
		qlog::write(logTag, "Loading file: " + qlog::escaped(this->fileName));
		if (!this->open_)
		{
			this->_logNotOpen();
			return false;
		}
		return true;
	}

	int Source::loadChunk(quarn::Stream& output, int size)
	{
		(void)output;
		(void)size;
		if (!this->open_)
		{
			this->_logNotOpen();
			return 0;
		}
		// The 1 only tells the subclass to go on decoding; it is not a byte count.
		return 1;
	}

	void Source::_logNotOpen() const
	{
		qlog::error(logTag, "File not open: " + qlog::escaped(this->fileName));
	}

	bool Source::_refuse(const char* format, const qstr& reason)
	{
		qlog::error(logTag, qstr(format) + ": " + reason + ": " + qlog::escaped(this->fileName));
		// A refusal zeroes the size and closes the source, and always returns false so callers can
		// return its result directly.
		this->size = 0;
		this->close();
		return false;
	}

	bool Source::_acceptRate(const char* format, int64_t rate)
	{
		// A rate the device refuses would only fail later, when the sound is played, and one
		// beyond an int turns negative and makes every duration nonsense.
		if (rate < (int64_t)kelmaudio::FrequencyMin || rate > (int64_t)kelmaudio::FrequencyMax)
		{
			return this->_refuse(format, qsprintf("sampling rate of %lld Hz outside %u..%u Hz", (long long)rate,
				kelmaudio::FrequencyMin, kelmaudio::FrequencyMax));
		}
		return true;
	}

	int Source::_findDataEnd(quarn::StreamBase& file)
	{
		// The base treats the whole file as data; a subclass may return less, or -1 to refuse the
		// file.
		return file.size();
	}

	bool Source::_readFailed() const
	{
		// Only a stream read straight from the file can fail here; a memory copy was already
		// checked when it was made.
		const SoundFile* file = dynamic_cast<const SoundFile*>(this->stream);
		return (file != nullptr && file->hasFailed());
	}

	void Source::_deleteStream()
	{
		delete this->stream;
		this->stream = nullptr;
	}
}
