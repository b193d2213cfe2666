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

	// A default clip of that many frames.
	inline std::vector<unsigned char> clipOf(int frames)
	{
		ClipOptions options;
		options.frames = frames;
		return makeClip(options);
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

		// Plays steps frames of dt seconds, decoding fully before each; the frames shown.
		std::vector<int> play(theoraplayback::VideoClip* clip, int steps, float dt)
		{
			std::vector<int> shown;
			for (int i = 0; i < steps; ++i)
			{
				this->decodeAll(clip);
				if (theoraplayback::VideoFrame* frame = clip->getNextFrame())
				{
					EXPECT_EQ(frame->frameNumber, frameShown(frame));
					shown.push_back(frame->frameNumber);
					clip->popFrame();
				}
				clip->update(dt);
			}
			return shown;
		}

		static std::vector<int> range(int from, int to)
		{
			std::vector<int> numbers;
			for (int i = from; i < to; ++i)
			{
				numbers.push_back(i);
			}
			return numbers;
		}

		static std::vector<int> concat(std::vector<int> a, const std::vector<int>& b)
		{
			a.insert(a.end(), b.begin(), b.end());
			return a;
		}

		// The frame number a Y U V frame shows (its first pixel).
		static int frameShown(theoraplayback::VideoFrame* frame)
		{
			return frameOf(frame->getBuffer()[0], frame->getBuffer()[1]);
		}
	};
}
