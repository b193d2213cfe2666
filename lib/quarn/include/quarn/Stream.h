#pragma once
// A growable stream in memory. Loaders copy a file into one and decode from it;
// writers build data in one. It is open from construction to destruction.

#include "quarn/StreamBase.h"

namespace quarn
{
	class Stream : public StreamBase
	{
	public:
		// An empty stream with room for initialCapacity bytes.
		explicit Stream(int initialCapacity = 16);
		// A stream holding a copy of size bytes of data, positioned at 0.
		Stream(const unsigned char* data, int size);
		~Stream() override;

		using StreamBase::writeRaw;
		// Reads up to count bytes of the source straight into the buffer; the source's
		// position is unchanged. Returns the bytes copied.
		int writeRaw(StreamBase& source, int count) override;

		// Empties the stream; the buffer is resized to initialCapacity when it differs
		// (and left as it was when that fails).
		void clear(int initialCapacity);
		// Makes room for count bytes at the position and raises the size to cover them,
		// without writing or moving, so that the caller can fill the buffer itself.
		// Returns the count granted (0 when count <= 0).
		int extendForDirectWrite(int count);
		// Writes count zero bytes at the position; returns the count written.
		int writeZeros(int count);
		// The byte at index in the buffer; a negative index counts back from the size.
		// Outside the buffer: _container_index_error.
		unsigned char& operator[](int index);
		const unsigned char& operator[](int index) const;

		// Bytes allocated.
		int capacity() const { return this->capacityBytes; }

	protected:
		void _updateDataSize() override;
		int _read(void* buffer, int size, int count) override;
		int _write(const void* buffer, int size, int count) override;
		bool _isOpen() const override;
		int _position() const override;
		void _seek(int offset, SeekMode mode) override;

		// Makes room for count bytes at the position; returns the count that fits.
		int _grow(int count);

	private:
		friend class StreamBase;

		unsigned char* buffer = nullptr;
		int streamSize = 0;
		int pos = 0;
		int capacityBytes = 0;

		int _checkedIndex(int index) const;
	};
}
