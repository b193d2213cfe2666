#pragma once
// Reads one sound file and produces interleaved PCM: the header values, the whole
// data at once, or the data chunk by chunk for streaming. The plain Source stands
// for a format nobody decodes: it opens the file and yields nothing.

#include <cstdint>

#include "quarn/Stream.h"
#include "quarn/StreamBase.h"
#include "quarn/qstr.h"

namespace mirl
{
	// How a source reads its file.
	enum SourceMode
	{
		DISK = 0, // from the file
		RAM = 1 // the whole file in memory, read on opening and kept while the source lives
	};

	class Source
	{
	public:
		// bufferMode is the owning buffer's mode; ASYNC also keeps the file in memory.
		Source(const qstr& fileName, int sourceMode, int bufferMode);
		virtual ~Source();
		Source(const Source&) = delete;
		Source& operator=(const Source&) = delete;

		// Opens the file; false (and an error line for a missing file) on failure.
		virtual bool open();
		virtual void close();
		// Back to the first sample.
		virtual void rewind();
		// Decodes all of the data at the output's position; the position is left
		// where the written bytes begin. The base only checks that the source is open.
		virtual bool load(quarn::Stream& output);
		// Decodes up to size bytes at the output's position (the position is left where
		// they begin); returns the bytes decoded. The base only checks (0 when closed).
		virtual int loadChunk(quarn::Stream& output, int size);

		const qstr& getFileName() const { return this->fileName; }
		int getSourceMode() const { return this->sourceMode; }
		int getBufferMode() const { return this->bufferMode; }
		bool isOpen() const { return this->open_; }
		// Decoded PCM size of the whole file in bytes.
		int getSize() const { return this->size; }
		int getChannels() const { return this->channels; }
		int getSamplingRate() const { return this->samplingRate; }
		int getBitsPerSample() const { return this->bitsPerSample; }
		float getDuration() const { return this->duration; }

	protected:
		qstr fileName;
		int sourceMode;
		int bufferMode;
		bool open_ = false;
		int size = 0;
		int channels = 2;
		int samplingRate = 44100;
		int bitsPerSample = 16;
		float duration = 0.0f;
		// The open file, or its memory copy; owned.
		quarn::StreamBase* stream = nullptr;
		// Where the file's data ends (from _findDataEnd): the decoder reads no further, and a
		// memory copy holds no more.
		int dataEnd = 0;

		// The error line for reading from a closed source.
		void _logNotOpen() const;
		// Logs why the file is refused, after the format's name, and closes the source;
		// always false.
		bool _refuse(const char* format, const qstr& reason);
		// Refuses a sampling rate the output device cannot play (checked before it is
		// narrowed to an int); true when the rate is playable.
		bool _acceptRate(const char* format, int64_t rate);
		// A read of the file kept open failed (logged then): what was read of it is not all of it.
		bool _readFailed() const;
		// Forgets the stream (deleting it).
		void _deleteStream();
		// Where the data of the just opened file ends, found before the file is kept or
		// copied; -1 refuses the file (the format logs why). The whole file here.
		virtual int _findDataEnd(quarn::StreamBase& file);
	};
}
