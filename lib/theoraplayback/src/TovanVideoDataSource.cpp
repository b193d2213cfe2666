#include "theoraplayback/TovanVideoDataSource.h"

#include <algorithm>

namespace theoraplayback
{
	int TovanVideoDataSource::Stream::readBytes(void* buffer, int count)
	{
		return this->_read(buffer, 1, count);
	}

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
		this->stream.validate();
		if (count <= 0)
		{
			return 0;
		}
		return this->stream.readBytes(buffer, count);
	}

	std::string TovanVideoDataSource::repr()
	{
		return "QRESOURCE:" + this->filename;
	}

	void TovanVideoDataSource::seek(uint64_t position)
	{
		this->stream.validate();
		this->stream.seek((int)std::min(position, (uint64_t)this->length), quarn::StreamBase::Start);
	}

	uint64_t TovanVideoDataSource::size()
	{
		return (uint64_t)this->length;
	}

	uint64_t TovanVideoDataSource::tell()
	{
		this->stream.validate();
		return (uint64_t)this->stream.position();
	}
}
