#pragma once
// FLAC names are accepted but nothing is decoded: the source opens with size 0.

#include "mirl/Source.h"

namespace mirl
{
	class FLAC_Source : public Source
	{
	public:
		FLAC_Source(const qstr& fileName, int sourceMode, int bufferMode);
		~FLAC_Source() override;

		// Only marks the source closed; the stream stays until destruction.
		void close() override;
		void rewind() override;
		int loadChunk(quarn::Stream& output, int size) override;
	};
}
