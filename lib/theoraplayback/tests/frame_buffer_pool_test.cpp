// The pool of warm frame buffers: a buffer given back serves the next request of its size,
// and the pool stays under its limit. (The layout tests of the conversions open clip after
// clip of one size, so they read from reused, dirty buffers.)

#include <gtest/gtest.h>

#include <cstring>

#include "FrameBufferPool.h"

using theoraplayback::FrameBufferPool;

TEST(FrameBufferPool, ReusesBuffersOfTheSameSizeWithinItsLimit)
{
	FrameBufferPool::clear();
	const size_t frame = 1280 * 720 * 4;
	unsigned char* a = FrameBufferPool::take(frame);
	unsigned char* b = FrameBufferPool::take(frame);
	FrameBufferPool::give(a, frame);
	FrameBufferPool::give(b, frame);
	EXPECT_EQ(FrameBufferPool::getKeptBytes(), 2 * frame);
	// The latest given back goes out first; another size gets a new buffer.
	EXPECT_EQ(FrameBufferPool::take(frame), b);
	unsigned char* other = FrameBufferPool::take(640 * 480 * 4);
	EXPECT_NE(other, a);
	EXPECT_EQ(FrameBufferPool::getKeptBytes(), frame);
	FrameBufferPool::give(other, 640 * 480 * 4);
	FrameBufferPool::give(b, frame);

	// Filling it past the limit frees the oldest; a buffer above the limit is never kept.
	for (int i = 0; i < 30; ++i)
	{
		FrameBufferPool::give(new unsigned char[frame], frame);
		EXPECT_LE(FrameBufferPool::getKeptBytes(), FrameBufferPool::limit);
	}
	FrameBufferPool::give(new unsigned char[FrameBufferPool::limit + 1], FrameBufferPool::limit + 1);
	EXPECT_LE(FrameBufferPool::getKeptBytes(), FrameBufferPool::limit);
	FrameBufferPool::clear();
	EXPECT_EQ(FrameBufferPool::getKeptBytes(), 0u);
	FrameBufferPool::give(nullptr, 16);
	EXPECT_EQ(FrameBufferPool::getKeptBytes(), 0u);
}
