// The game's video object: it stands still with a paused game inside a pausable object and
// follows the debug time warp while a soundtrack plays; a bad "speed" cannot run it wild; scripts
// play, pause and stop it.
#include <mirl/Player.h>
#include <theoraplayback/Timer.h>
#include <theoraplayback/VideoClip.h>
#include <tovanuiparticle/Particle.h>
#include <tovanuiparticle/System.h>
#include <tovanvideo/tovanvideo.h>

#include "TestClips.h"
#include "debug/DebugServices.h"
#include "game_support.h"

// Builds on GameTest. It starts the video manager, writes a 100-frame clip, a sound and a "films"
// dataset holding a root container, and puts the PausableObject "box" under root, so videos can be
// made inside or outside it.
class VideoObjectTest : public GameTest
{
protected:
	void SetUp() override
	{
		GameTest::SetUp();
		tovanvideo::init(2);
		theoraplayback_test::ClipOptions options;
		options.frames = 100;
		const std::vector<unsigned char> clip = theoraplayback_test::makeClip(options);
		// The clip and track go under data/films/video, where makeVideo's "video" and "audio"
		// properties look them up by the names "clip" and "track".
		this->writeFile("data/films/video/clip.ogv", std::string(clip.begin(), clip.end()));
		this->writeSound("data/films/video/track.wav");
		this->writeFile("data/films/films.dts",
			"<Dataset><Object type='Container' name='root' rect='0,0,400,300' center='0,0'/></Dataset>");
		this->dataset = new tovanui::Dataset("data/films/films.dts", "films");
		this->dataset->load();
		this->root = this->dataset->getObject("root");
		this->box = new PausableObject("box");
		this->attach(this->box, this->root);
	}

	void TearDown() override
	{
		// The video manager goes before the datasets holding the objects.
		tovanvideo::destroy();
		// The base teardown runs after the video manager is gone.
		GameTest::TearDown();
	}

	// The object is registered in the dataset before it joins its parent; scripts later reach it
	// as "films.<name>".
	void attach(tovanui::Object* object, tovanui::Object* parent)
	{
		this->dataset->registerObjects(object);
		parent->addChild(object);
	}

	// A video of the clip under the parent, its clip open; with a soundtrack when asked.
	KelmVideoObject* makeVideo(const char* name, tovanui::Object* parent, bool soundtrack = false)
	{
		KelmVideoObject* video = new KelmVideoObject(name);
		this->attach(video, parent);
		// The audio property is set before the video one and before createClip, so the clip is
		// opened with its soundtrack.
		if (soundtrack)
		{
			video->setProperty("audio", "track");
		}
		video->setProperty("video", "clip");
		video->createClip(true);
		return video;
	}

	// The time of the video's timer, used to measure how far one update moved it.
	static float clock(KelmVideoObject* video) { return video->getTimer()->getTime(); }

	tovanui::Dataset* dataset = nullptr;
	tovanui::Object* root = nullptr;
	PausableObject* box = nullptr;
};

// Only a video under the PausableObject holds still in a paused game. In each other case one
// update of 0.2 seconds moves the clock by 0.2, and the "state" property reads "playing" or
// "paused" to match.
TEST_F(VideoObjectTest, APausedGameStopsOnlyVideosInsidePausableObjects)
{
	KelmVideoObject* inside = this->makeVideo("inside", this->box);
	KelmVideoObject* outside = this->makeVideo("outside", this->root);
	ASSERT_NE(inside->getClip(), nullptr);
	ASSERT_NE(outside->getClip(), nullptr);

	const struct { bool paused; KelmVideoObject* video; bool advances; } cases[] =
	{
		{ true, inside, false },
		{ true, outside, true },
		{ false, inside, true },
		{ false, outside, true },
	};
	for (const auto& c : cases)
	{
		Session::setPaused(c.paused);
		// The clip's own clock (a soundtrack's) runs on regardless of the frame step, so the
		// step is given straight to the video: only its paused test may hold it.
		const float before = clock(c.video);
		c.video->update(0.2f);
		EXPECT_EQ(c.video->isPaused(), !c.advances) << c.video->getName() << ", game paused " << c.paused;
		EXPECT_EQ(c.video->getTimer()->isPaused(), !c.advances) << c.video->getName();
		EXPECT_EQ(c.video->getProperty("state"), c.advances ? "playing" : "paused") << c.video->getName();
		if (c.advances)
		{
			EXPECT_NEAR(clock(c.video) - before, 0.2f, 1e-4f) << c.video->getName() << ", game paused " << c.paused;
		}
		else
		{
			EXPECT_EQ(clock(c.video), before) << c.video->getName() << " moved in a paused game";
		}
	}
}

// Registered but without a parent, the video first reports not paused. Once it is added to box it
// must look its parent up again, so pausing the game now pauses it.
TEST_F(VideoObjectTest, AVideoAskedBeforeItIsAttachedStillFindsItsPausableParent)
{
	KelmVideoObject* video = new KelmVideoObject("late");
	this->dataset->registerObjects(video);
	video->setProperty("video", "clip");
	video->createClip(true);
	ASSERT_NE(video->getClip(), nullptr);
	EXPECT_FALSE(video->isPaused());
	this->box->addChild(video);

	Session::setPaused(true);
	EXPECT_TRUE(video->isPaused()) << "the answer looked up without a parent must not stick";
	Session::setPaused(false);
	EXPECT_FALSE(video->isPaused());

	// Once found, the answer holds for the object's life.
	this->box->removeChild(video);
	// Moved under root, which is not pausable, it still pauses with the game, because the parent
	// found under box is kept.
	this->root->addChild(video);
	Session::setPaused(true);
	EXPECT_TRUE(video->isPaused());
	Session::setPaused(false);
}

// The debug warp multiplies a soundtrack video's speed: space alone by 5, space with ctrl by 0.2,
// neither by 1. With a speed of 2 that gives timer speeds of 10, 0.4 and 2, while the silent video
// stays at 2.
TEST_F(VideoObjectTest, TheTimeWarpScalesOnlyVideosWithASoundtrack)
{
	KelmVideoObject* sounded = this->makeVideo("sounded", this->root, true);
	KelmVideoObject* silent = this->makeVideo("silent", this->root);
	ASSERT_NE(sounded->getPlayer(), nullptr) << "the soundtrack must have made a player";
	ASSERT_EQ(silent->getPlayer(), nullptr);
	DebugUI* debug = this->ui->debugUI;
	sounded->setProperty("speed", "2");
	silent->setProperty("speed", "2");

	const struct { bool space; bool ctrl; float factor; } cases[] =
	{
		{ true, false, 5.0f },
		{ true, true, 0.2f },
		{ false, false, 1.0f },
	};
	for (const auto& c : cases)
	{
		debug->spaceDown = c.space;
		debug->ctrlDown = c.ctrl;
		sounded->update(0.01f);
		silent->update(0.01f);
		EXPECT_FLOAT_EQ(sounded->getTimer()->getSpeed(), 2.0f * c.factor) << "factor " << c.factor;
		// The pitch is read after a further update, and it must equal the warped speed.
		sounded->update(0.01f);
		EXPECT_FLOAT_EQ(sounded->getPlayer()->getPitch(), 2.0f * c.factor) << "the soundtrack follows, factor " << c.factor;
		EXPECT_FLOAT_EQ(silent->getTimer()->getSpeed(), 2.0f) << "a silent video keeps its speed, factor " << c.factor;
		// The property gives the unwarped speed with six decimals.
		EXPECT_EQ(sounded->getProperty("speed"), "2.000000") << "the property keeps the speed as set";
	}

	// Set while the warp is on, the speed applies the factor at once.
	debug->spaceDown = true;
	sounded->setProperty("speed", "0.5");
	// 0.5 set under the space warp is 0.5 × 5 = 2.5 on the timer.
	EXPECT_FLOAT_EQ(sounded->getTimer()->getSpeed(), 2.5f);
	debug->spaceDown = false;
}

// Any text that is not a finite, non-negative number sets the speed to 0, and setProperty still
// returns true. One update of 0.5 seconds then moves the clock 0.5 × speed: 0.75 for "1.5" and
// nothing for the rest.
TEST_F(VideoObjectTest, ASpeedThatIsNoUsableNumberStopsTheClock)
{
	KelmVideoObject* video = this->makeVideo("video", this->root);
	const struct { const char* text; float speed; } cases[] =
	{
		{ "1.5", 1.5f },
		{ "fast", 0.0f },
		{ "nan", 0.0f },
		{ "inf", 0.0f },
		{ "-3", 0.0f },
		{ "", 0.0f },
	};
	for (const auto& c : cases)
	{
		// Each case starts from speed 1, so a rejected text visibly changes it to 0.
		video->setProperty("speed", "1");
		EXPECT_TRUE(video->setProperty("speed", c.text)) << c.text;
		EXPECT_FLOAT_EQ(video->speed, c.speed) << c.text;
		EXPECT_FLOAT_EQ(video->getTimer()->getSpeed(), c.speed) << c.text;
		const float before = clock(video);
		video->update(0.5f);
		EXPECT_NEAR(clock(video) - before, 0.5f * c.speed, 1e-4f) << c.text;
	}
}

// The script methods: play, pause and stop of the engine's video object, reset of particle
// objects, and "Class mismatch" for any other object.
TEST_F(VideoObjectTest, ScriptsPlayPauseAndStopVideosAndResetParticles)
{
	KelmVideoObject* video = this->makeVideo("video", this->root);
	KelmVideoObject* bare = new KelmVideoObject("bare");
	this->attach(bare, this->root);
	auto* spark = new tovanuiparticle::Particle("spark");
	this->attach(spark, this->root);
	auto* system = new tovanuiparticle::System("system");
	this->attach(system, this->root);
	theoraplayback::Timer* timer = video->getClip()->getTimer();

	// An empty error means the script must run cleanly; otherwise the error text must contain the
	// given part, such as the missing object's name.
	const struct
	{
		const char* code;
		const char* error;
	} cases[] = {
		{ "object.VideoObject.play('films.bare')", "" },
		{ "object.VideoObject.stop('films.bare')", "" },
		{ "object.VideoObject.play('films.box')", "Class mismatch" },
		{ "object.VideoObject.pause('films.spark')", "Class mismatch" },
		{ "object.VideoObject.stop(object.getObject('films.box'))", "Class mismatch" },
		{ "object.VideoObject.play()", "no value" },
		{ "object.Particle.reset('films.spark', 'extra')", "" },
		{ "object.ParticleSystem.reset('films.spark')", "" },
		{ "object.ParticleSystem.reset('films.system')", "Class mismatch" },
		{ "object.Particle.reset('films.video')", "Class mismatch" },
		{ "object.Particle.reset('films.nothing')", "films.nothing" },
	};
	for (const auto& c : cases)
	{
		const std::string error = this->run(c.code);
		if (std::string(c.error).empty())
		{
			EXPECT_EQ(error, "") << c.code;
		}
		else
		{
			EXPECT_NE(error.find(c.error), std::string::npos) << c.code << ": " << error;
		}
	}
	// The clip's timer is still running after the table, even though "bare" was played and
	// stopped.
	EXPECT_FALSE(timer->isPaused());
	EXPECT_EQ(this->run("object.VideoObject.pause('films.video')"), "");
	EXPECT_TRUE(timer->isPaused());
	video->update(0.5f);
	// Paused right after opening, an update of 0.5 leaves the clip at time 0.
	EXPECT_FLOAT_EQ(timer->getTime(), 0.0f) << "a paused clip holds still";
	EXPECT_EQ(this->run("object.VideoObject.play('films.video')"), "");
	EXPECT_FALSE(timer->isPaused());
	video->update(0.5f);
	EXPECT_NEAR(timer->getTime(), 0.5f, 1e-4f) << "resumes where it was";
	// Stop, then play: from the first frame.
	EXPECT_EQ(this->run("object.VideoObject.stop('films.video')"), "");
	EXPECT_TRUE(timer->isPaused());
	EXPECT_EQ(this->run("object.VideoObject.play('films.video')"), "");
	video->update(0.04f);
	// After stop, play starts over, so one update of 0.04 leaves the time below 0.1 instead of
	// near 0.54.
	EXPECT_LT(video->getClip()->getTimer()->getTime(), 0.1f);
}
