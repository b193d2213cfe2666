#pragma once
// Clips opened from generated data through a manager whose workers are stopped, so a test
// drives decoding turn by turn on its own thread.

#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <theoraplayback/theoraplayback.h>

#include "TestClips.h"
#include "TestLog.h"

namespace theoraplayback_test
{
	inline theoraplayback::DataSource* memorySource(const std::vector<unsigned char>& bytes, const std::string& name = "clip.ogv")
	{
		return new theoraplayback::MemoryFileDataSource(copyToNew(bytes), (unsigned int)bytes.size(), name);
	}

	class ClipFixture : public ::testing::Test
	{
	protected:
		TestLog log;
		std::unique_ptr<theoraplayback::VideoManager> manager;
		// A worker object that never runs: the test's turns go through it.
		std::unique_ptr<theoraplayback::WorkerThread> worker;

		void SetUp() override
		{
			this->manager = std::make_unique<theoraplayback::VideoManager>(1);
			this->manager->destroyWorkerThreads();
			this->worker = std::make_unique<theoraplayback::WorkerThread>(this->manager.get());
		}

		void TearDown() override
		{
			this->manager.reset();
		}

		theoraplayback::VideoClip* open(const std::vector<unsigned char>& bytes, int mode = theoraplayback::TH_YUV,
		                                int frames = 8)
		{
			return this->manager->createVideoClip(memorySource(bytes), mode, frames);
		}

		// Decoding turns until the clip's queue is full or its data ended (or the limit is reached).
		int decodeAll(theoraplayback::VideoClip* clip, int limit = 100)
		{
			int turns = 0;
			while (turns < limit && (clip->getSeekFrame() != -1 ||
			                         (clip->getNumReadyFrames() < clip->getFrameQueue()->getSize() && !clip->isEndOfFile())))
			{
				this->worker->decodeTurn();
				++turns;
			}
			return turns;
		}

		// The frame number a Y U V frame shows (its first pixel).
		static int frameShown(theoraplayback::VideoFrame* frame)
		{
			return frameOf(frame->getBuffer()[0], frame->getBuffer()[1]);
		}
	};
}
