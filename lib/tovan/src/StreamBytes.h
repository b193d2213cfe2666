#pragma once
// The next bytes of a stream as one block in memory, for the decoders: read in
// place from a memory stream's buffer, copied out of any other stream.

#include <cstddef>
#include <memory>

#include <quarn/Stream.h>

namespace tovan
{
	class StreamBytes
	{
	public:
		// Takes up to count bytes from the stream's position and moves the stream past them.
		StreamBytes(quarn::StreamBase& stream, int count);

		// Bytes between a stream's position and its end, never negative.
		static int bytesLeft(quarn::StreamBase& stream);

		// The bytes taken (null when none); valid while this object and the stream live.
		const unsigned char* data() const { return this->bytes; }
		size_t size() const { return this->count; }

	private:
		std::unique_ptr<quarn::Stream> copy;
		const unsigned char* bytes = nullptr;
		size_t count = 0;
	};
}
