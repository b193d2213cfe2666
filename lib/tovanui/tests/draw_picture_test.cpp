// A small dataset of image boxes with animators, loaded from files, stepped for a fixed
// number of frames, drawn through the real render system into a window and read back.
// The picture is kept as PNG.

#include <filesystem>
#include <fstream>

#include <quarn/Resource.h>

#include "image_test_support.h"
#include "picture_test_support.h"

using tovan::Color;

namespace
{
	// An image box that paints its image, as the real widget does.
	class PictureBox : public tovanui::ImageBox
	{
	public:
		PictureBox(const qstr& name) : tovanui::ImageBox(name) { }

		static tovanui::Object* createInstance(const qstr& name) { return new PictureBox(name); }
		qstr getClassName() const override { return "test.PictureBox"; }

		bool setProperty(const qstr& name, const qstr& value) override
		{
			if (name == "image")
			{
				this->setImageByName(value);
				return true;
			}
			return tovanui::ImageBox::setProperty(name, value);
		}

		void draw() override
		{
			if (this->image != nullptr)
			{
				this->image->draw(this->getDrawRect(), this->getDrawColor());
			}
		}
	};

	const Color red(255, 0, 0);
	const Color green(0, 255, 0);
	const Color blue(0, 0, 255);
	const Color white(255, 255, 255);
	const Color black(0, 0, 0);
}

class DrawPicture : public PictureTest
{
protected:
	qstr savedCwd;

	DrawPicture() : PictureTest("object tree picture") { }

	void SetUp() override
	{
		PictureTest::SetUp();
		if (this->HasFatalFailure())
		{
			return;
		}
		tovanui::init();
		tovanui::registerObjectFactory("test.PictureBox", &PictureBox::createInstance);
		this->savedCwd = quarn::Resource::getCwd();
	}

	void TearDown() override
	{
		tovanui::destroy();
		quarn::Resource::setCwd(this->savedCwd);
		PictureTest::TearDown();
	}
};

TEST_F(DrawPicture, AnimatedDatasetAfterSixtyFrames)
{
	std::string folder = imageTestFolder();
	std::filesystem::create_directories(folder + "/pics");
	// Four 2 x 2 blocks: red, green, blue, white.
	const Color blocks[] = { red, green, blue, white };
	ASSERT_TRUE(writePng(folder + "/pics/colors.png", 8, 2, [&](int x, int) { return blocks[x / 2]; }));
	std::ofstream(folder + "/pics/pics.dts") <<
		"<Dataset>"
		" <Texture filename='colors' load_mode='immediate' filter='nearest' prefix_images='false'>"
		"  <Image name='red' rect='0,0,2,2'/>"
		"  <Image name='green' rect='2,0,2,2'/>"
		"  <Image name='blue' rect='4,0,2,2'/>"
		"  <Image name='white' rect='6,0,2,2'/>"
		"  <Image name='frame0' rect='0,0,2,2'/>"
		"  <Image name='frame1' rect='6,0,2,2'/>"
		" </Texture>"
		" <Object type='Container' name='root' rect='0,0,128,96' center='0,0'>"
		"  <Object type='test.PictureBox' name='still' rect='8,8,24,24' image='red'/>"
		"  <Object type='test.PictureBox' name='mover' rect='8,40,24,24' image='green'>"
		"   <Animator type='MoverX' name='slide' amplitude='40' speed='1'/>"
		"  </Object>"
		"  <Object type='test.PictureBox' name='fader' rect='96,8,24,24' image='blue'>"
		"   <Animator type='AlphaChanger' name='fade' amplitude='-255' speed='2'/>"
		"  </Object>"
		"  <Object type='test.PictureBox' name='flipper' rect='96,40,24,24' image='red'>"
		"   <Animator type='FrameAnimation' name='flip' base_name='frame' first_frame='0' frame_count='2' amplitude='2'/>"
		"  </Object>"
		"  <Object type='test.PictureBox' name='tinted' rect='40,72,16,16' image='white' red='0' green='0'/>"
		"  <Object type='Container' name='frame' rect='72,72,16,16' center='0,0'>"
		"   <Object type='test.PictureBox' name='clipped' rect='8,0,16,16' image='green' clip='1'/>"
		"  </Object>"
		" </Object>"
		"</Dataset>";
	quarn::Resource::setCwd(folder);
	tovanui::Dataset* pics = new tovanui::Dataset("pics/pics.dts");
	ASSERT_NO_THROW(pics->load());
	tovanui::Object* root = pics->getObject("root");
	// A run-time animation: the tinted box moves right by 16 in half a second.
	pics->getObject("tinted")->moveX(56.0f, 2.0f);

	for (int frame = 0; frame < 60; ++frame)
	{
		root->update(1.0f / 30.0f);
	}
	EXPECT_FLOAT_EQ(pics->getObject("mover")->getX(), 48.0f);
	EXPECT_EQ(pics->getObject("fader")->getAlpha(), 0);
	EXPECT_FLOAT_EQ(pics->getObject("tinted")->getX(), 56.0f);
	EXPECT_TRUE(pics->getObject("tinted")->getDynamicAnimators().empty());

	tovan::RenderSystem* rs = tovan::renderSystem;
	rs->setViewport(vekta::Rectangle(0, 0, Width, Height));
	rs->setOrthoProjection(vekta::Rectangle(0, 0, Width, Height));
	rs->clear(true, false);
	root->drawTree();
	std::unique_ptr<tovan::Image> shot(rs->takeScreenshot(tovan::Image::RGBA));
	ASSERT_NE(shot, nullptr);
	ASSERT_TRUE(writePng(folder + "/picture.png", shot->width, shot->height, [&](int x, int y) { return opaquePixel(*shot, x, y); }));

	const struct { int x, y; Color expected; } pixels[] =
	{
		{ 20, 20, red },		// still
		{ 9, 41, black },		// where the mover started
		{ 50, 41, green },		// the mover at 48..72
		{ 70, 62, green },
		{ 74, 52, black },
		{ 108, 20, black },		// faded out
		{ 108, 52, white },		// the last frame held
		{ 64, 80, blue },		// white tinted to blue, moved to 56..72
		{ 44, 80, black },
		{ 84, 80, green },		// clipped to its parent: 80..88 only
		{ 92, 80, black },
		{ 120, 90, black },
	};
	for (const auto& p : pixels)
	{
		EXPECT_TRUE(pixelIs(*shot, p.x, p.y, p.expected));
	}
	delete pics;
}
