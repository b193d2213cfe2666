// Playing without sound: the shown frame follows the clip's time, "PlaybackDone" fires once
// at the end or at every wrap, hidden and faded objects pause, and the objects outlive the
// video manager safely.

#include <theoraplayback/FrameQueue.h>
#include <theoraplayback/Timer.h>
#include <theoraplayback/VideoClip.h>
#include <theoraplayback/VideoManager.h>

#include <algorithm>
#include <map>

#include "BreakingSource.h"
#include "LiveObjects.h"
#include "VideoFixture.h"

using videotest::VideoTest;
using videotest::playbackDoneCount;

TEST_F(VideoTest, FramesFollowTheClockAndTheEndIsAnnouncedOnce)
{
	this->putClip("clip.ogv", 20);
	this->loadDataset("<Object type='tovanvideo.VideoObject' name='video' rect='0,0,64,48' video='clip' loop='0'/>");
	tovanvideo::VideoObject* object = this->video();
	this->countEvents(object);
	this->frame(0.0f);
	ASSERT_NE(object->getClip(), nullptr);
	EXPECT_EQ(dynamic_cast<tovanvideo::VideoTimer*>(object->getTimer()) != nullptr, true);
	EXPECT_EQ(this->shownFrame(object), 0);
	for (int i = 1; i <= 30; ++i)
	{
		this->waitForWorkers(object->getClip());
		// Half a frame off the frames' times, so no comparison falls on a boundary.
		this->frame(i == 1 ? 0.02f : 0.04f);
		const float time = object->getClip()->getTimer()->getTime();
		const int due = std::min(19, (int)(time * 25.0f));
		SCOPED_TRACE("frame " + std::to_string(i) + ", time " + std::to_string(time));
		EXPECT_EQ(this->shownFrame(object), due);
		EXPECT_EQ(object->getPrevFrameNumber(), due);
		EXPECT_EQ(playbackDoneCount(), i < 21 ? 0 : 1);
	}
	EXPECT_FLOAT_EQ(object->getClip()->getTimer()->getTime(), 0.8f) << "stopped at the end";
	EXPECT_EQ(object->getProperty("state"), "stopped");
	EXPECT_FALSE(object->isPlaying());
}

// The engine's test program asks for lockstep before any video exists: the manager the first
// object makes has no workers, and the frames come from the decoding the program asks for.
TEST_F(VideoTest, LockstepAskedBeforeTheManagerIsMadeHoldsForIt)
{
	videotest::Lockstep lockstep;
	this->putClip("clip.ogv", 20);
	this->loadDataset("<Object type='tovanvideo.VideoObject' name='video' rect='0,0,64,48' video='clip' loop='0'/>");
	tovanvideo::VideoObject* object = this->video();
	this->frame(0.0f);
	theoraplayback::VideoManager* manager = tovanvideo::getManager();
	ASSERT_NE(manager, nullptr);
	EXPECT_TRUE(manager->isLockstep());
	EXPECT_EQ(manager->getNumWorkerThreads(), 0);
	for (int i = 1; i <= 10; ++i)
	{
		manager->decodeAhead();
		this->frame(i == 1 ? 0.02f : 0.04f);
		EXPECT_EQ(this->shownFrame(object), (int)(object->getClip()->getTimer()->getTime() * 25.0f)) << "frame " << i;
	}
	tovanvideo::setLockstep(false);
	EXPECT_EQ(manager->getNumWorkerThreads(), 2);
}

TEST_F(VideoTest, A4kClipPlaysWithAsManyFramesAheadAsItsBudgetHolds)
{
	// 3840 x 2160 BGRX frames of 33 MB: 8 of the 16 frames asked for fit the budget.
	this->putClip("uhd.ogv", 6, 25, 3840, 2160);
	kelmtest::LogCapture log;
	this->loadDataset("<Object type='tovanvideo.VideoObject' name='video' rect='0,0,400,300' video='uhd' loop='0'/>");
	tovanvideo::VideoObject* object = this->video();
	this->frame(0.0f);
	ASSERT_NE(object->getClip(), nullptr);
	EXPECT_EQ(object->getClip()->getFrameQueue()->getSize(), 8);
	EXPECT_EQ(log.count("caching 8 of 16 frames ahead, frames of 33177600 bytes within the frame memory budget of "
		"268435456 bytes"), 1);
	EXPECT_EQ(this->shownFrame(object), 0);
	for (int i = 1; i <= 8; ++i)
	{
		this->waitForWorkers(object->getClip());
		this->frame(i == 1 ? 0.02f : 0.04f);
		const int due = std::min(5, (int)(object->getClip()->getTimer()->getTime() * 25.0f));
		SCOPED_TRACE("frame " + std::to_string(i));
		EXPECT_EQ(this->shownFrame(object), due);
	}
	EXPECT_EQ(object->getProperty("state"), "stopped");
}

namespace
{
	// A video object whose clip can be opened again, at the same size, over a disk that breaks.
	class BreakingVideo : public tovanvideo::VideoObject
	{
	public:
		using tovanvideo::VideoObject::VideoObject;
		static tovanui::Object* createInstance(const qstr& name) { return new BreakingVideo(name); }
		qstr getClassName() const override { return "videotest.BreakingVideo"; }

		// Reads past the middle of the data fail from now on.
		void breakHalfway(const std::vector<unsigned char>& bytes)
		{
			theoraplayback::VideoManager* manager = tovanvideo::getManager();
			const int mode = this->clip->getOutputMode();
			const int frames = this->clip->getNumPrecachedFrames();
			manager->destroyVideoClip(this->clip);
			auto* source = new theoraplayback_test::BreakingSource(bytes, this->name + ".ogv");
			this->clip = manager->createVideoClip(source, mode, frames);
			this->clip->setAutoRestart(this->loop);
			this->clip->setTimer(this->timer);
			// The queue holds the decoder far before the middle until frames are shown.
			source->breakAt(bytes.size() / 2);
		}
	};

	std::map<tovanui::EventReceiver*, int>& doneBy()
	{
		static std::map<tovanui::EventReceiver*, int> counts;
		return counts;
	}
	void countDoneBy(tovanui::EventArgs* args) { ++doneBy()[args->receiver]; }
}

// A video whose disk breaks midway ends where the data stopped: a scene waiting for it goes
// on. A looping one, which announces only its wraps, announces this end once as well.
TEST_F(VideoTest, AVideoWhoseDiskBreaksIsAnnouncedDoneOnce)
{
	theoraplayback_test::ClipOptions options;
	options.frames = 80;
	options.painter = theoraplayback_test::paintMoving;
	const std::vector<unsigned char> bytes = theoraplayback_test::makeClip(options);
	this->put("data/video/clip.ogv", std::string(bytes.begin(), bytes.end()));
	tovanui::registerObjectFactory("videotest.BreakingVideo", &BreakingVideo::createInstance);
	this->loadDataset("<Object type='videotest.BreakingVideo' name='once' rect='0,0,64,48' video='clip' loop='0'/>"
		"<Object type='videotest.BreakingVideo' name='looping' rect='0,0,64,48' video='clip' loop='1'/>");
	doneBy().clear();
	std::vector<BreakingVideo*> objects;
	for (const char* name : {"once", "looping"})
	{
		objects.push_back(dynamic_cast<BreakingVideo*>(this->dataset->getObject(name)));
		ASSERT_NE(objects.back(), nullptr);
		objects.back()->registerEvent("PlaybackDone", new tovanui::CallbackEvent(&countDoneBy));
	}
	this->frame(0.0f);
	for (BreakingVideo* object : objects)
	{
		object->breakHalfway(bytes);
	}
	// The clip is 3.2 s long; this plays 6 s, each frame once the workers filled the queues.
	// One wait for all the frames: a queue that never fills again fails it once, rather than
	// each frame's wait in turn.
	int frames = 0;
	auto allFilled = [&objects]() {
		return std::all_of(objects.begin(), objects.end(), [](BreakingVideo* object) { return filled(object->getClip()); });
	};
	EXPECT_TRUE(kelmtest::waitFor("150 frames, each once the workers filled the queues", [&]() {
		while (frames < 150 && allFilled())
		{
			this->frame(0.04f);
			++frames;
		}
		return frames == 150;
	}));
	for (BreakingVideo* object : objects)
	{
		SCOPED_TRACE(object->getName());
		EXPECT_TRUE(object->getClip()->hasFailed());
		EXPECT_GT(object->getPrevFrameNumber(), 10) << "the frames before the break were shown";
		EXPECT_LT(object->getPrevFrameNumber(), 70);
		EXPECT_EQ(doneBy()[object], 1);
		EXPECT_EQ(object->getProperty("state"), "stopped");
		EXPECT_FALSE(object->isPlaying());
	}
}

TEST_F(VideoTest, LoopingAnnouncesEveryWrapButNotASeek)
{
	this->putClip("loop.ogv", 10);
	this->loadDataset("<Object type='tovanvideo.VideoObject' name='video' rect='0,0,64,48' video='loop'/>");
	tovanvideo::VideoObject* object = this->video();
	this->countEvents(object);
	const struct
	{
		float seconds;
		const char* seekTo;
		int events;
	} steps[] = {
		{0.36f, nullptr, 0},  // frame 9, the last
		{0.2f, nullptr, 1},   // wrapped once
		{0.4f, nullptr, 2},
		{0.0f, "0.1", 2},     // a seek back is no wrap
		{0.2f, nullptr, 2},
		{0.2f, nullptr, 3},
	};
	this->frame(0.0f);
	for (const auto& step : steps)
	{
		if (step.seekTo != nullptr)
		{
			object->setProperty("time", step.seekTo);
		}
		for (float t = 0.0f; t < step.seconds - 1e-4f; t += 0.04f)
		{
			this->waitForWorkers(object->getClip());
			this->frame(0.04f);
		}
		if (step.seekTo != nullptr)
		{
			this->waitForWorkers(object->getClip());
			this->frame(0.0f);
			EXPECT_EQ(this->shownFrame(object), 2);
		}
		EXPECT_EQ(playbackDoneCount(), step.events) << "after " << step.seconds << " s";
	}
	EXPECT_EQ(object->getProperty("state"), "playing");
}

TEST_F(VideoTest, HiddenOrFadedObjectsPause)
{
	this->putClip("clip.ogv", 5);
	this->loadDataset("<Object type='tovanvideo.VideoObject' name='video' rect='0,0,64,48' video='clip'/>");
	tovanvideo::VideoObject* object = this->video();
	EXPECT_TRUE(object->isPaused()) << "no clip yet";
	object->createClip(false);
	tovanui::Object* root = this->dataset->getObject("root");
	const struct
	{
		int threshold;
		bool visible;
		int alpha;
		bool rootVisible;
		bool paused;
	} cases[] = {
		{0, true, 255, true, false},
		{0, false, 255, true, true},
		{0, true, 0, true, true},
		{0, true, 255, false, true},
		{-1, false, 255, true, false},
		{-1, true, 0, false, false},
		{128, true, 200, true, false},
		{128, true, 100, true, true},
		{128, false, 255, true, true},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "threshold " << c.threshold << ", visible " << c.visible << ", alpha " << c.alpha
			<< ", root visible " << c.rootVisible);
		object->setProperty("alpha_pause_treshold", qstr(c.threshold));
		object->setVisible(c.visible);
		object->setAlpha((unsigned char)c.alpha);
		root->setVisible(c.rootVisible);
		EXPECT_EQ(object->isPaused(), c.paused);
		EXPECT_EQ(object->getTimer()->isPaused(), c.paused);
		const float before = object->getTimer()->getTime();
		this->frame(0.04f);
		EXPECT_FLOAT_EQ(object->getTimer()->getTime(), before + (c.paused ? 0.0f : 0.04f));
	}
}

TEST_F(VideoTest, HiddenVideoThatKeepsPlayingKeepsTakingFrames)
{
	this->putClip("clip.ogv", 20);
	this->loadDataset("<Object type='tovanvideo.VideoObject' name='video' rect='0,0,64,48' video='clip' "
		"alpha_pause_treshold='-1' visible='0'/>");
	tovanvideo::VideoObject* object = this->video();
	object->createClip(true);
	for (int i = 0; i < 5; ++i)
	{
		this->waitForWorkers(object->getClip());
		this->frame(0.04f);
	}
	EXPECT_EQ(this->shownFrame(object), 5);
}

TEST_F(VideoTest, StateAndStop)
{
	this->putClip("clip.ogv", 20);
	this->loadDataset("<Object type='tovanvideo.VideoObject' name='video' rect='0,0,64,48' video='clip'/>");
	tovanvideo::VideoObject* object = this->video();
	this->frame(0.0f);
	EXPECT_EQ(object->getProperty("state"), "playing");
	object->setProperty("state", "paused");
	EXPECT_EQ(object->getProperty("state"), "paused");
	this->frame(0.1f);
	EXPECT_FLOAT_EQ(object->getTimer()->getTime(), 0.0f);
	object->setProperty("state", "playing");
	this->waitForWorkers(object->getClip());
	this->frame(0.2f);
	EXPECT_EQ(this->shownFrame(object), 5);
	object->stop();
	EXPECT_TRUE(object->getTimer()->isPaused());
	this->waitForWorkers(object->getClip());
	this->frame(0.04f);
	EXPECT_EQ(this->shownFrame(object), 0) << "the first frame shows again after a stop";
}

TEST_F(VideoTest, CopiesStartWithoutAClipOrThePicture)
{
	this->putClip("clip.ogv", 5);
	this->loadDataset("<Object type='tovanvideo.VideoObject' name='video' rect='0,0,64,48' video='clip' loop='0' "
		"audio='a.wav' sync_offset='0.5' speed='2'/>");
	tovanvideo::VideoObject* object = this->video();
	this->frame(0.0f);
	ASSERT_NE(object->getCurrentImage(), nullptr);
	std::unique_ptr<tovanvideo::VideoObject> copy(object->clone());
	EXPECT_EQ(copy->getClip(), nullptr);
	EXPECT_EQ(copy->getProperty("image"), "null");
	EXPECT_EQ(copy->getProperty("video"), "clip");
	EXPECT_EQ(copy->getProperty("loop"), "0");
	EXPECT_EQ(copy->getProperty("speed"), "2.000000");
	EXPECT_EQ(copy->getProperty("audio"), "");
	EXPECT_EQ(copy->getProperty("sync_offset"), "0.000000");
	EXPECT_EQ(tovanvideo::getVideoObjects().size(), 2);
}

TEST_F(VideoTest, ObjectsOutliveTheManagerAndAMissingListEntry)
{
	this->putClip("clip.ogv", 5);
	this->loadDataset("<Object type='tovanvideo.VideoObject' name='video' rect='0,0,64,48' video='clip'/>"
		"<Object type='tovanvideo.VideoObject' name='second' rect='0,0,64,48' video='clip'/>");
	this->frame(0.0f);
	ASSERT_NE(this->video()->getClip(), nullptr);
	// The engine deletes the manager first; the objects forget their clips.
	tovanvideo::destroy();
	EXPECT_EQ(tovanvideo::getManager(), nullptr);
	EXPECT_EQ(this->video()->getClip(), nullptr);

	// An object missing from the live list is logged, not thrown from its destructor.
	kelmtest::LogCapture log;
	{
		qmutex::ScopeLock lock(&tovanvideo::liveObjectsMutex());
		tovanvideo::liveObjects().remove(this->video("second"));
	}
	this->dataset->destroyObjects(this->video("second"));
	EXPECT_TRUE(log.contains("'second' was missing from the list of video objects"));
	// The dataset (and the other object) go with the GUI library's stop.
}
