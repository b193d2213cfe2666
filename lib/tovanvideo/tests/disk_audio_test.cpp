// End to end: a dataset's video with its sound through SDL's disk audio driver, in real
// time, with the audio library's own update thread. The frames are decoded in lockstep, so
// the frame shown answers to the clock alone, however late a loaded machine runs a worker.

#include <algorithm>
#include <chrono>
#include <cstdlib>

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
	this->loadDataset("<Object type='tovanvideo.VideoObject' name='video' rect='0,0,64,48' video='clip' audio='clip.wav' loop='0'/>");
	tovanvideo::VideoObject* object = this->video();
	this->countEvents(object);
	this->frame(0.0f, false);
	auto* timer = dynamic_cast<tovanvideo::AudioVideoTimer*>(object->getTimer());
	ASSERT_NE(timer, nullptr);
	ASSERT_FALSE(timer->isAudioDisabled());

	auto last = std::chrono::steady_clock::now();
	float worst = 0.0f;
	auto settled = last;
	float lastTime = timer->getTime();
	// A frame at each look, of the time that passed since the last.
	EXPECT_TRUE(kelmtest::waitFor("the video played to its end", [&]() {
		const auto now = std::chrono::steady_clock::now();
		const float step = std::chrono::duration<float>(now - last).count();
		last = now;
		tovanvideo::getManager()->decodeAhead();
		this->frame(step, false);
		if (object->getPlayer()->isPlaying())
		{
			const float audio = (float)object->getPlayer()->getSamplePosition() /
				(float)object->getSound()->getBuffer()->getSamplingRate();
			const int shown = this->shownFrame(object);
			const float time = timer->getTime();
			const int due = std::min(29, (int)(time * 25.0f));
			// A stalled frame moves the clock several frames at once, and the picture catches
			// up on the next: the frame shown may trail by the frames the clock jumped.
			const int jumped = std::max(0, (int)((time - lastTime) * 25.0f) - 1);
			lastTime = time;
			EXPECT_LE(std::abs(shown - due), 1 + jumped) << "at " << time << " s";
			// After a stalled frame (a loaded machine) the clock catches up over a second by design.
			if (step >= 0.05f)
			{
				settled = now + std::chrono::milliseconds(1100);
			}
			if (now >= settled)
			{
				worst = std::max(worst, std::abs(timer->getTime() - audio));
			}
		}
		return playbackDoneCount() != 0;
	}));
	EXPECT_EQ(playbackDoneCount(), 1);
	EXPECT_EQ(this->shownFrame(object), 29);
	// The clock runs on between the device's position updates, by less than a frame or so.
	EXPECT_LT(worst, 0.12f);
	RecordProperty("worst_audio_difference_ms", (int)(worst * 1000.0f));
	for (int i = 0; i < 5; ++i)
	{
		this->frame(0.04f, false);
	}
	EXPECT_EQ(playbackDoneCount(), 1) << "announced once";
}
