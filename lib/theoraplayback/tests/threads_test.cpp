// Clips played while real workers decode them: created, sought and destroyed mid-play; and
// in lockstep, where the workers no longer race the frames.

#include <algorithm>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include "BreakingSource.h"
#include "ClipFixture.h"
#include "TestFiles.h"
#include "WaitFor.h"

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
	auto round = [&]() {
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
	};
	// 750 rounds of all this, then on until more than 50 frames were shown, however slowly a
	// busy machine decodes them.
	for (int i = 0; i < 750 && !::testing::Test::HasFatalFailure(); ++i)
	{
		round();
	}
	EXPECT_TRUE(kelmtest::waitFor("more than 50 frames shown", [&]() {
		if (shown <= 50 && !::testing::Test::HasFatalFailure())
		{
			round();
		}
		return shown > 50 || ::testing::Test::HasFatalFailure();
	}));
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
	EXPECT_GT(clip->waitForCache(1.0f, (float)kelmtest::mustHappenSeconds), 0.9f);
}

namespace
{
	// The times this thread blocked since this was made (slept, or waited for a lock or a
	// signal): a wait shows in it however quick the machine, and a busy machine's preemptions do
	// not. A page of the program that a machine short of memory dropped blocks the thread that
	// touches it again until it is read back from the disk: no wait of the thread's, so such
	// reads are taken off (one that came back before the thread had to block takes off a wait
	// too many: never below none).
	class WaitsOfThisThread
	{
	public:
		WaitsOfThisThread() { getrusage(RUSAGE_THREAD, &this->start); }

		long count() const
		{
			rusage now{};
			getrusage(RUSAGE_THREAD, &now);
			return std::max(0L, (now.ru_nvcsw - this->start.ru_nvcsw) - (now.ru_majflt - this->start.ru_majflt));
		}

	private:
		rusage start{};
	};
}

// Pages of a file, dropped from memory, stand in for the program's own.
TEST(VideoThreads, AThreadsWaitsLeaveOutPagesReadBackFromTheDisk)
{
	const std::string path = kelmtest::testFolder("theoraplayback") + "/pages";
	const size_t pageSize = (size_t)sysconf(_SC_PAGESIZE);
	const size_t pages = 16;
	std::ofstream(path, std::ios::binary) << std::string(pages * pageSize, 'p');
	const int file = open(path.c_str(), O_RDONLY);
	ASSERT_GE(file, 0);
	// Written out, then dropped, as a machine short of memory drops a program's pages.
	ASSERT_EQ(fdatasync(file), 0);
	ASSERT_EQ(posix_fadvise(file, 0, 0, POSIX_FADV_DONTNEED), 0);
	void* mapped = mmap(nullptr, pages * pageSize, PROT_READ, MAP_SHARED, file, 0);
	close(file);
	ASSERT_NE(mapped, MAP_FAILED);
	// Each page read back as it is touched, none ahead of it.
	madvise(mapped, pages * pageSize, MADV_RANDOM);
	rusage before{};
	getrusage(RUSAGE_THREAD, &before);
	const WaitsOfThisThread waits;
	long sum = 0;
	for (size_t page = 0; page < pages; ++page)
	{
		sum += static_cast<volatile const char*>(mapped)[page * pageSize];
	}
	const long counted = waits.count();
	rusage after{};
	getrusage(RUSAGE_THREAD, &after);
	munmap(mapped, pages * pageSize);
	EXPECT_EQ(sum, (long)pages * 'p');
	if (after.ru_majflt - before.ru_majflt < (long)pages)
	{
		GTEST_SKIP() << "Only " << after.ru_majflt - before.ru_majflt << " of " << pages
			<< " pages were read back from the disk: the file system keeps them in memory.";
	}
	EXPECT_EQ(counted, 0) << pages << " pages read back, the thread blocked " << after.ru_nvcsw - before.ru_nvcsw << " times";
	// A wait of the thread's still shows.
	const WaitsOfThisThread sleeping;
	std::this_thread::sleep_for(std::chrono::milliseconds(1));
	EXPECT_GE(sleeping.count(), 1);
}

// The lockstep decodes on the caller's thread, the frame's: a clip that cannot decode now is
// left for the next frame, neither waited for nor tried again at once. No other thread runs in
// the lockstep, so the frames' thread has nothing to block on: it blocks not once. A clip on a
// broken disk ends at its failure; one whose decoder holds every free frame (as a decoder that
// never gives its frames back) stays, to be tried once a frame.
TEST(VideoThreads, InLockstepAClipThatCannotDecodeCostsTheFrameNoWait)
{
	const struct
	{
		const char* name;
		bool breaks;
		int triesAFrame;
	} cases[] = {
		{"a broken disk", true, 0},
		{"every free frame held", false, 1},
	};
	for (const auto& test : cases)
	{
		SCOPED_TRACE(test.name);
		TestLog log;
		VideoManager manager(1);
		manager.setLockstep(true);
		auto* source = new BreakingSource(clipOf(30), "failing.ogv");
		VideoClip* clip = manager.createVideoClip(source, TH_YUV, 8);
		std::vector<VideoFrame*> held;
		if (test.breaks)
		{
			// The disk fails once the clip is open.
			source->breakAt(0);
			manager.decodeAhead();
			EXPECT_LE(clip->getNumDecodeSteps(), 2 * 8 + 2);
			EXPECT_TRUE(log.contains("failing.ogv: decoding failed: input/output error"));
		}
		else
		{
			while (VideoFrame* frame = clip->getFrameQueue()->requestEmptyFrame())
			{
				held.push_back(frame);
			}
			ASSERT_FALSE(held.empty());
		}
		ASSERT_LT(clip->getNumReadyFrames(), 8);
		const int steps = clip->getNumDecodeSteps();
		const WaitsOfThisThread waits;
		const int frames = 50;
		for (int frame = 0; frame < frames; ++frame)
		{
			manager.decodeAhead();
		}
		EXPECT_EQ(waits.count(), 0) << "the frames waited";
		EXPECT_LE(clip->getNumDecodeSteps() - steps, test.triesAFrame * frames) << "a frame tried it again";
		EXPECT_EQ(clip->isDecodingOver(), test.breaks);
		for (VideoFrame* frame : held)
		{
			clip->getFrameQueue()->releaseFrame(frame);
		}
	}
}

// A wait for the cache in lockstep decodes what it can and returns without a pause: no thread
// would decode more while it waited. A looping clip without a frame never ends its data.
TEST(VideoThreads, InLockstepAWaitForMoreFramesThanTheClipHoldsReturnsAtOnce)
{
	const struct
	{
		const char* name;
		int frames;
		bool loop;
	} cases[] = {
		{"three frames", 3, false},
		{"no frame, looping", 0, true},
	};
	for (const auto& test : cases)
	{
		SCOPED_TRACE(test.name);
		TestLog log;
		VideoManager manager(1);
		manager.setLockstep(true);
		VideoClip* clip = manager.createVideoClip(memorySource(clipOf(test.frames)), TH_YUV, 8);
		if (test.loop)
		{
			// Its data ended as it opened: it starts again, as an owner that turns looping on has it.
			clip->setAutoRestart(true);
			clip->setEndOfFile(false);
		}
		EXPECT_EQ(clip->waitForCache(1.0f, 2.0f), test.frames / 8.0f);
		EXPECT_EQ(clip->getNumCachePauses(), 0);
		EXPECT_FALSE(clip->getTimer()->isPaused());
	}
}

namespace
{
	// Frames taken by a decoder and not given back.
	int framesInUse(VideoClip* clip)
	{
		FrameQueue* queue = clip->getFrameQueue();
		queue->lock();
		const int count = (int)std::count_if(queue->_getFrames().begin(), queue->_getFrames().end(),
		                                     [](const VideoFrame* frame) { return frame->inUse; });
		queue->unlock();
		return count;
	}
}

// A clip whose data ends, or whose disk breaks halfway: the frames decoded before are shown,
// the clip ends, the frame its decoder held comes back, and nothing decodes it again. A worker
// used to come back to such a clip every millisecond for good (and the lockstep every frame,
// to a broken one), and each frame freed gave the broken disk one more read and log line.
TEST(VideoThreads, AClipWhoseDataEndsOrBreaksIsLeftAlone)
{
	// Textured frames, so that the frames rather than the headers fill the data.
	ClipOptions options;
	options.frames = 60;
	options.painter = paintMoving;
	const std::vector<unsigned char> bytes = makeClip(options);
	const struct
	{
		const char* name;
		bool breaks;
		bool lockstep;
	} cases[] = {
		{"breaking on the workers", true, false},
		{"breaking in lockstep", true, true},
		{"ending on the workers", false, false},
	};
	for (const auto& test : cases)
	{
		SCOPED_TRACE(test.name);
		TestLog log;
		VideoManager manager(2);
		manager.setLockstep(test.lockstep);
		auto* source = new BreakingSource(bytes, "clip.ogv");
		VideoClip* clip = manager.createVideoClip(source, TH_YUV, 4);
		if (test.breaks)
		{
			// The queue of 4 holds the decoder far before the middle until frames are shown.
			source->breakAt(bytes.size() / 2);
		}
		std::vector<int> shown;
		EXPECT_TRUE(kelmtest::waitFor("the clip to end", [&]() {
			manager.decodeAhead();
			if (VideoFrame* frame = clip->getNextFrame())
			{
				shown.push_back(frame->frameNumber);
				clip->popFrame();
			}
			clip->update(0.04f);
			return clip->isDone();
		}));
		EXPECT_TRUE(clip->isEndOfFile());
		EXPECT_EQ(clip->hasFailed(), test.breaks);
		ASSERT_FALSE(shown.empty());
		EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
		if (test.breaks)
		{
			EXPECT_GT(shown.back(), 10);
			EXPECT_LT(shown.back(), 50);
		}
		else
		{
			EXPECT_EQ(shown.back(), 59);
		}
		EXPECT_EQ(framesInUse(clip), 0);

		const int reads = source->getReads();
		const int steps = clip->getNumDecodeSteps();
		EXPECT_FALSE(kelmtest::waitFor("a read or a decoding step after the end", [&]() {
			manager.decodeAhead();
			clip->update(0.04f);
			return source->getReads() != reads || clip->getNumDecodeSteps() != steps;
		}, kelmtest::neverHappensSeconds));
		EXPECT_EQ(source->getReads(), reads);
		EXPECT_EQ(clip->getNumDecodeSteps(), steps);
		// One line tells how it ended, naming the clip and why.
		EXPECT_EQ(log.count("clip.ogv: ") + log.count("clip.ogv finished playing"), 1);
		EXPECT_EQ(log.count("clip.ogv: decoding failed: input/output error; the video ends here"), test.breaks ? 1 : 0);
	}
}
