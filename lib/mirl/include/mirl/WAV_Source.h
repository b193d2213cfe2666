#pragma once
// RIFF WAVE files with PCM data ("fmt " of 16 bytes, tag 1). Chunk sizes are
// never trusted beyond the file, odd chunks carry their pad byte, and several
// "data" chunks add up.

#include "mirl/Source.h"

#include <cstdint>
#include <vector>

namespace mirl
{
	class WAV_Source : public Source
	{
	public:
		WAV_Source(const qstr& fileName, int sourceMode, int bufferMode);
		~WAV_Source() override;

		bool open() override;
		// To the payload of the first "data" chunk.
		void rewind() override;
		bool load(quarn::Stream& output) override;
		int loadChunk(quarn::Stream& output, int size) override;

	protected:
		// The payloads of the "data" chunks in file order, as byte ranges of the file;
		// the samples run on from one to the next without the chunk headers between.
		struct DataRange
		{
			int start;
			int length;
		};
		std::vector<DataRange> dataRanges;
		// Data bytes already read, counted over all ranges.
		int64_t dataPosition = 0;

		// Copies up to count data bytes to the output's position, moving past them;
		// returns the bytes copied.
		int _copyData(quarn::Stream& output, int count);
		// Closes the source and logs why the file is refused.
		bool _refuse(const char* reason);
	};
}
