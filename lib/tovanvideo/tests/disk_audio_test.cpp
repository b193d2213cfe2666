// End to end: a dataset's video with its sound through SDL's disk audio driver, in real
// time, with the audio library's own update thread. The frames are decoded in lockstep, so
// the frame shown answers to the clock alone, however late a loaded machine runs a worker.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <string>

#include <mirl/Buffer.h>
#include <theoraplayback/Timer.h>
#include <theoraplayback/VideoClip.h>
#include <theoraplayback/VideoManager.h>

#include "ScopedEnv.h"
#include "TestFiles.h"
#include "VideoFixture.h"
#include "WaitFor.h"

using videotest::VideoTest;
using videotest::playbackDoneCount;

TEST_F(VideoTest, DiskDriverPlaysVideoAndSoundTogether)
{
	const std::string folder = kelmtest::testFolder("tovanvideo");
	kelmtest::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
	kelmtest::ScopedEnv file("SDL_DISKAUDIOFILE", folder + "/audio.raw");
	tovanvideo::setTickSource(nullptr);
	videotest::Lockstep lockstep;
	mirl::init(0, nullptr, 0.01f, "");
	ASSERT_NE(mirl::manager, nullptr);
	ASSERT_EQ(mirl::manager->getName(), "DirectSound") << "no disk audio device";
	this->putClip("clip.ogv", 30);
	this->putSound("clip.wav", 1.2f);
	// The looks judged against the sound so far, and the clock's worst distance from it.
	int judged = 0;
	float worst = 0.0f;
	auto play = [&]() {
		delete this->dataset;
		this->dataset = nullptr;
		playbackDoneCount() = 0;
		this->loadDataset("<Object type='tovanvideo.VideoObject' name='video' rect='0,0,64,48' video='clip' audio='clip.wav' loop='0'/>");
		tovanvideo::VideoObject* object = this->video();
		this->countEvents(object);
		// The sound's position as the test reads it, each read after a reading of the clock: the
		// position read last came after the clock reading before the last read that found less.
		float heard = -1.0f;
		auto heardAt = std::chrono::steady_clock::now();
		auto movedAfter = heardAt;
		auto hear = [&]() {
			const auto at = std::chrono::steady_clock::now();
			const float position = object->getPlayer()->isPlaying() ? (float)object->getPlayer()->getSamplePosition() /
				(float)object->getSound()->getBuffer()->getSamplingRate() : heard;
			if (position != heard)
			{
				movedAfter = heardAt;
				heard = position;
			}
			heardAt = at;
			return position;
		};
		this->frame(0.0f, false);
		auto* timer = dynamic_cast<tovanvideo::AudioVideoTimer*>(object->getTimer());
		ASSERT_NE(timer, nullptr);
		ASSERT_FALSE(timer->isAudioDisabled());

		auto last = std::chrono::steady_clock::now();
		float lastTime = timer->getTime();
		float reached = lastTime;
		// The sound's position up to which a jump of it may still be spread over the clock.
		float spreadUpTo = std::numeric_limits<float>::infinity();
		bool spreading = true;
		// A frame at each look, of the time that passed since the last.
		EXPECT_TRUE(kelmtest::waitFor("the video played to its end", [&]() {
			const auto now = std::chrono::steady_clock::now();
			const float step = std::chrono::duration<float>(now - last).count();
			last = now;
			const float before = hear();
			const auto moved = movedAfter;
			tovanvideo::getManager()->decodeAhead();
			this->frame(step, false);
			const float time = timer->getTime();
			// The frame shown is that of the furthest time the clock reached, as frames never go
			// back; a stalled frame moves the clock several frames at once, and the picture catches
			// up on the next: it may trail by the frames the clock jumped.
			reached = std::max(reached, time);
			if (object->getPlayer()->isPlaying())
			{
				const float after = hear();
				const float since = std::chrono::duration<float>(std::chrono::steady_clock::now() - moved).count();
				const int shown = this->shownFrame(object);
				const int jumped = std::max(0, (int)((time - lastTime) * 25.0f) - 1);
				lastTime = time;
				EXPECT_LE(shown, std::min(29, (int)(reached * 25.0f)) + 1) << "at " << time << " s, reached " << reached << " s";
				EXPECT_GE(shown, std::min(29, (int)(time * 25.0f)) - 1 - jumped) << "at " << time << " s";
				// A jump of the sound's position (the frames stalled) is spread over the clock by
				// design, until the position moved on past it with nothing left to spread.
				if (timer->getSyncDiff() != 0.0f || spreading)
				{
					spreadUpTo = after;
				}
				spreading = (timer->getSyncDiff() != 0.0f);
				if (!spreading && before > spreadUpTo)
				{
					// The clock takes the position whenever it moved and runs on from it until it
					// moves again: neither behind the sound nor ahead of it by more than the time
					// since it moved (the clock counts whole milliseconds).
					EXPECT_GE(time, before) << "at " << time << " s";
					EXPECT_LE(time, after + since + 0.002f) << "at " << time << " s, the sound at " << after << " s, moved " << since << " s ago at most";
					worst = std::max(worst, std::abs(time - after));
					++judged;
				}
			}
			return playbackDoneCount() != 0;
		}));
		EXPECT_EQ(playbackDoneCount(), 1);
		EXPECT_EQ(this->shownFrame(object), 29);
		for (int i = 0; i < 5; ++i)
		{
			this->frame(0.04f, false);
		}
		EXPECT_EQ(playbackDoneCount(), 1) << "announced once";
	};
	// A stall of the frames makes the sound's position jump, and the clock spreads the jump
	// over the next second: one early in the play leaves no look to judge against the sound.
	// The clip plays again then, a few times at most.
	const int mostPlays = 3;
	int plays = 0;
	while (judged == 0 && plays < mostPlays && !HasFailure())
	{
		++plays;
		SCOPED_TRACE("play " + std::to_string(plays));
		play();
	}
	RecordProperty("plays", plays);
	RecordProperty("looks_judged_against_the_sound", judged);
	RecordProperty("worst_audio_difference_ms", (int)(worst * 1000.0f));
	if (judged == 0 && !HasFailure())
	{
		GTEST_SKIP() << "The frames stalled in each of " << plays << " plays so that the clock was still spreading a jump "
			"of the sound at every look: none could be judged against it.";
	}
}
