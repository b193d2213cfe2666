/*
 * Provides a data source over a resource stream. The constructor opens it and records its size
 * once, and reads pass straight through. seek counts from the start and clamps the position to
 * that recorded size. repr names the file with a QRESOURCE prefix.
 */
#include "theoraplayback/TovanVideoDataSource.h"

#include <algorithm>

namespace theoraplayback
{
	TovanVideoDataSource::TovanVideoDataSource(const std::string& filename) : filename(filename)
	{
		this->stream.open(qstr(filename));
		this->length = this->stream.size();
	}

	TovanVideoDataSource::~TovanVideoDataSource()
	{
		this->stream.close();
	}

	int TovanVideoDataSource::read(void* buffer, int count)
	{
		return this->stream.readRaw(buffer, count);
	}

	std::string TovanVideoDataSource::repr()
	{
		return "QRESOURCE:" + this->filename;
	}

	void TovanVideoDataSource::seek(uint64_t position)
	{
		// A position past the end lands on the end.
		this->stream.seek((int)std::min(position, (uint64_t)this->length), quarn::StreamBase::Start);
	}

	uint64_t TovanVideoDataSource::size()
	{
		return (uint64_t)this->length;
	}

	uint64_t TovanVideoDataSource::tell()
	{
		return (uint64_t)this->stream.position();
	}
}
