// Videos with sound: the sound plays in the "video" category, the clip's time follows the
// player's position, pausing the video pauses the sound, and sounds that cannot be made
// leave the video playing on its own clock.

#include <cmath>

#include <mirl/Buffer.h>
#include <mirl/Category.h>
#include <theoraplayback/Timer.h>
#include <theoraplayback/VideoClip.h>

#include "VideoFixture.h"

using videotest::VideoTest;
using videotest::playbackDoneCount;

namespace
{
	// Turns the player's sample position into seconds by dividing it by its buffer's sampling
	// rate; for example, 66150 samples at 44100 Hz give 1.5 s.
	float playerSeconds(mirl::Player* player)
	{
		return (float)player->getSamplePosition() / (float)player->getSound()->getBuffer()->getSamplingRate();
	}
}

TEST_F(VideoTest, PictureFollowsTheSoundWithinOneFrame)
{
	this->startAudio();
	// The test reads frames at 25 per second, so these 30 frames last 1.2 s, the same as the sound
	// put next.
	this->putClip("clip.ogv", 30);
	this->putSound("clip.wav", 1.2f);
	this->loadDataset("<Object type='tovanvideo.VideoObject' name='video' rect='0,0,64,48' video='clip' audio='clip.wav' loop='0'/>");
	tovanvideo::VideoObject* object = this->video();
	this->countEvents(object);
	// The player and the timer are checked only after this first, zero-length frame.
	this->frame(0.0f);
	ASSERT_NE(object->getPlayer(), nullptr);
	auto* timer = dynamic_cast<tovanvideo::AudioVideoTimer*>(object->getTimer());
	ASSERT_NE(timer, nullptr);
	EXPECT_FALSE(timer->isAudioDisabled());
	EXPECT_EQ(object->getSound()->getCategory()->getName(), "video");
	EXPECT_TRUE(object->getPlayer()->isPlaying());

	int shownEnd = 0;
	// 45 steps of 0.04 s make 1.8 s, which runs past the 1.2 s sound, so the last steps come after
	// the player stopped.
	for (int i = 1; i <= 45; ++i)
	{
		// Each frame waits for the decoded frames first, so a lagging worker can't make the shown
		// frame trail the sound.
		this->waitForWorkers(object->getClip());
		this->frame(0.04f);
		SCOPED_TRACE("frame " + std::to_string(i));
		if (object->getPlayer()->isPlaying())
		{
			const float audio = playerSeconds(object->getPlayer());
			// The tolerance of 0.04 s is one frame at 25 per second.
			EXPECT_NEAR(timer->getTime(), audio, 0.04f);
			// The frame due is the sound's seconds times 25, capped at the last index 29; for
			// example, 0.5 s gives frame 12, and one frame either way passes.
			EXPECT_LE(std::abs(this->shownFrame(object) - std::min(29, (int)(audio * 25.0f))), 1);
		}
		else
		{
			// Once the sound has stopped, the highest frame shown is kept, and it must be the last
			// one.
			shownEnd = std::max(shownEnd, this->shownFrame(object));
		}
	}
	EXPECT_EQ(shownEnd, 29);
	EXPECT_EQ(playbackDoneCount(), 1);
}

TEST_F(VideoTest, SoundJumpsAreSpreadOverASecond)
{
	this->startAudio();
	// 75 frames at 25 per second last the sound's 3 s.
	this->putClip("clip.ogv", 75);
	this->putSound("clip.wav", 3.0f);
	this->loadDataset("<Object type='tovanvideo.VideoObject' name='video' rect='0,0,64,48' video='clip' audio='clip.wav'/>");
	tovanvideo::VideoObject* object = this->video();
	this->frame(0.0f);
	auto* timer = dynamic_cast<tovanvideo::AudioVideoTimer*>(object->getTimer());
	ASSERT_NE(timer, nullptr);
	for (int i = 0; i < 10; ++i)
	{
		this->frame(0.04f);
	}
	// After ten 0.04 s frames the clock sits on the sound's position.
	EXPECT_NEAR(timer->getTime(), playerSeconds(object->getPlayer()), 1e-4f);
	// The sound's position stalls while the clock runs: the video goes on by the clock,
	// a long frame counting as 0.1 s at most.
	const float before = timer->getTime();
	for (int i = 0; i < 4; ++i)
	{
		this->frame(0.06f, false);
	}
	this->frame(0.5f, false);
	// Four frames of 0.06 s make 0.24 s, and the 0.5 s frame counts as 0.1 s, so the clock adds
	// 0.34 s.
	EXPECT_NEAR(timer->getTime(), before + 0.34f, 1e-3f);
	// Then it jumps 0.5 s ahead at once and stalls again: the 0.16 s the video is behind
	// are applied at 0.16 per second on top of the clock, not at once.
	this->playAudio(0.5f);
	const float target = playerSeconds(object->getPlayer());
	this->frame(0.04f, false);
	// The gap d is the target minus (before + 0.34), about 0.5 − 0.34 = 0.16. One 0.04 s frame
	// applies 0.04·d, about 0.0064, so about 0.1536 is left.
	EXPECT_NEAR(timer->getSyncDiff(), target - (before + 0.34f) - 0.04f * (target - before - 0.34f), 2e-3f);
	int steps = 1;
	float previous = timer->getTime();
	// The cap of 60 steps ends the loop if the difference never reaches zero.
	while (timer->getSyncDiff() != 0.0f && steps < 60)
	{
		this->frame(0.04f, false);
		// No step moves the clock much more than the frame's own 0.04 s, which shows the jump is
		// not applied at once.
		EXPECT_LE(timer->getTime() - previous, 0.04f * 1.2f) << "step " << steps;
		previous = timer->getTime();
		++steps;
	}
	EXPECT_EQ(timer->getSyncDiff(), 0.0f);
	// A gap applied at its own size per second takes one second, or 25 frames of 0.04 s; 24 to 26
	// allows for rounding.
	EXPECT_GE(steps, 24);
	EXPECT_LE(steps, 26);
	// All of it applied, with the clock's own run on top.
	EXPECT_NEAR(timer->getTime(), target + 0.04f * (steps - 1), 2e-3f);
}

TEST_F(VideoTest, HidingTheVideoPausesItsSound)
{
	this->startAudio();
	this->putClip("clip.ogv", 50);
	this->putSound("clip.wav", 2.0f);
	this->loadDataset("<Object type='tovanvideo.VideoObject' name='video' rect='0,0,64,48' video='clip' audio='clip.wav'/>");
	tovanvideo::VideoObject* object = this->video();
	this->frame(0.0f);
	// The 0.2 s frame moves the sound off its start before the video is hidden.
	this->frame(0.2f);
	ASSERT_NE(object->getPlayer(), nullptr);
	object->setVisible(false);
	this->frame(0.04f);
	// The pause shows only after a frame has run with the object hidden.
	EXPECT_TRUE(object->getPlayer()->isPaused());
	const float position = playerSeconds(object->getPlayer());
	const float time = object->getTimer()->getTime();
	// A long 0.5 s frame must move neither the sound's position nor the clock while hidden.
	this->frame(0.5f);
	EXPECT_FLOAT_EQ(playerSeconds(object->getPlayer()), position);
	EXPECT_FLOAT_EQ(object->getTimer()->getTime(), time);
	object->setVisible(true);
	this->frame(0.04f);
	this->frame(0.2f);
	EXPECT_FALSE(object->getPlayer()->isPaused());
	// Two frames after showing the object again total 0.24 s; the sound must have moved more than
	// 0.1 s of that.
	EXPECT_GT(playerSeconds(object->getPlayer()), position + 0.1f);
}

TEST_F(VideoTest, SoundsThatCannotBeMadeLeaveTheVideoOnItsOwnClock)
{
	this->startAudio();
	this->putClip("clip.ogv", 10);
	this->putSound("clip.wav", 0.4f);
	// A second sound whose name starts with a capital shows that such names are found when the
	// file exists under that name.
	this->putSound("Music.wav", 0.4f);
	const struct
	{
		const char* audio;
		bool hasSound;
		const char* logged;
	} cases[] = {
		{"clip", true, nullptr},           // the extension is found
		{"clip.wav", true, nullptr},
		{"CLIP.wav", false, "sound file not found"},
		{"clip.flac.txt", false, "sound file not found"},
		{"Music.wav", true, nullptr},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.audio);
		this->loadDataset(std::string("<Object type='tovanvideo.VideoObject' name='video' rect='0,0,64,48' video='clip' audio='") +
			c.audio + "'/>");
		// The capture starts before createClip so it catches the lookup's log line.
		kelmtest::LogCapture log;
		this->video()->createClip(false);
		EXPECT_EQ(this->video()->getPlayer() != nullptr, c.hasSound);
		EXPECT_EQ(dynamic_cast<tovanvideo::AudioVideoTimer*>(this->video()->getTimer()) != nullptr, c.hasSound);
		ASSERT_NE(this->video()->getTimer(), nullptr);
		if (c.logged != nullptr)
		{
			EXPECT_TRUE(log.contains(c.logged));
		}
		this->frame(0.04f);
		EXPECT_GT(this->video()->getTimer()->getTime(), 0.0f);
		// Deleting the dataset each round frees its sound, and the count check after the loop
		// relies on that.
		delete this->dataset;
		this->dataset = nullptr;
	}
	EXPECT_EQ(mirl::manager->getSounds().size(), 0u) << "every sound went with its object";
}

TEST_F(VideoTest, TwoVideosWithTheSameSoundShareIt)
{
	this->startAudio();
	this->putClip("clip.ogv", 10);
	this->putSound("clip.wav", 0.4f);
	this->loadDataset("<Object type='tovanvideo.VideoObject' name='video' rect='0,0,64,48' video='clip' audio='clip.wav'/>"
		"<Object type='tovanvideo.VideoObject' name='second' rect='0,0,64,48' video='clip' audio='clip.wav'/>");
	// Each object makes its own clip; the equality check then shows they hold one sound.
	this->video()->createClip(false);
	this->video("second")->createClip(false);
	ASSERT_NE(this->video()->getPlayer(), nullptr);
	ASSERT_NE(this->video("second")->getPlayer(), nullptr);
	EXPECT_EQ(this->video()->getSound(), this->video("second")->getSound());
	this->frame(0.04f);
	// The maker goes first; the other keeps playing its sound.
	kelmtest::LogCapture log;
	this->dataset->destroyObjects(this->video());
	// Destroying the object that made the shared sound must log no error.
	EXPECT_FALSE(log.contains("ERROR"));
	this->frame(0.04f);
	EXPECT_TRUE(this->video("second")->getPlayer()->isPlaying());
}

TEST_F(VideoTest, VideoCategoryHoldsItsSoundByMemory)
{
	this->startAudio();
	this->putClip("clip.ogv", 5);
	this->putSound("clip.wav", 0.2f);
	const struct
	{
		int memory;
		int sourceMode;
	} cases[] = {{400, 0}, {512, 1}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.memory);
		// The override is set before the dataset loads, so the "video" category is made under it.
		tovanvideo::setSystemMemoryOverride(c.memory);
		this->loadDataset("<Object type='tovanvideo.VideoObject' name='video' rect='0,0,64,48' video='clip' audio='clip.wav'/>");
		this->video()->createClip(false);
		mirl::Category* category = mirl::manager->getCategory("video");
		// The buffer mode is the same for both memory sizes; only the source mode changes.
		EXPECT_EQ(category->getBufferMode(), 5);
		EXPECT_EQ(category->getSourceMode(), c.sourceMode);
		delete this->dataset;
		this->dataset = nullptr;
		// Audio is torn down and started again so the next case's category is made afresh under
		// its own override.
		mirl::destroy();
		this->startAudio();
	}
}

TEST_F(VideoTest, SilentAudioRunsOnFrameTime)
{
	mirl::init(1, nullptr, 0.01f, "");
	this->putClip("clip.ogv", 20);
	this->putSound("clip.wav", 0.8f);
	this->loadDataset("<Object type='tovanvideo.VideoObject' name='video' rect='0,0,64,48' video='clip' audio='clip.wav' "
		"sync_offset='0.1'/>");
	this->frame(0.0f);
	auto* timer = dynamic_cast<tovanvideo::AudioVideoTimer*>(this->video()->getTimer());
	ASSERT_NE(timer, nullptr);
	// With this init the timer reports its audio as disabled and runs on frame time.
	EXPECT_TRUE(timer->isAudioDisabled());
	for (int i = 0; i < 5; ++i)
	{
		this->frame(0.04f);
	}
	// Five frames of 0.04 s give 0.2 s, less the sync_offset of 0.1 s.
	EXPECT_NEAR(timer->getTime(), 0.2f - 0.1f, 1e-4f);
}
