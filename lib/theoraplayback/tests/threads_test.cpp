// Clips played while real workers decode them: created, sought and destroyed mid-play.

#include <random>
#include <thread>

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
