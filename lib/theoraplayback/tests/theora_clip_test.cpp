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
	EXPECT_EQ(clip->getDecoderName(), "Theora");
	// The first frame is decoded by createVideoClip itself.
	EXPECT_EQ(clip->getNumReadyFrames(), 1);
	EXPECT_TRUE(this->log.contains("Creating video from data source: MEM:clip.ogv [8 precached frames]."));
}

TEST_F(TheoraClip, PowerOfTwoStride)
{
	ClipOptions options;
	options.width = 170;
	options.height = 90;
	options.frames = 2;
	// An alpha layout's picture is half the width: 85 pixels.
	VideoClip* clip = this->manager->createVideoClip(memorySource(makeClip(options)), TH_BGRA, 2, true);
	EXPECT_EQ(clip->getStride(), 128);
	clip = this->manager->createVideoClip(memorySource(makeClip(options)), TH_BGRX, 2, true);
	EXPECT_EQ(clip->getStride(), 256);
}

TEST_F(TheoraClip, DecodesEveryFrameInOrderAndEnds)
{
	VideoClip* clip = this->open(clipOf(60), TH_YUV, 4);
	// Looked at half way through each frame's time, so rounding never makes a frame late.
	clip->update(0.5f / 25.0f);
	EXPECT_EQ(this->play(clip, 70, 1.0f / 25.0f), range(0, 60));
	EXPECT_TRUE(clip->isDone());
	EXPECT_EQ(clip->getNumDroppedFrames(), 0);
	EXPECT_EQ(clip->getNumDisplayedFrames(), 60);
	// The timer stops exactly at the end.
	EXPECT_FLOAT_EQ(clip->getTimer()->getTime(), clip->getDuration());
	EXPECT_EQ(this->log.count("MEM:clip.ogv finished playing"), 1);
}

TEST_F(TheoraClip, ClipsOfEveryShapeDecode)
{
	struct Case
	{
		const char* what;
		int width, height, pixelFormat;
		bool pagePerFrame, withVorbis;
	};
	const Case cases[] = {
		{"4:2:0", 64, 48, 0, true, false},
		{"4:2:2", 64, 48, 2, true, false},
		{"4:4:4", 64, 48, 3, true, false},
		{"odd picture", 170, 90, 0, true, false},
		{"pages filled by libogg", 64, 48, 0, false, false},
		{"with a Vorbis soundtrack", 64, 48, 0, false, true},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		ClipOptions options;
		options.width = c.width;
		options.height = c.height;
		options.pixelFormat = c.pixelFormat;
		options.pagePerFrame = c.pagePerFrame;
		options.withVorbis = c.withVorbis;
		options.frames = 35;
		VideoClip* clip = this->open(makeClip(options), TH_YUV, 6);
		EXPECT_EQ(clip->getNumFrames(), 35);
		clip->update(0.5f / 25.0f);
		EXPECT_EQ(this->play(clip, 40, 1.0f / 25.0f), range(0, 35));
		this->manager->destroyVideoClip(clip);
	}
}

TEST_F(TheoraClip, LoopingRestartsAndNumbersFramesAgain)
{
	VideoClip* clip = this->open(clipOf(20), TH_YUV, 4);
	clip->setAutoRestart(true);
	clip->update(0.5f / 25.0f);
	const std::vector<int> shown = this->play(clip, 50, 1.0f / 25.0f);
	EXPECT_EQ(shown, concat(concat(range(0, 20), range(0, 20)), range(0, 10)));
	EXPECT_EQ(clip->getPlaybackIteration(), 2);
	EXPECT_GE(clip->getIteration(), 2);
	EXPECT_FALSE(clip->isDone());
	EXPECT_EQ(clip->getNumDroppedFrames(), 0);
	EXPECT_FALSE(this->log.contains("finished playing"));
}

TEST_F(TheoraClip, SeeksToTheExactFrame)
{
	ClipOptions options;
	options.frames = 120;
	options.keyframeInterval = 30;
	const std::vector<unsigned char> bytes = makeClip(options);
	VideoClip* clip = this->open(bytes, TH_YUV, 4);
	for (int target : {37, 0, 1, 2, 29, 30, 31, 64, 119, 5, 90})
	{
		SCOPED_TRACE(target);
		clip->seek(target / 25.0f);
		// Until a worker has sought, nothing is shown and nothing counts as ready.
		EXPECT_EQ(clip->getNextFrame(), nullptr);
		EXPECT_EQ(clip->getNumReadyFrames(), 0);
		this->decodeAll(clip);
		EXPECT_EQ(clip->getSeekFrame(), -1);
		VideoFrame* frame = clip->getNextFrame();
		ASSERT_NE(frame, nullptr);
		EXPECT_EQ(frame->frameNumber, target);
		EXPECT_EQ(frameShown(frame), target);
		clip->popFrame();
		clip->update(1.5f / 25.0f);
		if (target + 1 < 120)
		{
			frame = clip->getNextFrame();
			ASSERT_NE(frame, nullptr);
			EXPECT_EQ(frameShown(frame), target + 1);
		}
	}
}

TEST_F(TheoraClip, SeekTimesAreClampedToTheClip)
{
	VideoClip* clip = this->open(clipOf(40), TH_YUV, 4);
	clip->seek(-3.0f);
	EXPECT_EQ(clip->getSeekFrame(), 0);
	this->decodeAll(clip);
	ASSERT_NE(clip->getNextFrame(), nullptr);
	EXPECT_EQ(frameShown(clip->getNextFrame()), 0);
	clip->seek(1000.0f);
	EXPECT_EQ(clip->getSeekFrame(), 40);
	this->decodeAll(clip);
	// Past the last frame: nothing left to show, and the clip is done.
	EXPECT_EQ(clip->getSeekFrame(), -1);
	EXPECT_EQ(clip->getNextFrame(), nullptr);
	EXPECT_TRUE(clip->isDone());
}

TEST_F(TheoraClip, FirstFrameAfterASeekShowsAtOnce)
{
	VideoClip* clip = this->open(clipOf(40), TH_YUV, 4);
	clip->seek(10 / 25.0f);
	this->decodeAll(clip);
	// Even when the clock stands before it, the first frame after a seek shows...
	clip->getTimer()->seek(0.0f);
	VideoFrame* frame = clip->getNextFrame();
	ASSERT_NE(frame, nullptr);
	EXPECT_EQ(frameShown(frame), 10);
	clip->popFrame();
	// ...but the frames after it wait for their time.
	EXPECT_EQ(clip->getNextFrame(), nullptr);
}

TEST_F(TheoraClip, BadDataFailsLoadWithAClearError)
{
	ClipOptions options;
	options.frames = 10;
	const std::vector<unsigned char> clip = makeClip(options);
	struct Case
	{
		const char* what;
		std::vector<unsigned char> bytes;
		const char* message;
	};
	const Case cases[] = {
		{"audio-only Ogg", makeAudioOnly(0.5f), "No Theora video stream found in: MEM:clip.ogv"},
		{"not Ogg at all", std::vector<unsigned char>(10000, 'x'), "No Theora video stream found in: MEM:clip.ogv"},
		{"empty", {}, "No Theora video stream found in: MEM:clip.ogv"},
		{"cut inside the headers", std::vector<unsigned char>(clip.begin(), clip.begin() + 200),
		 "End of file found prematurely"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		this->log.clear();
		try
		{
			this->open(c.bytes);
			ADD_FAILURE() << "loaded";
		}
		catch (_GenericException& e)
		{
			EXPECT_EQ(e.getErrorText(), c.message);
			EXPECT_EQ(e.repr().rfind("GenericException: [Theora/VideoClip_Theora.cpp:", 0), 0u) << e.repr();
		}
		EXPECT_TRUE(this->log.contains("A mutex has been scope-unlocked automatically!"));
		EXPECT_TRUE(this->manager->getClips().empty());
	}
}

TEST_F(TheoraClip, PicturesBeyondTheBudgetAreRefusedBeforeAllocating)
{
	// Small files whose header claims a huge picture.
	const struct
	{
		int width, height;
		bool power2Stride;
		const char* message;
	} cases[] = {
		{16400, 16, false, "Video frame too large (16400x16): MEM:clip.ogv"},
		{16384, 4112, false, "Video picture of 16384x4112 pixels exceeds the budget of 67108864 pixels: MEM:clip.ogv"},
		// Within the pixels, but a power-of-two stride doubles the row: 16384 x 8176 x 4 bytes.
		{8208, 8176, true,
		 "Video frame of 535822336 bytes exceeds the frame memory budget of 268435456 bytes: MEM:clip.ogv"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.message);
		ClipOptions options;
		options.frames = 2;
		options.declaredWidth = c.width;
		options.declaredHeight = c.height;
		const std::vector<unsigned char> bytes = makeClip(options);
		EXPECT_LT(bytes.size(), 8000u);
		try
		{
			this->manager->createVideoClip(memorySource(bytes), TH_BGRX, 16, c.power2Stride);
			ADD_FAILURE() << "loaded";
		}
		catch (_GenericException& e)
		{
			EXPECT_EQ(e.getErrorText(), c.message);
		}
		EXPECT_TRUE(this->manager->getClips().empty());
	}
}

TEST_F(TheoraClip, FrameQueueStaysWithinTheMemoryBudget)
{
	EXPECT_EQ(this->manager->getFrameMemoryBudget(), 256u * 1024u * 1024u);
	// A header of 8192 x 8192 (the largest picture) asked for 16 frames ahead, as the video
	// object asks: one frame of 256 MB, not sixteen.
	ClipOptions huge;
	huge.frames = 2;
	huge.declaredWidth = 8192;
	huge.declaredHeight = 8192;
	VideoClip* clip = this->manager->createVideoClip(memorySource(makeClip(huge)), TH_BGRX, 16);
	EXPECT_EQ(clip->getFrameQueue()->getSize(), 1);
	EXPECT_EQ(clip->getNumPrecachedFrames(), 1);
	EXPECT_EQ(this->log.count("MEM:clip.ogv: caching 1 of 16 frames ahead, frames of 268435456 bytes within the frame "
	                          "memory budget of 268435456 bytes"),
	          1);
	this->manager->destroyVideoClip(clip);

	// Frames of 64 x 48 x 3 bytes under a budget of three and a bit: three ahead, and the
	// clip still plays every frame in order.
	const int frameBytes = 64 * 48 * 3;
	this->manager->setFrameMemoryBudget(3 * frameBytes + 100);
	this->log.clear();
	clip = this->open(clipOf(20), TH_YUV, 8);
	EXPECT_EQ(clip->getFrameQueue()->getSize(), 3);
	EXPECT_EQ(this->log.count("caching 3 of 8 frames ahead"), 1);
	clip->update(0.5f / 25.0f);
	EXPECT_EQ(this->play(clip, 25, 1.0f / 25.0f), range(0, 20));
	// Fewer frames than fit: as asked, no line.
	clip = this->open(clipOf(2), TH_YUV, 2);
	EXPECT_EQ(clip->getFrameQueue()->getSize(), 2);
	EXPECT_EQ(this->log.count("frames ahead"), 1);

	// Not even one frame fits: refused.
	this->manager->setFrameMemoryBudget(frameBytes - 1);
	try
	{
		this->open(clipOf(2), TH_YUV, 8);
		ADD_FAILURE() << "loaded";
	}
	catch (_GenericException& e)
	{
		EXPECT_EQ(e.getErrorText(), "Video frame of 9216 bytes exceeds the frame memory budget of 9215 bytes: MEM:clip.ogv");
	}
	this->manager->setFrameMemoryBudget(0);
	EXPECT_EQ(this->manager->getFrameMemoryBudget(), VideoClip::defaultFrameMemoryBudget);
}

TEST_F(TheoraClip, MissingFileIsLoggedAndThrown)
{
	try
	{
		this->manager->createVideoClip("/nonexistent/video.ogv", TH_BGRA);
		ADD_FAILURE() << "opened";
	}
	catch (_GenericException& e)
	{
		EXPECT_EQ(e.getErrorText(), "Can't open video file: /nonexistent/video.ogv");
		EXPECT_EQ(e.file, "DataSource.cpp");
	}
	EXPECT_TRUE(this->log.contains("Can't open video file: /nonexistent/video.ogv"));
}

TEST_F(TheoraClip, TruncatedDataPlaysWhatItHas)
{
	ClipOptions options;
	options.frames = 60;
	std::vector<unsigned char> bytes = makeClip(options);
	bytes.resize(bytes.size() * 2 / 3);
	VideoClip* clip = this->open(bytes, TH_YUV, 4);
	ASSERT_GT(clip->getNumFrames(), 10);
	EXPECT_LT(clip->getNumFrames(), 60);
	clip->update(0.5f / 25.0f);
	const std::vector<int> shown = this->play(clip, 80, 1.0f / 25.0f);
	ASSERT_FALSE(shown.empty());
	EXPECT_EQ(shown, range(0, (int)shown.size()));
	EXPECT_TRUE(clip->isDone());
}

// 210 KB of zeros after the video: no Theora page in the part the length scan reads.
static std::vector<unsigned char> clipOfUnknownLength(int frames)
{
	std::vector<unsigned char> bytes = clipOf(frames);
	bytes.resize(bytes.size() + 210 * 1024, 0);
	return bytes;
}

TEST_F(TheoraClip, UnknownLengthNeverHangs)
{
	for (bool loop : {false, true})
	{
		SCOPED_TRACE(loop);
		this->log.clear();
		VideoClip* clip = this->open(clipOfUnknownLength(20), TH_YUV, 4);
		EXPECT_TRUE(this->log.contains("unable to determine file duration!"));
		EXPECT_FLOAT_EQ(clip->getDuration(), -1.0f);
		EXPECT_EQ(clip->getNumFrames(), -1);
		clip->setAutoRestart(loop);
		clip->update(0.5f / 25.0f);
		const int steps = clip->getNumDecodeSteps();
		const std::vector<int> shown = this->play(clip, 30, 1.0f / 25.0f);
		// A few steps a frame shown, with each end of the data: a clip that never finds its end
		// (or its start again) takes every turn a frame allows.
		EXPECT_LT(clip->getNumDecodeSteps() - steps, 3 * 30);
		EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + std::min<size_t>(20, shown.size())), range(0, 20));
		// The clock runs on without an end to stop or wrap at.
		EXPECT_GT(clip->getTimer()->getTime(), 1.0f);
		this->manager->destroyVideoClip(clip);
	}
}

TEST_F(TheoraClip, SeekThatCannotSucceedIsDroppedAfterRetries)
{
	VideoClip* clip = this->open(clipOfUnknownLength(20), TH_YUV, 4);
	clip->seek(100.0f);
	EXPECT_EQ(clip->getSeekFrame(), 2500);
	for (int turn = 0; turn < 10 && clip->getSeekFrame() != -1; ++turn)
	{
		this->worker->decodeTurn();
	}
	EXPECT_EQ(clip->getSeekFrame(), -1);
	EXPECT_TRUE(clip->isEndOfFile());
	EXPECT_EQ(this->log.count("MEM:clip.ogv [seek]: fineseeking failed, _readData failed!"), 3);
	EXPECT_TRUE(this->log.contains("MEM:clip.ogv [seek]: giving up seeking to frame 2500"));
	// A later seek to a frame that exists works again.
	clip->seek(5 / 25.0f);
	this->decodeAll(clip);
	ASSERT_NE(clip->getNextFrame(), nullptr);
	EXPECT_EQ(frameShown(clip->getNextFrame()), 5);
}
