// The manager: its start, the clips it owns and the rule that picks a worker's next clip.

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "ClipFixture.h"
#include "WaitFor.h"

using namespace theoraplayback;
using namespace theoraplayback_test;

TEST(VideoManagerStart, NeedsAWorker)
{
	TestLog log;
	try
	{
		// Zero workers must throw; the expected text has to match the thrown message character for
		// character.
		VideoManager manager(0);
		ADD_FAILURE() << "created";
	}
	catch (_GenericException& e)
	{
		EXPECT_EQ(e.getErrorText(), "Unable to create VideoManager, at least one worker thread is reqired");
		EXPECT_EQ(e.file, "VideoManager.cpp");
	}
	// A failed construction leaves no global manager behind.
	EXPECT_EQ(getManager(), nullptr);
}

TEST(VideoManagerStart, LogsItsVersionsAndOwnsWorkers)
{
	TestLog log;
	{
		VideoManager manager(3);
		EXPECT_EQ(getManager(), &manager);
		EXPECT_EQ(manager.getNumWorkerThreads(), 3);
		EXPECT_EQ(manager.getVersionString(), "1.1");
		EXPECT_EQ(manager.getSupportedDecoders(), std::vector<std::string>{"Theora"});
		// The whole banner is one multi-line log entry.
		const std::vector<std::string> lines = log.snapshot();
		ASSERT_EQ(lines.size(), 1u);
		// rfind with position 0 returns 0 only when the line starts with this prefix.
		EXPECT_EQ(lines[0].rfind("Initializing Theora Playback Library (1.1)\n  - libtheora version: Xiph.Org libtheora", 0), 0u)
			<< lines[0];
		EXPECT_NE(lines[0].find("\n  - libvorbis version: Xiph.Org libVorbis"), std::string::npos);
		// The banner ends with a newline followed by 36 dashes, 37 characters in all.
		EXPECT_EQ(lines[0].substr(lines[0].size() - 37), "\n" + std::string(36, '-'));
	}
	EXPECT_EQ(getManager(), nullptr);
}

TEST(VideoManagerStart, IdleWorkersStopTogether)
{
	// Each idle worker sleeps up to 100 ms between looks; stopped one after another, eight
	// made the player's quit wait 0.8 s, each hearing its stop only once its wait ran out.
	// Woken, none does (but one whose wait ran out just as its stop came).
	TestLog log;
	auto manager = std::make_unique<VideoManager>(8);
	// Only the change in the counter during this manager's shutdown is judged.
	const int before = WorkerThread::getNumStopsHeardLate();
	manager.reset();
	EXPECT_LE(WorkerThread::getNumStopsHeardLate() - before, 1);
}

using Scheduler = ClipFixture;

TEST_F(Scheduler, OneClipIsChosenWheneverItNeedsWork)
{
	// createVideoClip has already decoded one frame, so three turns fill the four slots.
	VideoClip* clip = this->open(clipOf(30), TH_YUV, 4);
	for (int i = 0; i < 3; ++i)
	{
		ASSERT_EQ(this->manager->getNextClipToDecode(this->worker.get()), clip);
		// Assigned: no other worker gets it meanwhile.
		EXPECT_EQ(clip->getAssignedWorker(), this->worker.get());
		// An assigned clip is withheld even from its own worker until that worker's turn ends.
		EXPECT_EQ(this->manager->getNextClipToDecode(this->worker.get()), nullptr);
		this->worker->decodeClip(clip);
		EXPECT_EQ(clip->getAssignedWorker(), nullptr);
		EXPECT_EQ(this->manager->getWorkLogSize(), 0);
	}
	// Full: nothing to do.
	EXPECT_EQ(clip->getNumReadyFrames(), 4);
	EXPECT_EQ(this->manager->getNextClipToDecode(this->worker.get()), nullptr);
}

TEST_F(Scheduler, EqualClipsTakeTurns)
{
	VideoClip* first = this->open(clipOf(30), TH_YUV, 8);
	VideoClip* second = this->open(clipOf(30), TH_YUV, 8);
	std::vector<VideoClip*> order;
	for (int i = 0; i < 6; ++i)
	{
		VideoClip* clip = this->manager->getNextClipToDecode(this->worker.get());
		order.push_back(clip);
		this->worker->decodeClip(clip);
	}
	EXPECT_EQ(order, (std::vector<VideoClip*>{first, second, first, second, first, second}));
	// With two clips, all six turns are recorded in the work log; with one clip, as above, it
	// stays empty.
	EXPECT_EQ(this->manager->getWorkLogSize(), 6);
}

TEST_F(Scheduler, PriorityBuysAShareOfTheWork)
{
	VideoClip* low = this->open(clipOf(60), TH_YUV, 16);
	VideoClip* high = this->open(clipOf(60), TH_YUV, 16);
	// At three times the priority, the high clip must win more than twice as many of the 16 turns
	// as the low clip, but not all of them.
	high->setPriority(3.0f);
	int lowTurns = 0;
	int highTurns = 0;
	for (int i = 0; i < 16; ++i)
	{
		VideoClip* clip = this->manager->getNextClipToDecode(this->worker.get());
		(clip == low ? lowTurns : highTurns)++;
		this->worker->decodeClip(clip);
	}
	EXPECT_GT(highTurns, 2 * lowTurns);
	EXPECT_GT(lowTurns, 0);
}

TEST_F(Scheduler, PausedClipsWorkOnlyWhenNothingElseNeedsIt)
{
	VideoClip* paused = this->open(clipOf(30), TH_YUV, 3);
	VideoClip* playing = this->open(clipOf(30), TH_YUV, 3);
	paused->getTimer()->pause();
	// update applies the paused timer to the clip before scheduling starts.
	paused->update(0.0f);
	std::vector<VideoClip*> order;
	for (VideoClip* clip; (clip = this->manager->getNextClipToDecode(this->worker.get())) != nullptr;)
	{
		order.push_back(clip);
		this->worker->decodeClip(clip);
	}
	// Each three-frame queue already holds its first frame, so each clip needs two turns, and the
	// playing clip gets both of its turns first.
	EXPECT_EQ(order, (std::vector<VideoClip*>{playing, playing, paused, paused}));
}

TEST_F(Scheduler, AClipStaysWithTheWorkerThatDecodedItLast)
{
	// Handed from thread to thread, a clip's decoder state is read from another core's cache.
	VideoClip* first = this->open(clipOf(30), TH_YUV, 8);
	auto other = std::make_unique<WorkerThread>(this->manager.get());
	ASSERT_EQ(this->manager->getNextClipToDecode(this->worker.get()), first);
	this->worker->decodeClip(first);
	// The first clip is kept for the worker that decoded it, so the other worker gets nothing.
	EXPECT_EQ(this->manager->getNextClipToDecode(other.get()), nullptr);
	// The other worker takes a clip no worker has.
	VideoClip* second = this->open(clipOf(30), TH_YUV, 8);
	ASSERT_EQ(this->manager->getNextClipToDecode(other.get()), second);
	other->decodeClip(second);
	for (int i = 0; i < 3; ++i)
	{
		ASSERT_EQ(this->manager->getNextClipToDecode(this->worker.get()), first);
		this->worker->decodeClip(first);
		ASSERT_EQ(this->manager->getNextClipToDecode(other.get()), second);
		other->decodeClip(second);
	}
	// A worker gone lets go of its clip (equal shares: the earlier clip first).
	other.reset();
	std::vector<VideoClip*> order;
	for (int i = 0; i < 2; ++i)
	{
		order.push_back(this->manager->getNextClipToDecode(this->worker.get()));
		this->worker->decodeClip(order.back());
	}
	EXPECT_EQ(order, (std::vector<VideoClip*>{first, second}));
}

TEST_F(Scheduler, AFreedFrameWakesTheClipsWorker)
{
	VideoClip* clip = this->open(clipOf(30), TH_YUV, 2);
	auto other = std::make_unique<WorkerThread>(this->manager.get());
	this->decodeAll(clip);
	// idle(0) reports whether a wake was pending; with the queue full, none was.
	EXPECT_FALSE(this->worker->idle(std::chrono::milliseconds(0)));
	// Shown, dropped as late or sought: the worker that keeps the clip is woken, not another.
	const std::vector<std::function<void()>> freeing = {
		[&]() { clip->popFrame(); },
		[&]() { clip->update(0.5f); clip->getNextFrame(); },
		[&]() { clip->seek(0.2f); }};
	for (size_t i = 0; i < freeing.size(); ++i)
	{
		this->decodeAll(clip);
		// Any pending wake is consumed first, so the check below sees only the one caused by
		// freeing.
		this->worker->idle(std::chrono::milliseconds(0));
		freeing[i]();
		EXPECT_TRUE(this->worker->idle(std::chrono::milliseconds(0))) << i;
		EXPECT_FALSE(other->idle(std::chrono::milliseconds(0))) << i;
	}
}

TEST_F(Scheduler, PendingSeekCountsAsEmpty)
{
	VideoClip* clip = this->open(clipOf(30), TH_YUV, 2);
	this->decodeAll(clip);
	EXPECT_EQ(this->manager->getNextClipToDecode(this->worker.get()), nullptr);
	// At 25 frames per second, 0.4 s is frame 10; a pending seek makes the full clip eligible
	// again.
	clip->seek(0.4f);
	EXPECT_EQ(this->manager->getNextClipToDecode(this->worker.get()), clip);
	this->worker->decodeClip(clip);
	// A seek frame of -1 means no seek is pending.
	EXPECT_EQ(clip->getSeekFrame(), -1);
	EXPECT_EQ(frameShown(clip->getNextFrame()), 10);
}

TEST_F(Scheduler, DestroyWaitsForTheWorkersTurn)
{
	VideoClip* clip = this->open(clipOf(30), TH_YUV, 4);
	VideoClip* other = this->open(clipOf(30), TH_YUV, 4);
	ASSERT_EQ(this->manager->getNextClipToDecode(this->worker.get()), clip);
	this->log.clear();
	// Destroying a clip that is assigned to a worker blocks in this thread until that worker's
	// turn ends.
	std::thread destroyer([&]() { this->manager->destroyVideoClip(clip); });
	EXPECT_TRUE(kelmtest::waitFor("the destroyer to wait for the worker", [this]() {
		return this->log.contains(" - Waiting for WorkerThread to finish decoding in order to destroy");
	}));
	// Still there while the worker's turn runs.
	EXPECT_EQ(this->manager->getClips().size(), 2u);
	// Finishing the turn releases the clip, which lets the destroyer go on.
	this->worker->decodeClip(clip);
	destroyer.join();
	EXPECT_EQ(this->log.snapshot(), (std::vector<std::string>{"Destroying video clip: MEM:clip.ogv",
	                                                          " - Waiting for WorkerThread to finish decoding in order to destroy",
	                                                          " - WorkerThread done, destroying..."}));
	EXPECT_EQ(this->manager->getClips(), std::vector<VideoClip*>{other});
	// Destroying a null clip is accepted.
	this->manager->destroyVideoClip(nullptr);
}
