#include "FrameBufferPool.h"

#include <deque>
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

		// Oldest first.
		std::deque<std::pair<unsigned char*, size_t>>& kept()
		{
			static std::deque<std::pair<unsigned char*, size_t>> buffers;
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
					unsigned char* buffer = it->first;
					keptBytes -= size;
					buffers.erase(std::next(it).base());
					return buffer;
				}
			}
		}
		return new unsigned char[size];
	}

	void FrameBufferPool::give(unsigned char* buffer, size_t size)
	{
		if (buffer == nullptr)
		{
			return;
		}
		if (size > limit)
		{
			delete[] buffer;
			return;
		}
		std::deque<std::pair<unsigned char*, size_t>> freed;
		{
			std::lock_guard<std::mutex> lock(poolMutex());
			auto& buffers = kept();
			buffers.emplace_back(buffer, size);
			keptBytes += size;
			while (keptBytes > limit)
			{
				keptBytes -= buffers.front().second;
				freed.push_back(buffers.front());
				buffers.pop_front();
			}
		}
		for (auto& entry : freed)
		{
			delete[] entry.first;
		}
	}

	void FrameBufferPool::clear()
	{
		std::deque<std::pair<unsigned char*, size_t>> freed;
		{
			std::lock_guard<std::mutex> lock(poolMutex());
			freed.swap(kept());
			keptBytes = 0;
		}
		for (auto& entry : freed)
		{
			delete[] entry.first;
		}
	}

	size_t FrameBufferPool::getKeptBytes()
	{
		std::lock_guard<std::mutex> lock(poolMutex());
		return keptBytes;
	}
}
