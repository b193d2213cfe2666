/*
 * Takes a block of bytes from a stream for the decoders. A memory stream lends its own buffer; any
 * other stream is copied into an owned memory stream. The source stream is then moved past the
 * bytes taken, and the count is clamped to what is left.
 */
#include "StreamBytes.h"

#include <algorithm>

namespace tovan
{
	StreamBytes::StreamBytes(quarn::StreamBase& stream, int count)
	{
		count = std::min(count, bytesLeft(stream));
		if (count <= 0)
		{
			return;
		}
		if (quarn::Stream* memory = dynamic_cast<quarn::Stream*>(&stream))
		{
			// Already in memory: no copy.
			this->bytes = &(*memory)[memory->position()];
			this->count = (size_t)count;
		}
		else
		{
			this->copy.reset(new quarn::Stream(count));
			const int copied = this->copy->writeRaw(stream, count);
			if (copied <= 0)
			{
				return;
			}
			this->bytes = &(*this->copy)[0];
			this->count = (size_t)copied;
			count = copied;
		}
		stream.seek(count, quarn::StreamBase::Current);
	}

	int StreamBytes::bytesLeft(quarn::StreamBase& stream)
	{
		return std::max(0, stream.size() - stream.position());
	}
}
