/*
 * A FLAC source that decodes nothing: each chunk request runs only the base check, which logs an
 * unopened file, and returns 0 bytes.
 */
#include "mirl/FLAC_Source.h"

namespace mirl
{
	FLAC_Source::FLAC_Source(const qstr& fileName, int sourceMode, int bufferMode) :
		Source(fileName, sourceMode, bufferMode)
	{
	}

	FLAC_Source::~FLAC_Source()
	{
		this->open_ = false;
	}

	void FLAC_Source::close()
	{
		this->open_ = false;
	}

	void FLAC_Source::rewind()
	{
	}

	int FLAC_Source::loadChunk(quarn::Stream& output, int size)
	{
		Source::loadChunk(output, size);
		return 0;
	}
}
