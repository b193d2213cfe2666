// The video object's properties, how it finds its file, and how the cache and the source
// follow the machine's memory.

#include <theoraplayback/FrameQueue.h>
#include <theoraplayback/VideoClip.h>
#include <theoraplayback/VideoManager.h>

#include "VideoFixture.h"

using videotest::VideoTest;

TEST_F(VideoTest, SettingsReadBackAsTheyAreStored)
{
	// The dataset sets no video attribute, so the object has no clip and every case below works on
	// stored values only.
	this->loadDataset("<Object type='tovanvideo.VideoObject' name='video' rect='0,0,64,48'/>");
	tovanvideo::VideoObject* object = this->video();
	ASSERT_NE(object, nullptr);
	EXPECT_EQ(object->getClassName(), "tovanvideo.VideoObject");
	// Each case sets one property and reads it back. Numbers are clamped: alpha_pause_treshold -5
	// reads -1 and 300 reads 255. Text that is not a number reads 0, booleans read 1 or 0, and
	// floats read with six decimals. initial_precache_factor is held to 0..1, so 1.5 reads
	// 1.000000. time, duration and videoWidth accept a value yet keep reading 0 while there is no
	// clip.
	const struct
	{
		const char* name;
		const char* value;
		const char* readBack;
	} cases[] = {
		{"video_alpha", "true", "1"},
		{"video_alpha", "0", "0"},
		{"alpha_pause_treshold", "-5", "-1"},
		{"alpha_pause_treshold", "300", "255"},
		{"alpha_pause_treshold", "abc", "0"},
		{"alpha_pause_treshold", "128", "128"},
		{"loop", "false", "0"},
		{"initial_precache_factor", "1.5", "1.000000"},
		{"initial_precache_factor", "-1", "0.000000"},
		{"initial_precache_timeout", "-2", "0.000000"},
		{"initial_precache_timeout", "0.25", "0.250000"},
		{"speed", "2", "2.000000"},
		{"audio", "voice.ogg", "voice.ogg"},
		{"sync_offset", "0.1", "0.100000"},
		{"time", "3", "0.000000"},
		{"duration", "9", "0"},
		{"videoWidth", "9", "0"},
		{"state", "paused", "paused"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(std::string(c.name) + "=" + c.value);
		// setProperty answers true for every case, including those whose read-back ignores the
		// value.
		EXPECT_TRUE(object->setProperty(c.name, c.value));
		EXPECT_EQ(object->getProperty(c.name), c.readBack);
	}
	// Stored without a clip: blend mode is applied to the image once there is one.
	kelmtest::LogCapture log;
	// An unknown blend mode is still accepted but logged; the getter then finds no image and logs
	// that instead of answering.
	EXPECT_TRUE(object->setProperty("blend_mode", "shiny"));
	EXPECT_TRUE(log.contains("Unknown VideoObject blend mode: shiny"));
	EXPECT_EQ(object->getProperty("blend_mode"), "");
	EXPECT_TRUE(log.contains("Unable to get blend_mode to VideoObject, image is NULL"));
	try
	{
		// Unlike 'paused' above, 'stopped' is refused with a quarn::exception rather than a false
		// return.
		object->setProperty("state", "stopped");
		FAIL() << "no exception";
	}
	catch (quarn::exception& e)
	{
		EXPECT_NE(e.getMessage().find("VideoObject: unable to set state property to 'stopped'."), std::string::npos);
	}
	// Image box properties still pass through.
	EXPECT_TRUE(object->setProperty("image", "null"));
	EXPECT_EQ(object->getProperty("image"), "null");
}

TEST_F(VideoTest, VideoNameFindsItsFileOrSaysWhy)
{
	this->putClip("intro.ogv", 5);
	this->putClip("other.ogg", 5);
	this->loadDataset("<Object type='tovanvideo.VideoObject' name='video' rect='0,0,64,48'/>");
	tovanvideo::VideoObject* object = this->video();
	// The cases run in order and depend on it: the two good names come first, so each refused name
	// after them must leave 'other.ogg' in place. A bare name gets ".ogv" under data/video/, and a
	// name with an extension keeps it. A missing file is reported with the full path that was
	// tried, and a non-Ogg extension gets its own message.
	const struct
	{
		const char* value;
		const char* error;
		const char* path;
	} cases[] = {
		{"intro", nullptr, "data/video/intro.ogv"},
		{"other.ogg", nullptr, "data/video/other.ogg"},
		{"missing", "Unable to find video file: data/video/missing.ogv", nullptr},
		{"film.mp4", "only Ogg Theora videos are supported", nullptr},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.value);
		if (c.error == nullptr)
		{
			EXPECT_TRUE(object->setProperty("video", c.value));
			EXPECT_EQ(object->getFullPath(), c.path);
			continue;
		}
		try
		{
			object->setProperty("video", c.value);
			// ADD_FAILURE rather than FAIL, so the loop goes on to check that the kept name
			// survived.
			ADD_FAILURE() << "no exception";
		}
		catch (quarn::exception& e)
		{
			EXPECT_NE(e.getMessage().find(c.error), std::string::npos) << e.getMessage();
		}
		// A refused name leaves the last good one.
		EXPECT_EQ(object->getProperty("video"), "other.ogg");
	}

	// Outside a dataset there is no video folder: a clear error, not a crash.
	tovanvideo::VideoObject loose("loose");
	try
	{
		loose.setProperty("video", "intro");
		FAIL() << "no exception";
	}
	catch (quarn::exception& e)
	{
		EXPECT_NE(e.getMessage().find("'video' can only be set inside a dataset"), std::string::npos) << e.getMessage();
	}
}

TEST_F(VideoTest, MemorySizesTheCacheAndChoosesTheSource)
{
	this->putClip("clip.ogv", 5);
	this->putClip("clip_lowres.ogv", 5);
	// Memory in MB against the chosen clip. At 200 and 256 MB the clip is read as a resource
	// (QRESOURCE: prefix) with 6 frames cached. From 300 MB it is loaded into memory (MEM:
	// prefix), with 8 frames from 400 MB. It gets 16 frames at 2048 MB, or at 768 MB for the
	// clip_lowres file.
	const struct
	{
		int memory;
		const char* video;
		int frames;
		const char* namePrefix;
	} cases[] = {
		{200, "clip", 6, "QRESOURCE:"},
		{256, "clip", 6, "QRESOURCE:"},
		{300, "clip", 6, "MEM:"},
		{400, "clip", 8, "MEM:"},
		{768, "clip", 8, "MEM:"},
		{768, "clip_lowres", 16, "MEM:"},
		{2048, "clip", 16, "MEM:"},
	};
	this->loadDataset("<Object type='tovanvideo.VideoObject' name='video' rect='0,0,64,48' video='clip'/>");
	tovanvideo::VideoObject* object = this->video();
	// The same object is reused: each case sets the override before createClip, so cache size and
	// source are decided when the clip is created.
	for (const auto& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.memory) + " MB, " + c.video);
		tovanvideo::setSystemMemoryOverride(c.memory);
		object->setProperty("video", c.video);
		object->createClip(false);
		ASSERT_NE(object->getClip(), nullptr);
		EXPECT_EQ(object->getClip()->getNumPrecachedFrames(), c.frames);
		// rfind from position 0 can only match at the start, so this checks that the clip name
		// begins with the prefix.
		EXPECT_EQ(object->getClip()->getName().rfind(c.namePrefix, 0), 0u) << object->getClip()->getName();
	}
}

TEST_F(VideoTest, AQueueCutToOneFrameDoesNotWaitForTwo)
{
	// A budget of one 64 x 48 BGRX frame leaves one frame ahead, ready once the clip opens.
	this->putClip("clip.ogv", 5);
	theoraplayback::getManager()->setFrameMemoryBudget(64 * 48 * 4);
	this->loadDataset("<Object type='tovanvideo.VideoObject' name='video' rect='0,0,64,48' video='clip'/>");
	tovanvideo::VideoObject* object = this->video();
	kelmtest::LogCapture log;
	object->createClip(true);
	ASSERT_NE(object->getClip(), nullptr);
	// With one frame allowed, the queue is already full once the clip opens, so the initial
	// precache of createClip(true) must log neither waiting nor what it cached.
	EXPECT_EQ(object->getClip()->getFrameQueue()->getSize(), 1);
	EXPECT_FALSE(log.contains("Waiting for cache"));
	EXPECT_FALSE(log.contains("Initial precache cached"));
}

TEST_F(VideoTest, ClipSizeAndTextures)
{
	// A picture smaller than its coded frame; textures as large as the coded frame, the
	// image showing the picture.
	this->putClip("odd.ogv", 3, 25, 170, 90);
	this->loadDataset("<Object type='tovanvideo.VideoObject' name='video' rect='0,0,170,90' video='odd'/>");
	tovanvideo::VideoObject* object = this->video();
	EXPECT_EQ(object->getProperty("videoWidth"), "170");
	EXPECT_EQ(object->getProperty("videoHeight"), "90");
	// Duration is frames over rate: 3 / 25 = 0.12 s, formatted through qstr the same way the
	// getter formats it.
	EXPECT_EQ(object->getProperty("duration"), qstr(3.0f / 25.0f));
	ASSERT_NE(object->getCurrentTexture(), nullptr);
	tovan::Texture* texture = object->getCurrentTexture()->getRenderTexture();
	// Theora codes frames in 16-pixel blocks, so 170 x 90 rounds up to 176 x 96; the source
	// rectangle still covers only the 170 x 90 picture.
	EXPECT_EQ(texture->getWidth(), 176);
	EXPECT_EQ(texture->getHeight(), 96);
	EXPECT_EQ(texture->getFormat(), tovan::Image::BGRX);
	EXPECT_EQ(texture->getType(), tovan::Texture::VOLATILE);
	EXPECT_EQ(object->getCurrentImage()->getSrcRect().width, 170.0f);
	EXPECT_EQ(object->getCurrentImage()->getSrcRect().height, 90.0f);

	// A device that wants power-of-two sides gets them.
	this->renderSystem->setPowerOfTwoOnly(true);
	// The clip is recreated so the new texture-size rule applies; the sides round up to the next
	// powers of two, 256 and 128.
	object->createClip(false);
	texture = object->getCurrentTexture()->getRenderTexture();
	EXPECT_EQ(texture->getWidth(), 256);
	EXPECT_EQ(texture->getHeight(), 128);
	EXPECT_EQ(object->getCurrentImage()->getSrcRect().width, 170.0f);
}

TEST_F(VideoTest, BrokenVideoFilesAreReportedOnceAndDrawNothing)
{
	theoraplayback_test::ClipOptions options;
	options.frames = 5;
	const std::vector<unsigned char> clip = theoraplayback_test::makeClip(options);
	// Four files that must not break playback: bytes with no Ogg data, zero bytes, a valid clip
	// cut after 200 bytes, and an Ogg stream with sound but no video.
	const struct
	{
		const char* name;
		std::string bytes;
	} cases[] = {
		{"garbage", std::string(5000, 'x')},
		{"empty", std::string()},
		{"headers_only", std::string(clip.begin(), clip.begin() + 200)},
		{"sound_only", [] { auto b = theoraplayback_test::makeAudioOnly(0.2f); return std::string(b.begin(), b.end()); }()},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Each case writes its own file and loads a fresh dataset that names it.
		this->put(std::string("data/video/") + c.name + ".ogv", c.bytes);
		this->loadDataset(std::string("<Object type='tovanvideo.VideoObject' name='video' rect='0,0,64,48' video='") + c.name + "'/>");
		kelmtest::LogCapture log;
		// Three frames are run, so an error repeated on each frame would show in the count below.
		for (int i = 0; i < 3; ++i)
		{
			this->frame(0.04f);
		}
		EXPECT_EQ(this->video()->getClip(), nullptr);
		EXPECT_EQ(log.count("ERROR: VideoObject 'video'"), 1);
		// Unlike an object with no video set, which reads duration as 0, one whose file failed to
		// open throws when asked.
		EXPECT_THROW(this->video()->getProperty("duration"), quarn::exception);
		// The dataset is deleted and the pointer cleared so the next case's load does not start
		// with the previous object.
		delete this->dataset;
		this->dataset = nullptr;
	}
}
