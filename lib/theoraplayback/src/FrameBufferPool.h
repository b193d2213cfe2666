#pragma once
// Frame buffers kept after their clip went, for the next clip of the same size. A fresh
// buffer of a few megabytes costs a page fault for every 4 KB on its first touch (on the
// thread that creates the clip); a kept one is warm.

#include <cstddef>

namespace theoraplayback
{
	class FrameBufferPool
	{
	public:
		// Bytes kept at most; the oldest buffers go first.
		static constexpr size_t limit = 64u * 1024u * 1024u;

		// A kept buffer of exactly that size, or a new one (its contents undefined); throws
		// std::bad_alloc when none can be had.
		static unsigned char* take(size_t size);
		// Keeps the buffer for a later take, or frees it.
		static void give(unsigned char* buffer, size_t size);
		// Frees every kept buffer.
		static void clear();
		static size_t getKeptBytes();
	};
}
