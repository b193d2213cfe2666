/*
 * Keeps freed frame buffers in one process-wide deque behind one mutex, oldest at the front. give
 * appends a buffer, then evicts from the front until the total is within limit. take scans from
 * the back for an exact size, so the buffer given back last is the one reused first. Evicted
 * buffers move into a local deque, which frees them after the lock is let go.
 */
#include "FrameBufferPool.h"

#include <deque>
#include <memory>
#include <mutex>
#include <utility>

namespace theoraplayback
{
	namespace
	{
		std::mutex& poolMutex()
		{
			static std::mutex mutex;
			return mutex;
		}

		// Oldest first. The pool owns what it keeps, so buffers still kept at exit are freed
		// with it rather than left behind unreachable.
		using Kept = std::deque<std::pair<std::unique_ptr<unsigned char[]>, size_t>>;

		Kept& kept()
		{
			static Kept buffers;
			return buffers;
		}

		size_t keptBytes = 0;
	}

	unsigned char* FrameBufferPool::take(size_t size)
	{
		{
			std::lock_guard<std::mutex> lock(poolMutex());
			auto& buffers = kept();
			for (auto it = buffers.rbegin(); it != buffers.rend(); ++it)
			{
				if (it->second == size)
				{
					// The buffer leaves the pool's ownership here. The caller must hand it back
					// through give or delete[] it.
					unsigned char* buffer = it->first.release();
					keptBytes -= size;
					// For a reverse iterator, std::next(it).base() is the forward iterator to the
					// same element, which is what erase needs.
					buffers.erase(std::next(it).base());
					return buffer;
				}
			}
		}
		// When no kept buffer has exactly this size, a new buffer is allocated, with its pages not
		// yet touched.
		return new unsigned char[size];
	}

	void FrameBufferPool::give(unsigned char* buffer, size_t size)
	{
		if (buffer == nullptr)
		{
			return;
		}
		// A buffer larger than the whole limit would only push every other buffer out, so it is
		// freed at once.
		if (size > limit)
		{
			delete[] buffer;
			return;
		}
		// Freed outside the lock when the scope ends.
		Kept freed;
		{
			std::lock_guard<std::mutex> lock(poolMutex());
			auto& buffers = kept();
			buffers.emplace_back(std::unique_ptr<unsigned char[]>(buffer), size);
			keptBytes += size;
			// With limit 64 MB and 60 MB kept, giving 8 MB makes 68. The oldest buffers then go
			// until at most 64 MB remain.
			while (keptBytes > limit)
			{
				keptBytes -= buffers.front().second;
				freed.push_back(std::move(buffers.front()));
				buffers.pop_front();
			}
		}
	}

	void FrameBufferPool::clear()
	{
		Kept freed;
		{
			std::lock_guard<std::mutex> lock(poolMutex());
			freed.swap(kept());
			keptBytes = 0;
		}
	}

	size_t FrameBufferPool::getKeptBytes()
	{
		std::lock_guard<std::mutex> lock(poolMutex());
		return keptBytes;
	}
}
