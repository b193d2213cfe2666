// Loading Ogg Theora data, decoding frames in order, looping and seeking.

#include "ClipFixture.h"

using namespace theoraplayback;
using namespace theoraplayback_test;

using TheoraClip = ClipFixture;

TEST_F(TheoraClip, LoadsSizesRateAndLength)
{
	ClipOptions options;
	options.width = 170;
	options.height = 90;
	options.frames = 40;
	options.fpsNumerator = 30;
	VideoClip* clip = this->open(makeClip(options));
	ASSERT_NE(clip, nullptr);
	EXPECT_EQ(clip->getWidth(), 176);
	EXPECT_EQ(clip->getHeight(), 96);
	EXPECT_EQ(clip->getSubFrameWidth(), 170);
	EXPECT_EQ(clip->getSubFrameHeight(), 90);
	EXPECT_EQ(clip->getSubFrameOffsetX(), 0);
	EXPECT_EQ(clip->getStride(), 176);
	EXPECT_FLOAT_EQ(clip->getFPS(), 30.0f);
	EXPECT_EQ(clip->getNumFrames(), 40);
	EXPECT_FLOAT_EQ(clip->getDuration(), 40.0f / 30.0f);
	EXPECT_EQ(clip->getName(), "MEM:clip.ogv");
	// The first frame is decoded by createVideoClip itself.
	EXPECT_EQ(clip->getNumReadyFrames(), 1);
}

TEST_F(TheoraClip, DecodesEveryFrameInOrder)
{
	ClipOptions options;
	options.frames = 60;
	VideoClip* clip = this->open(makeClip(options), TH_YUV, 4);
	std::vector<int> shown;
	// Looked at half way through each frame's time, so rounding never makes a frame late.
	clip->update(0.5f / 25.0f);
	for (int guard = 0; guard < 500 && !clip->isDone(); ++guard)
	{
		this->decodeAll(clip);
		if (VideoFrame* frame = clip->getNextFrame())
		{
			EXPECT_EQ(frame->frameNumber, frameShown(frame));
			shown.push_back(frame->frameNumber);
			clip->popFrame();
		}
		clip->update(1.0f / 25.0f);
	}
	ASSERT_EQ(shown.size(), 60u) << ::testing::PrintToString(shown) << " dropped " << clip->getNumDroppedFrames();
	for (int i = 0; i < 60; ++i)
	{
		EXPECT_EQ(shown[i], i);
	}
	EXPECT_TRUE(clip->isDone());
	EXPECT_TRUE(this->log.contains("MEM:clip.ogv finished playing"));
}
