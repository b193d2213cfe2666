// A paused video through the real render system: the frame it stopped on stays on screen
// in its own colours. The picture is kept as PNG.

#include <filesystem>
#include <fstream>

#include <libyuv.h>
#include <quarn/Resource.h>
#include <theoraplayback/Timer.h>
#include <theoraplayback/VideoClip.h>
#include <tovanui/tovanui.h>
#include <tovanvideo/tovanvideo.h>

#include "TestClips.h"
#include "TestFiles.h"
#include "WaitFor.h"
#include "picture_test_support.h"

using tovan::Color;

namespace
{
	// Left half red, right half blue; frame 5 has a green right half.
	const unsigned char red[3] = {82, 90, 240};
	const unsigned char blue[3] = {41, 240, 110};
	const unsigned char green[3] = {145, 54, 34};

	// Fills the full-size Y plane and then the smaller chroma planes, each split at its own half
	// width, so the colour boundary lines up in both.
	void paint(int frame, theoraplayback_test::Picture& p)
	{
		for (int y = 0; y < p.height; ++y)
		{
			for (int x = 0; x < p.width; ++x)
			{
				const unsigned char* yuv = x < p.width / 2 ? red : (frame == 5 ? green : blue);
				p.y[(size_t)y * p.width + x] = yuv[0];
			}
		}
		for (int y = 0; y < p.chromaHeight; ++y)
		{
			for (int x = 0; x < p.chromaWidth; ++x)
			{
				const unsigned char* yuv = x < p.chromaWidth / 2 ? red : (frame == 5 ? green : blue);
				p.u[(size_t)y * p.chromaWidth + x] = yuv[1];
				p.v[(size_t)y * p.chromaWidth + x] = yuv[2];
			}
		}
	}

	// What the converter makes of a Y'CbCr triple.
	Color rgbOf(const unsigned char* yuv)
	{
		// A 2×2 I420 image shares one U and one V sample, so four equal Y samples give four equal
		// pixels. libyuv's ABGR puts R, G, B, A in byte order, and the first pixel is read.
		const uint8_t y[4] = {yuv[0], yuv[0], yuv[0], yuv[0]};
		uint8_t rgba[16];
		libyuv::I420ToABGR(y, 2, &yuv[1], 1, &yuv[2], 1, rgba, 8, 2, 2);
		return Color(rgba[0], rgba[1], rgba[2]);
	}
}

class VideoPicture : public PictureTest
{
protected:
	// Restored in TearDown, so later tests don't resolve resource paths from this test's folder.
	qstr savedCwd;

	VideoPicture() : PictureTest("video picture") { }

	void SetUp() override
	{
		PictureTest::SetUp();
		// If the base setup failed, the libraries are not started on top of it.
		if (this->HasFatalFailure())
		{
			return;
		}
		tovanui::init();
		tovanvideo::init(2);
		this->savedCwd = quarn::Resource::getCwd();
	}

	void TearDown() override
	{
		// The libraries are shut down in the reverse order of their init.
		tovanvideo::destroy();
		tovanui::destroy();
		quarn::Resource::setCwd(this->savedCwd);
		PictureTest::TearDown();
	}
};

TEST_F(VideoPicture, PausedFrameStaysOnScreen)
{
	const std::string folder = kelmtest::testFolder("tovanvideo");
	std::filesystem::create_directories(folder + "/ui/video");
	theoraplayback_test::ClipOptions options;
	options.width = 64;
	options.height = 48;
	// 20 frames, so playing up to frame 5 and pausing never reaches the clip's end.
	options.frames = 20;
	options.painter = paint;
	const std::vector<unsigned char> clip = theoraplayback_test::makeClip(options);
	ASSERT_TRUE(theoraplayback_test::writeFile(folder + "/ui/video/colours.ogv", clip));
	std::ofstream(folder + "/ui/ui.dts") <<
		"<Dataset>"
		" <Object type='Container' name='root' rect='0,0,128,96' center='0,0'>"
		"  <Object type='tovanvideo.VideoObject' name='video' rect='0,0,128,96' center='0,0' video='colours'/>"
		" </Object>"
		"</Dataset>";
	// The working directory is set before the dataset is made, because its paths are relative to
	// the folder.
	quarn::Resource::setCwd(folder);
	tovanui::Dataset* dataset = new tovanui::Dataset("ui/ui.dts");
	ASSERT_NO_THROW(dataset->load());
	tovanui::Object* root = dataset->getObject("root");
	auto* video = dynamic_cast<tovanvideo::VideoObject*>(dataset->getObject("video"));
	ASSERT_NE(video, nullptr);

	tovan::RenderSystem* rs = tovan::renderSystem;
	rs->setViewport(vekta::Rectangle(0, 0, Width, Height));
	rs->setOrthoProjection(vekta::Rectangle(0, 0, Width, Height));
	// Update comes before clear and draw, so each screenshot shows the state after the step.
	auto drawFrame = [&](float seconds) {
		root->update(seconds);
		rs->clear(true, false);
		root->drawTree();
	};
	drawFrame(0.0f);
	ASSERT_NE(video->getClip(), nullptr);
	// Up to frame 5, then paused while time goes on.
	for (int i = 0; i < 5; ++i)
	{
		// Each step waits until the frame cache is filled, so five 0.04 s steps show exactly frame
		// 5, which is 0.2 s × 25.
		video->getClip()->waitForCache(1.0f, (float)kelmtest::mustHappenSeconds);
		drawFrame(0.04f);
	}
	// Frame 5 is the one whose right half differs, so the pause must land on it.
	ASSERT_EQ(video->getPrevFrameNumber(), 5);
	video->setProperty("state", "paused");
	for (int i = 0; i < 10; ++i)
	{
		// Ten more steps are 0.4 s, which would reach frame 15 if the pause failed.
		drawFrame(0.04f);
	}
	EXPECT_EQ(video->getPrevFrameNumber(), 5);
	EXPECT_EQ(video->getProperty("state"), "paused");

	std::unique_ptr<tovan::Image> shot(rs->takeScreenshot(tovan::Image::RGBA));
	ASSERT_NE(shot, nullptr);
	ASSERT_TRUE(kelmtest::writePng(folder + "/picture.png", shot->width, shot->height,
		[&](int x, int y) { return opaquePixel(*shot, x, y); }));
	const Color left = rgbOf(red);
	// Frame 5 paints its right half with the green triple, so the paused picture's right side must
	// show that colour.
	const Color right = rgbOf(green);
	const struct { int x, y; Color expected; } pixels[] =
	{
		{ 4, 4, left },
		{ 32, 48, left },
		{ 56, 90, left },
		{ 72, 4, right },
		{ 96, 48, right },
		{ 124, 90, right },
	};
	// Points with x below 64 lie in the left half of the 128-wide object and the rest in the
	// right, each checked against the converter's colour.
	for (const auto& p : pixels)
	{
		EXPECT_TRUE(pixelIs(*shot, p.x, p.y, p.expected));
	}
}
