#pragma once
// A clip in memory on a disk that breaks: once armed, every read that would reach past a
// byte offset ends in an error, as a file cut short under the player or a bad sector would.
// Armed after the clip is open, since opening reads the end of the data for its length.
// Counts the reads asked of it. Header only: the sources live in the playback library, which
// this support library does not link.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <theoraplayback/MemoryFileDataSource.h>

#include "TestClips.h"

namespace theoraplayback_test
{
	class BreakingSource : public theoraplayback::MemoryFileDataSource
	{
	public:
		BreakingSource(const std::vector<unsigned char>& bytes, const std::string& name) :
			MemoryFileDataSource(copyToNew(bytes), (unsigned int)bytes.size(), name)
		{
		}

		// Reads reaching past offset fail from now on; 0 fails every read.
		void breakAt(uint64_t offset) { this->limit = offset; }
		int getReads() const { return this->reads.load(); }

		// A few bytes a read, so that a frame takes several.
		int read(void* buffer, int count) override
		{
			++this->reads;
			const int wanted = std::min(count, 256);
			if (this->tell() + (uint64_t)wanted > this->limit.load())
			{
				throw std::runtime_error("input/output error");
			}
			return MemoryFileDataSource::read(buffer, wanted);
		}

	private:
		std::atomic<uint64_t> limit{std::numeric_limits<uint64_t>::max()};
		std::atomic<int> reads{0};
	};
}
