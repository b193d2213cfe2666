/*
 * Reads a video from a byte array that the source owns and frees with delete[]. A null array gives
 * a source of length 0.
 */
#include "theoraplayback/MemoryFileDataSource.h"

#include <algorithm>
#include <cstring>

namespace theoraplayback
{
	MemoryFileDataSource::MemoryFileDataSource(unsigned char* data, unsigned int size, const std::string& name)
		: name(name), length(data != nullptr ? size : 0), data(data)
	{
	}

	MemoryFileDataSource::~MemoryFileDataSource()
	{
		delete[] this->data;
	}

	int MemoryFileDataSource::read(void* buffer, int count)
	{
		if (count <= 0 || this->position >= this->length)
		{
			return 0;
		}
		// Reads are clamped to what is left. With length 100 and position 90, count 32 copies 10
		// bytes and leaves position at 100, where the next read returns 0.
		const uint64_t n = std::min((uint64_t)count, this->length - this->position);
		std::memcpy(buffer, this->data + this->position, (size_t)n);
		this->position += n;
		return (int)n;
	}

	std::string MemoryFileDataSource::repr()
	{
		return "MEM:" + this->name;
	}

	void MemoryFileDataSource::seek(uint64_t position)
	{
		// Clamped, so a read never starts past the data.
		this->position = std::min(position, this->length);
	}

	uint64_t MemoryFileDataSource::size()
	{
		return this->length;
	}

	uint64_t MemoryFileDataSource::tell()
	{
		return this->position;
	}
}
