// Clips played while real workers decode them: created, sought and destroyed mid-play; and
// in lockstep, where the workers no longer race the frames.

#include <algorithm>
#include <functional>
#include <random>
#include <stdexcept>
#include <thread>
#include <utility>

#include "ClipFixture.h"

using namespace theoraplayback;
using namespace theoraplayback_test;

TEST(VideoThreads, FourClipsOnFourWorkers)
{
	TestLog log;
	ClipOptions options;
	options.frames = 80;
	options.keyframeInterval = 16;
	const std::vector<unsigned char> bytes = makeClip(options);
	VideoManager manager(4);
	std::vector<VideoClip*> clips;
	for (int i = 0; i < 4; ++i)
	{
		clips.push_back(manager.createVideoClip(memorySource(bytes), TH_YUV, 4));
		clips.back()->setAutoRestart(i % 2 == 0);
	}
	std::mt19937 random(7);
	int shown = 0;
	int replaced = 0;
	const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
	while (std::chrono::steady_clock::now() < end)
	{
		for (size_t i = 0; i < clips.size(); ++i)
		{
			VideoClip* clip = clips[i];
			clip->update(0.02f);
			if (VideoFrame* frame = clip->getNextFrame())
			{
				// Each picture matches its number: no frame is written while shown.
				ASSERT_EQ(frameOf(frame->getBuffer()[0], frame->getBuffer()[1]), frame->frameNumber);
				clip->popFrame();
				++shown;
			}
			switch (random() % 40)
			{
			case 0:
				clip->seek((float)(random() % 80) / 25.0f);
				break;
			case 1:
				manager.destroyVideoClip(clip);
				clips[i] = manager.createVideoClip(memorySource(bytes), TH_YUV, 4);
				++replaced;
				break;
			case 2:
				clip->getTimer()->pause();
				break;
			case 3:
				clip->getTimer()->play();
				break;
			}
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
	}
	EXPECT_GT(shown, 50);
	EXPECT_GT(replaced, 0);
	manager.destroyVideoClip(clips[0]);
	// The manager deletes the rest itself.
}

namespace
{
	// Data that trickles in: a few bytes a read, each after a pause, as from a slow disk or
	// on a core busy with other work.
	class SlowSource : public MemoryFileDataSource
	{
	public:
		SlowSource(const std::vector<unsigned char>& bytes, int pauseMilliseconds) :
			MemoryFileDataSource(copyToNew(bytes), (unsigned int)bytes.size(), "slow.ogv"), pause(pauseMilliseconds)
		{
		}

		int read(void* buffer, int count) override
		{
			std::this_thread::sleep_for(std::chrono::milliseconds(this->pause));
			return MemoryFileDataSource::read(buffer, std::min(count, 256));
		}

	private:
		int pause;
	};

	// A disk that fails once the clip is open: every later read ends in an error.
	class FailingSource : public MemoryFileDataSource
	{
	public:
		FailingSource(const std::vector<unsigned char>& bytes, const bool& failing) :
			MemoryFileDataSource(copyToNew(bytes), (unsigned int)bytes.size(), "failing.ogv"), failing(failing)
		{
		}

		int read(void* buffer, int count) override
		{
			if (this->failing)
			{
				throw std::runtime_error("input/output error");
			}
			return MemoryFileDataSource::read(buffer, std::min(count, 256));
		}

	private:
		const bool& failing;
	};

	double secondsOf(const std::function<void()>& work)
	{
		const auto start = std::chrono::steady_clock::now();
		work();
		return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	}
}

TEST(VideoThreads, InLockstepASlowSourceShowsTheSameFramesAtTheSameSteps)
{
	TestLog log;
	const std::vector<unsigned char> bytes = clipOf(30);
	// Per step: the frame shown (-1 for none) and whether the clip is done.
	auto play = [&bytes](int pauseMilliseconds) {
		VideoManager manager(2);
		manager.setLockstep(true);
		EXPECT_EQ(manager.getNumWorkerThreads(), 0);
		VideoClip* clip = manager.createVideoClip(new SlowSource(bytes, pauseMilliseconds), TH_YUV, 4);
		std::vector<std::pair<int, bool>> seen;
		for (int step = 0; step < 40; ++step)
		{
			manager.decodeAhead();
			int shown = -1;
			if (VideoFrame* frame = clip->getNextFrame())
			{
				shown = frame->frameNumber;
				clip->popFrame();
			}
			seen.emplace_back(shown, clip->isDone());
			clip->update(0.04f);
		}
		return seen;
	};
	const std::vector<std::pair<int, bool>> quick = play(0);
	EXPECT_EQ(play(2), quick);
	// It played: the frames in order to the last, then done.
	std::vector<int> shown;
	for (const std::pair<int, bool>& step : quick)
	{
		if (step.first >= 0)
		{
			shown.push_back(step.first);
		}
	}
	EXPECT_GE(shown.size(), 25u);
	EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
	EXPECT_EQ(shown.back(), 29);
	EXPECT_TRUE(quick.back().second);
}

TEST(VideoThreads, LockstepEndedStartsTheWorkersAgain)
{
	TestLog log;
	VideoManager manager(3);
	manager.setLockstep(true);
	EXPECT_TRUE(manager.isLockstep());
	VideoClip* clip = manager.createVideoClip(memorySource(clipOf(30)), TH_YUV, 4);
	// A wait for the cache decodes on the waiting thread.
	EXPECT_EQ(clip->waitForCache(1.0f, 0.0f), 1.0f);
	manager.setLockstep(false);
	EXPECT_EQ(manager.getNumWorkerThreads(), 3);
	// The workers decode what the frames free.
	for (int i = 0; i < 4; ++i)
	{
		ASSERT_NE(clip->getNextFrame(), nullptr);
		clip->popFrame();
		clip->update(0.04f);
	}
	EXPECT_GT(clip->waitForCache(1.0f, 10.0f), 0.9f);
}

// The lockstep decodes on the caller's thread, the frame's: a clip that cannot decode now is
// left for the next frame rather than tried again after a pause. Broken data whose decoder
// holds every frame it took would otherwise cost each frame (2 x queue + 2) ms of sleep.
TEST(VideoThreads, InLockstepAClipThatCannotDecodeCostsTheFrameNoWait)
{
	TestLog log;
	VideoManager manager(1);
	manager.setLockstep(true);
	bool failing = false;
	VideoClip* clip = manager.createVideoClip(new FailingSource(clipOf(30), failing), TH_YUV, 8);
	failing = true;
	const double seconds = secondsOf([&manager]() {
		for (int frame = 0; frame < 50; ++frame)
		{
			manager.decodeAhead();
		}
	});
	EXPECT_LT(seconds, 0.3);
	EXPECT_LT(clip->getNumReadyFrames(), 8);
	EXPECT_TRUE(log.contains("failing.ogv: decoding failed: input/output error"));
}

// A wait for the cache in lockstep decodes what it can and returns: no thread would decode
// more while it waited.
TEST(VideoThreads, InLockstepAWaitForMoreFramesThanTheClipHoldsReturnsAtOnce)
{
	TestLog log;
	VideoManager manager(1);
	manager.setLockstep(true);
	VideoClip* clip = manager.createVideoClip(memorySource(clipOf(3)), TH_YUV, 8);
	float ready = 0.0f;
	const double seconds = secondsOf([&]() { ready = clip->waitForCache(1.0f, 2.0f); });
	EXPECT_LT(seconds, 1.0);
	EXPECT_EQ(ready, 3.0f / 8.0f);
	EXPECT_FALSE(clip->getTimer()->isPaused());
}
