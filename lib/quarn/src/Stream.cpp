/*
 * Keeps a seekable byte stream in one malloc'd buffer. pos is the cursor, streamSize is the end of
 * the data, and capacityBytes is the allocated size. dataSize mirrors streamSize. Every write path
 * reserves room through _grow, which rounds up to a power of two. When allocation fails, _grow
 * grants only what still fits rather than throwing, so writes can come back short. Reads, seeks
 * and the returned counts are all limited to the data actually held.
 */
#include "quarn/Stream.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "quarn/exception.h"

namespace quarn
{
	// The allocator may return null for 0 bytes; a buffer always has at least one.
	static size_t allocationSize(int capacity)
	{
		return (size_t)std::max(capacity, 1);
	}

	Stream::Stream(int initialCapacity)
	{
		initialCapacity = std::max(initialCapacity, 0);
		this->buffer = (unsigned char*)malloc(allocationSize(initialCapacity));
		// If malloc fails, capacity stays 0 and _isOpen reports false.
		this->capacityBytes = (this->buffer != nullptr ? initialCapacity : 0);
	}

	Stream::Stream(const unsigned char* data, int size)
	{
		// Null data is taken as empty whatever size says.
		size = (data != nullptr ? std::max(size, 0) : 0);
		this->buffer = (unsigned char*)malloc(allocationSize(size));
		if (this->buffer != nullptr)
		{
			if (size > 0)
			{
				memcpy(this->buffer, data, (size_t)size);
			}
			this->capacityBytes = size;
			this->streamSize = size;
		}
		this->_updateDataSize();
	}

	Stream::~Stream()
	{
		free(this->buffer);
	}

	int Stream::writeRaw(StreamBase& source, int count)
	{
		this->_validate();
		// Copies at most the bytes the source has left.
		count = std::min(count, source._bytesLeft());
		if (count <= 0 || &source == static_cast<StreamBase*>(this))
		{
			return (count > 0 ? StreamBase::writeRaw(static_cast<Stream&>(source), count) : 0);
		}
		// _grow may grant fewer bytes than asked when memory runs short; only that many are read.
		count = this->_grow(count);
		int got = source._read(this->buffer + this->pos, 1, count);
		if (got > 0)
		{
			// Seeking the source back by what was read leaves its position where it started; only
			// this stream advances.
			source._seek(-got, Current);
			this->pos += got;
			this->streamSize = std::max(this->streamSize, this->pos);
		}
		this->_updateDataSize();
		return std::max(got, 0);
	}

	void Stream::clear(int initialCapacity)
	{
		this->_validate();
		this->pos = 0;
		this->streamSize = 0;
		initialCapacity = std::max(initialCapacity, 0);
		// The buffer is resized only when the capacity changes. A failed realloc keeps the old
		// buffer and capacity, and the data is dropped either way.
		if (initialCapacity != this->capacityBytes)
		{
			unsigned char* resized = (unsigned char*)realloc(this->buffer, allocationSize(initialCapacity));
			if (resized != nullptr)
			{
				this->buffer = resized;
				this->capacityBytes = initialCapacity;
			}
		}
		this->_updateDataSize();
	}

	int Stream::extendForDirectWrite(int count)
	{
		this->_validate();
		if (count <= 0)
		{
			return 0;
		}
		// Reserves count bytes at pos and counts them in the size without moving pos or writing
		// them. Bytes beyond the old size keep whatever the allocation held until the caller fills
		// them.
		count = this->_grow(count);
		this->streamSize = std::max(this->streamSize, this->pos + count);
		this->_updateDataSize();
		return count;
	}

	int Stream::writeZeros(int count)
	{
		this->_validate();
		if (count <= 0)
		{
			return 0;
		}
		count = this->_grow(count);
		memset(this->buffer + this->pos, 0, (size_t)count);
		this->pos += count;
		this->streamSize = std::max(this->streamSize, this->pos);
		this->_updateDataSize();
		return count;
	}

	int Stream::_checkedIndex(int index) const
	{
		int original = index;
		if (index < 0)
		{
			// A negative index counts back from the end of the data: with streamSize 10, -1 is 9.
			index += this->streamSize;
		}
		if (index < 0 || index >= this->capacityBytes)
		{
			throw _container_index_error(original, __FILE__, __LINE__);
		}
		return index;
	}

	unsigned char& Stream::operator[](int index)
	{
		return this->buffer[this->_checkedIndex(index)];
	}

	const unsigned char& Stream::operator[](int index) const
	{
		return this->buffer[this->_checkedIndex(index)];
	}

	void Stream::_updateDataSize()
	{
		this->dataSize = this->streamSize;
	}

	int Stream::_read(void* buffer, int size, int count)
	{
		// Multiplying in 64 bits keeps size * count from overflowing: 65536 * 65536 stays
		// 4294967296.
		int64_t wanted = (int64_t)size * count;
		if (wanted <= 0 || buffer == nullptr)
		{
			return 0;
		}
		// The result counts bytes, not items, limited to streamSize - pos.
		int n = (int)std::min<int64_t>(wanted, this->streamSize - this->pos);
		if (n <= 0)
		{
			return 0;
		}
		memcpy(buffer, this->buffer + this->pos, (size_t)n);
		this->pos += n;
		return n;
	}

	int Stream::_write(const void* buffer, int size, int count)
	{
		int64_t wanted = (int64_t)size * count;
		if (wanted <= 0 || buffer == nullptr)
		{
			return 0;
		}
		// The request is capped at INT_MAX before _grow, which works in int.
		int n = this->_grow((int)std::min<int64_t>(wanted, INT_MAX));
		if (n <= 0)
		{
			return 0;
		}
		memcpy(this->buffer + this->pos, buffer, (size_t)n);
		this->pos += n;
		this->streamSize = std::max(this->streamSize, this->pos);
		return n;
	}

	int Stream::_grow(int count)
	{
		if (count <= 0)
		{
			return 0;
		}
		if (this->capacityBytes - this->pos >= count)
		{
			return count;
		}
		// Next power of two that holds position + count; past the int range, exactly that much.
		int64_t needed = std::min<int64_t>((int64_t)this->pos + count, INT_MAX);
		// For pos 100 and count 30, needed is 130 and capacity doubles up to 256. A need above
		// 2^30 doubles to 2^31, which is then cut to INT_MAX.
		int64_t capacity = 1;
		while (capacity < needed)
		{
			capacity <<= 1;
		}
		capacity = std::min<int64_t>(capacity, INT_MAX);
		unsigned char* grown = (unsigned char*)realloc(this->buffer, (size_t)capacity);
		if (grown != nullptr)
		{
			this->buffer = grown;
			this->capacityBytes = (int)capacity;
		}
		// If realloc failed, only the room left in the old buffer is granted, which may be 0.
		return std::min(count, std::max(0, this->capacityBytes - this->pos));
	}

	bool Stream::_isOpen() const
	{
		return (this->buffer != nullptr);
	}

	int Stream::_position() const
	{
		return this->pos;
	}

	void Stream::_seek(int offset, SeekMode mode)
	{
		int64_t target;
		switch (mode)
		{
		case Current:
			target = (int64_t)this->pos + offset;
			break;
		case Start:
			target = offset;
			break;
		case End:
			target = (int64_t)this->streamSize + offset;
			break;
		default:
			return;
		}
		// The target is clamped to 0..streamSize: End + 5 on a 10-byte stream lands at 10. An
		// unknown mode returns early and leaves pos as it was.
		this->pos = (int)std::clamp<int64_t>(target, 0, this->streamSize);
	}
}
