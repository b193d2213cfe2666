#pragma once
// Ogg Vorbis through libvorbisfile, reading over the source's stream; output is
// 16-bit signed little-endian interleaved.

#include "mirl/Source.h"

#include <cstddef>
#include <cstdint>

#include <vorbis/vorbisfile.h>

namespace mirl
{
	class OGG_Source : public Source
	{
	public:
		// Bytes after the last page that opening still looks through for it; a file with
		// more is refused, as the search would otherwise read them over and over.
		static const int maxTrailingBytes;

		OGG_Source(const qstr& fileName, int sourceMode, int bufferMode);
		~OGG_Source() override;

		bool open() override;
		void close() override;
		void rewind() override;
		bool load(quarn::Stream& output) override;
		int loadChunk(quarn::Stream& output, int size) override;

	protected:
		// What the decoder reads: the source's stream, up to where its data ends, with an
		// allowance of work for the call running.
		struct Input
		{
			quarn::StreamBase* stream = nullptr;
			int end = 0;
			// Bytes the decoder may still read in this call, each seek counted as a block read;
			// past it reads and seeks fail, which the decoder reports as an error.
			int64_t allowance = 0;
			bool exhausted = false;
			// The links that start in the data; -1 until the first call that needs them.
			int links = -1;
		};

		OggVorbis_File decoder;
		Input input;
		bool decoderOpen = false;
		// The decoder could not open the data: it is not asked again.
		bool decoderRefused = false;
		bool workLogged = false;

		// Refuses a chain whose links differ in channels or rate from the first link's.
		bool _acceptLinks(const vorbis_info& first);
		// The frames of all links; refuses a link without a length and a sum beyond what a
		// sound holds.
		bool _countFrames(int64_t& frames);
		// Decodes up to size bytes into destination; returns the bytes written. A hole in
		// the data is skipped; any other decoder error ends the data like its end does.
		int _decode(unsigned char* destination, int size);
		// Makes room for size bytes at the output's position and decodes into them,
		// zeros after the end; returns the bytes decoded.
		int _decodeInto(quarn::Stream& output, int size);
		// The end of the last whole page, looked for back from the end of the file; a file
		// with more than maxTrailingBytes after it is refused.
		int _findDataEnd(quarn::StreamBase& file) override;
		// Grants the decoder the work of one call: damaged data can send its page searches
		// round in circles, and the call must end all the same.
		void _allowWork();
		// Whether the call just made ran out of its allowance; says so in the log the first time.
		bool _workExhausted();
		// Takes the cost from the call's allowance; false when it is spent.
		bool _spend(int64_t cost);
		// The decoder's reads and seeks over the data, each paid from the call's allowance; a
		// test watches what the decoder asks for through them.
		virtual size_t _readData(void* buffer, size_t bytes);
		virtual int _seekData(int64_t offset, int origin);

	private:
		// The decoder's callbacks, handed the source.
		static size_t _readCallback(void* buffer, size_t size, size_t count, void* source);
		static int _seekCallback(void* source, ogg_int64_t offset, int origin);
		static int _closeCallback(void* source);
		static long _tellCallback(void* source);
	};
}
