// A dataset with a particle system, stepped for a fixed number of frames and drawn through
// the real render system into a window, then read back. The picture is kept as PNG.

#include <filesystem>
#include <fstream>
#include <memory>

#include <quarn/Resource.h>
#include <quarn/qrandom.h>
#include <tovanparticle/tovanparticle.h>
#include <tovanui/tovanui.h>
#include <tovanuiparticle/tovanuiparticle.h>

#include "TestFiles.h"
#include "picture_test_support.h"

using tovan::Color;

class ParticlePicture : public PictureTest
{
protected:
	qstr savedCwd;

	ParticlePicture() : PictureTest("particle picture") { }

	void SetUp() override
	{
		PictureTest::SetUp();
		if (this->HasFatalFailure())
		{
			return;
		}
		tovanui::init();
		tovanparticle::init();
		tovanuiparticle::init();
		this->savedCwd = quarn::Resource::getCwd();
	}

	void TearDown() override
	{
		tovanuiparticle::destroy();
		tovanparticle::destroy();
		tovanui::destroy();
		quarn::Resource::setCwd(this->savedCwd);
		PictureTest::TearDown();
	}
};

TEST_F(ParticlePicture, SystemAfterThirtyFrames)
{
	std::string folder = kelmtest::testFolder("tovanuiparticle");
	std::filesystem::create_directories(folder + "/ui/particles");
	ASSERT_TRUE(kelmtest::writePng(folder + "/ui/particles/white.png", 8, 8, Color(255, 255, 255)));
	// Left: one red particle, 16 x 16, standing still. Right: green particles streaming down,
	// one every third frame. The object's rectangle fills the window; spaces are drawn at its centre.
	std::ofstream(folder + "/ui/particles/demo.xml") <<
		"<ps name='demo'>"
		" <Texture filename='white.png' name='white'/>"
		" <Affector type='ColorChanger' name='red' start_color='FF0000FF' end_color='FF0000FF'/>"
		" <Affector type='ColorChanger' name='green' start_color='00FF00FF' end_color='00FF00FF'/>"
		" <Space name='left'>"
		"  <Affector reference='red'/>"
		"  <Emitter name='still' position='-30,0,0' emission_rate='10' limit='1' life='100' size='2,2'><Texture reference='white'/></Emitter>"
		" </Space>"
		" <Space name='right'>"
		"  <Affector reference='green'/>"
		"  <Emitter name='stream' position='30,0,0' emission_rate='10' limit='100' life='100' direction='0,20,0'><Texture reference='white'/></Emitter>"
		" </Space>"
		"</ps>";
	std::ofstream(folder + "/ui/ui.dts") <<
		"<Dataset>"
		" <Object type='Container' name='root' rect='0,0,128,96' center='0,0'>"
		"  <Object type='tovanuiparticle.Particle' name='demo' rect='0,0,0,0' filename='demo.xml'/>"
		" </Object>"
		"</Dataset>";
	quarn::Resource::setCwd(folder);
	quarn::qsrand(1);
	tovanui::Dataset* dataset = new tovanui::Dataset("ui/ui.dts");
	ASSERT_NO_THROW(dataset->load());
	tovanui::Object* root = dataset->getObject("root");
	// Sized after loading so that the emitters keep their own (point) shapes.
	tovanui::Object* demo = dataset->getObject("demo");
	demo->setPosition(0.0f, 0.0f);
	demo->setCenter(vekta::Vector2(64.0f, 48.0f));
	demo->setSize(128.0f, 96.0f);
	for (int frame = 0; frame < 30; ++frame)
	{
		root->update(1.0f / 30.0f);
	}
	auto* particles = dynamic_cast<tovanuiparticle::Particle*>(demo);
	ASSERT_NE(particles, nullptr);
	EXPECT_EQ(particles->getSystem()->getSpace("left")->getParticles().size(), 1u);
	EXPECT_EQ(particles->getSystem()->getSpace("right")->getParticles().size(), 10u);

	tovan::RenderSystem* rs = tovan::renderSystem;
	rs->setViewport(vekta::Rectangle(0, 0, Width, Height));
	rs->setOrthoProjection(vekta::Rectangle(0, 0, Width, Height));
	rs->clear(true, false);
	root->drawTree();
	std::unique_ptr<tovan::Image> shot(rs->takeScreenshot(tovan::Image::RGBA));
	ASSERT_NE(shot, nullptr);
	ASSERT_TRUE(kelmtest::writePng(folder + "/picture.png", shot->width, shot->height, [&](int x, int y) { return opaquePixel(*shot, x, y); }));

	const Color red(255, 0, 0);
	const Color green(0, 255, 0);
	const Color black(0, 0, 0);
	const struct { int x, y; Color expected; } pixels[] =
	{
		{ 34, 48, red },		// the still particle: 26..42 x 40..56
		{ 27, 41, red },
		{ 41, 55, red },
		{ 24, 48, black },
		{ 34, 58, black },
		{ 64, 48, black },		// nothing at the centre
		{ 94, 46, green },		// the stream: x 90..98, from y 44 down to 70
		{ 94, 66, green },
		{ 91, 55, green },
		{ 88, 55, black },
		{ 100, 55, black },
		{ 94, 40, black },
		{ 94, 76, black },
	};
	for (const auto& p : pixels)
	{
		EXPECT_TRUE(pixelIs(*shot, p.x, p.y, p.expected));
	}
}
