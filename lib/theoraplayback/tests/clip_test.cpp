// What the main thread does with a clip every frame: its clock, late frames, waiting for
// the cache, and the frame ring.

#include <chrono>

#include "ClipFixture.h"
#include "WaitFor.h"

using namespace theoraplayback;
using namespace theoraplayback_test;

using Clip = ClipFixture;

TEST_F(Clip, TheLastReadyFrameIsNeverDropped)
{
	VideoClip* clip = this->open(clipOf(20), TH_YUV, 8);
	ASSERT_EQ(clip->getNumReadyFrames(), 1);
	clip->update(10.0f);
	VideoFrame* frame = clip->getNextFrame();
	ASSERT_NE(frame, nullptr);
	EXPECT_EQ(frameShown(frame), 0);
	EXPECT_EQ(clip->getNumDroppedFrames(), 0);
}

TEST_F(Clip, LateFramesAreDroppedUpToTheOneDue)
{
	VideoClip* clip = this->open(clipOf(20), TH_YUV, 8);
	this->decodeAll(clip);
	ASSERT_EQ(clip->getNumReadyFrames(), 8);
	// Frame 5 is due at 0.2 s: frames 0-4 have ended by 0.21 s.
	clip->update(0.21f);
	VideoFrame* frame = clip->getNextFrame();
	ASSERT_NE(frame, nullptr);
	EXPECT_EQ(frameShown(frame), 5);
	EXPECT_EQ(clip->getNumDroppedFrames(), 5);
	EXPECT_EQ(clip->getNumReadyFrames(), 3);
	// Far too late: all but the last ready frame go.
	clip->update(5.0f);
	frame = clip->getNextFrame();
	ASSERT_NE(frame, nullptr);
	EXPECT_EQ(frameShown(frame), 7);
	EXPECT_EQ(clip->getNumReadyFrames(), 1);
}

TEST_F(Clip, NotYetDueFramesWaitOnceOneWasShown)
{
	VideoClip* clip = this->open(clipOf(20), TH_YUV, 4);
	this->decodeAll(clip);
	ASSERT_NE(clip->getNextFrame(), nullptr);
	clip->popFrame();
	EXPECT_EQ(clip->getNextFrame(), nullptr);
	clip->update(0.05f);
	ASSERT_NE(clip->getNextFrame(), nullptr);
	EXPECT_EQ(frameShown(clip->getNextFrame()), 1);
}

TEST_F(Clip, PausedTimerHoldsTheClip)
{
	VideoClip* clip = this->open(clipOf(20), TH_YUV, 4);
	clip->getTimer()->pause();
	clip->update(1.0f);
	EXPECT_FLOAT_EQ(clip->getTimer()->getTime(), 0.0f);
	clip->getTimer()->play();
	clip->update(0.5f);
	EXPECT_FLOAT_EQ(clip->getTimer()->getTime(), 0.5f);
}

TEST_F(Clip, ClockStopsAtTheEndUnlessTheDecoderLooped)
{
	VideoClip* clip = this->open(clipOf(20), TH_YUV, 4);
	clip->update(0.7f);
	clip->update(0.7f);
	EXPECT_FLOAT_EQ(clip->getTimer()->getTime(), 0.8f);
	clip->update(0.7f);
	EXPECT_FLOAT_EQ(clip->getTimer()->getTime(), 0.8f);
	EXPECT_EQ(clip->getPlaybackIteration(), 0);

	// Looping: the clock wraps only once the decoder has restarted.
	clip = this->open(clipOf(20), TH_YUV, 4);
	clip->setAutoRestart(true);
	clip->update(0.9f);
	EXPECT_FLOAT_EQ(clip->getTimer()->getTime(), 0.8f);
	for (int i = 0; i < 10 && !clip->isRestarted(); ++i)
	{
		this->decodeAll(clip);
		while (clip->getNextFrame() != nullptr)
		{
			clip->popFrame();
		}
	}
	ASSERT_TRUE(clip->isRestarted());
	clip->update(1.7f);
	EXPECT_EQ(clip->getPlaybackIteration(), 3);
	EXPECT_NEAR(clip->getTimer()->getTime(), 2.5f - 2.4f, 1e-4);
}

TEST_F(Clip, SpeedZeroOrBelowNeitherStallsNorDivides)
{
	VideoClip* still = this->open(clipOf(20), TH_YUV, 4);
	VideoClip* playing = this->open(clipOf(20), TH_YUV, 4);
	still->getTimer()->setSpeed(0.0f);
	still->getTimer()->seek(0.8f);
	still->update(0.1f);
	playing->update(0.0f);
	EXPECT_FLOAT_EQ(still->getTimer()->getTime(), 0.8f);
	// The scheduler treats the stopped clip as paused: the playing one gets the work...
	for (int i = 0; i < 3; ++i)
	{
		ASSERT_EQ(this->manager->getNextClipToDecode(this->worker.get()), playing);
		this->worker->decodeClip(playing);
	}
	EXPECT_EQ(playing->getNumReadyFrames(), 4);
	// ...and once it is full, the stopped one still fills (no NaN weights).
	EXPECT_EQ(this->manager->getNextClipToDecode(this->worker.get()), still);
	this->worker->decodeClip(still);
	still->getTimer()->setSpeed(-1.0f);
	still->update(0.1f);
	EXPECT_EQ(this->manager->getNextClipToDecode(this->worker.get()), still);
	this->worker->decodeClip(still);
}

TEST_F(Clip, WaitForCacheWaitsBoundedAndRestoresTheTimer)
{
	VideoClip* clip = this->open(clipOf(20), TH_YUV, 8);
	for (bool paused : {false, true})
	{
		SCOPED_TRACE(paused);
		if (paused)
		{
			clip->getTimer()->pause();
		}
		// No worker runs here: the wait ends by time, with one frame of eight ready, after as
		// many pauses as its time holds (each at least as long as asked).
		const int pauses = clip->getNumCachePauses();
		const auto start = std::chrono::steady_clock::now();
		EXPECT_FLOAT_EQ(clip->waitForCache(0.5f, 0.2f), 1.0f / 8.0f);
		EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(190));
		EXPECT_EQ(clip->getNumCachePauses() - pauses, 200 / VideoClip::waitForCachePauseMilliseconds);
		EXPECT_EQ(clip->getTimer()->isPaused(), paused);
		EXPECT_FALSE(clip->isWaitingForCache());
	}
}

TEST_F(Clip, WaitForCacheGetsFramesFromPausedClipsToo)
{
	VideoClip* clip = this->open(clipOf(20), TH_YUV, 8);
	clip->getTimer()->pause();
	clip->update(0.0f);
	this->manager->createWorkerThreads(1);
	EXPECT_GE(clip->waitForCache(0.5f, (float)kelmtest::mustHappenSeconds), 0.5f);
	EXPECT_GE(clip->getNumReadyFrames(), 4);
	EXPECT_TRUE(clip->getTimer()->isPaused());
}

TEST_F(Clip, DiscardFramesEmptiesTheRing)
{
	VideoClip* clip = this->open(clipOf(20), TH_YUV, 4);
	this->decodeAll(clip);
	ASSERT_EQ(clip->getNumReadyFrames(), 4);
	clip->discardFrames();
	EXPECT_EQ(clip->getNumReadyFrames(), 0);
	EXPECT_EQ(clip->getNextFrame(), nullptr);
	EXPECT_EQ(clip->getIteration(), 0);
}

TEST_F(Clip, NextPicturesGoIntoTheBuffersLetGoLast)
{
	// Frames are megabytes each: the buffer let go last is still in the cache, the one
	// held ahead longest is not.
	VideoClip* clip = this->open(clipOf(20), TH_YUV, 8);
	this->decodeAll(clip);
	std::vector<unsigned char*> letGo;
	for (int i = 0; i < 3; ++i)
	{
		VideoFrame* frame = clip->getNextFrame();
		ASSERT_NE(frame, nullptr);
		EXPECT_EQ(frameShown(frame), i);
		letGo.push_back(frame->getBuffer());
		clip->popFrame();
		clip->update(1.0f / 25.0f);
	}
	for (int i = 0; i < 3; ++i)
	{
		this->worker->decodeTurn();
	}
	FrameQueue* queue = clip->getFrameQueue();
	std::vector<unsigned char*> written;
	queue->lock();
	for (int i = 5; i < 8; ++i)
	{
		written.push_back(queue->_getFrames()[i]->getBuffer());
	}
	queue->unlock();
	EXPECT_EQ(written, (std::vector<unsigned char*>{letGo[2], letGo[1], letGo[0]}));
	// The ring still shows every picture, in order (at half speed, so none is late).
	EXPECT_EQ(this->play(clip, 40, 1.0f / 50.0f), range(3, 20));
}

TEST_F(Clip, AFrameShownWhileTheNextDecodesLendsItsBuffer)
{
	// A worker takes its frame before decoding and writes it a few milliseconds later, by
	// when the frame before may have been shown.
	VideoClip* clip = this->open(clipOf(20), TH_YUV, 4);
	FrameQueue* queue = clip->getFrameQueue();
	VideoFrame* next = queue->requestEmptyFrame();
	ASSERT_NE(next, nullptr);
	unsigned char* own = next->getBuffer();
	queue->takeWarmestBuffer(next);
	EXPECT_EQ(next->getBuffer(), own);
	VideoFrame* shown = clip->getNextFrame();
	ASSERT_NE(shown, nullptr);
	unsigned char* shownBuffer = shown->getBuffer();
	clip->popFrame();
	queue->takeWarmestBuffer(next);
	EXPECT_EQ(next->getBuffer(), shownBuffer);
	EXPECT_EQ(shown->getBuffer(), own);
	queue->releaseFrame(next);
}

TEST_F(Clip, ANewClipWritesIntoTheBuffersTheLastOneWrote)
{
	// A kept buffer never written costs a page fault every 4 KB on its first picture.
	VideoClip* clip = this->open(clipOf(20), TH_YUV, 4);
	ASSERT_NE(clip->getNextFrame(), nullptr);
	unsigned char* written = clip->getNextFrame()->getBuffer();
	this->manager->destroyVideoClip(clip);
	clip = this->open(clipOf(20), TH_YUV, 4);
	ASSERT_NE(clip->getNextFrame(), nullptr);
	EXPECT_EQ(clip->getNextFrame()->getBuffer(), written);
}

TEST_F(Clip, InvalidOutputModesAreRefused)
{
	ClipOptions options;
	options.frames = 2;
	const std::vector<unsigned char> bytes = makeClip(options);
	try
	{
		this->open(bytes, TH_UNDEFINED);
		ADD_FAILURE() << "created";
	}
	catch (_GenericException& e)
	{
		EXPECT_EQ(e.repr(), "GenericException: [VideoClip.cpp:" + std::to_string(e.lineNumber) +
		                        "] - Invalid output mode: TH_UNDEFINED for video: MEM:clip.ogv");
	}
	EXPECT_THROW(this->open(bytes, 22), _GenericException);
	EXPECT_THROW(this->open(bytes, -1), _GenericException);
	EXPECT_TRUE(this->manager->getClips().empty());
}
