// The render system's shared behaviour, driven through a recording implementation.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <quarn/Resource.h>

#include "render_test_support.h"

namespace fs = std::filesystem;

// Options::toString gives "none" while no option is set, and the option's name once depthBuffer is
// turned on.
TEST(RenderSystemBase, OptionsTextNamesTheOptionsThatAreOn)
{
	tovan::RenderSystem::Options options;
	EXPECT_EQ(options.toString(), "none");
	options.depthBuffer = true;
	EXPECT_EQ(options.toString(), "depth-buffer");
}

TEST(RenderSystemBase, PrimitiveCountsFollowTheKind)
{
	struct Case
	{
		int operation;
		int vertices;
		int primitives;
	};
	// Counts by kind: a list of triangles takes whole threes (6 give 2, 5 give 1, the extra vertex
	// dropped); a strip gives vertices minus 2 (4 give 2); a fan 5 give 3; a line list whole pairs
	// (5 give 2); a line strip vertices minus 1; points one each. Kinds 0 and 7 lie outside the
	// known operations and count 0.
	const Case cases[] = {
		{tovan::TRIANGLE_LIST, 6, 2}, {tovan::TRIANGLE_LIST, 5, 1}, {tovan::TRIANGLE_STRIP, 4, 2},
		{tovan::TRIANGLE_FAN, 5, 3}, {tovan::LINE_LIST, 5, 2}, {tovan::LINE_STRIP, 5, 4}, {tovan::POINT_LIST, 7, 7},
		{0, 6, 0}, {7, 6, 0},
		// Too few vertices draw nothing rather than a negative count.
		{tovan::TRIANGLE_STRIP, 1, 0}, {tovan::LINE_STRIP, 0, 0},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(tovan::getPrimitiveCount((tovan::RenderOperation)c.operation, c.vertices), c.primitives)
			<< "kind " << c.operation << " with " << c.vertices << " vertices";
	}
}

// Destroy before any create fails and logs nothing; create on a system already created fails, so
// one destroy is logged for the single successful create.
TEST(RenderSystemBase, SecondCreateFailsAndDestroyNeedsCreate)
{
	RecordingRenderSystem system;
	RenderLogListener log;
	EXPECT_FALSE(system.destroy());
	EXPECT_EQ(log.count("Destroying"), 0);
	EXPECT_TRUE(system.create(tovan::RenderSystem::Options()));
	EXPECT_EQ(log.count("Creating rendersystem: 'Recording' (options: none)"), 1);
	EXPECT_FALSE(system.create(tovan::RenderSystem::Options()));
	EXPECT_TRUE(system.destroy());
	EXPECT_EQ(log.count("Destroying rendersystem 'Recording'."), 1);
}

// Both textures from newTexture are registered with the system, and destroy leaves the list empty.
TEST(RenderSystemBase, DestroyDeletesEveryTexture)
{
	RenderScope scope;
	scope.newTexture();
	scope.newTexture();
	EXPECT_EQ(scope.system->getTextures().size(), 2u);
	scope.system->destroy();
	EXPECT_EQ(scope.system->getTextures().size(), 0u);
}

TEST(RenderSystemBase, OrthoProjectionShiftsByHalfAPixel)
{
	// One window pixel covers 800 / 400 = 2 view units, so the half-pixel shift is 1 unit and the
	// expected projection starts at -1, -1.
	RenderScope scope;
	scope.window.width = 400;
	scope.window.height = 300;
	// Twice the window's size: half a pixel is one view unit.
	scope.system->setOrthoProjection(vekta::Rectangle(0.0f, 0.0f, 800.0f, 600.0f));
	vekta::Matrix4 expected;
	expected.setOrthoProjection(vekta::Rectangle(-1.0f, -1.0f, 800.0f, 600.0f));
	EXPECT_EQ(scope.system->projectionMatrix, expected);
	// The shift lives only in the matrix: getOrthoProjection still reports the rectangle as given,
	// and the last recorded call shows the projection was passed on.
	EXPECT_FLOAT_EQ(scope.system->getOrthoProjection().x, 0.0f);
	EXPECT_EQ(scope.system->takeCalls().back(), "projection");

	// A window without area gets no shift instead of a division by zero.
	scope.window.width = 0;
	scope.system->setOrthoProjection(vekta::Rectangle(0.0f, 0.0f, 800.0f, 600.0f));
	expected.setOrthoProjection(vekta::Rectangle(0.0f, 0.0f, 800.0f, 600.0f));
	EXPECT_EQ(scope.system->projectionMatrix, expected);
}

TEST(RenderSystemBase, TranslateComesBeforeTheCurrentTransform)
{
	RenderScope scope;
	// The scale is applied first so the test can tell the order of multiplication.
	scope.system->modelviewMatrix.scale(2.0f, 3.0f, 1.0f);
	scope.system->translate(10.0f, 20.0f, 0.0f);
	const float* m = scope.system->modelviewMatrix.data;
	// The translation of 10, 20 passes through the scale of 2, 3 into slots 12 and 13, giving 20
	// and 60, while slot 0 keeps the scale of 2.
	EXPECT_FLOAT_EQ(m[12], 20.0f);
	EXPECT_FLOAT_EQ(m[13], 60.0f);
	EXPECT_FLOAT_EQ(m[0], 2.0f);
	EXPECT_EQ(scope.system->takeCalls().back(), "modelview");
}

TEST(RenderSystemBase, RectangleHelpersDrawTheirCorners)
{
	RenderScope scope;
	RecordingRenderSystem& s = *scope.system;
	s.drawRect(vekta::Rectangle(1.0f, 2.0f, 10.0f, 20.0f), tovan::Color(255, 0, 0));
	// An outline is a line strip of five points, the last repeating the first to close it.
	EXPECT_EQ(s.lastOperation, tovan::LINE_STRIP);
	ASSERT_EQ(s.lastPlain.size(), 5u);
	const float outline[5][2] = {{1, 2}, {11, 2}, {11, 22}, {1, 22}, {1, 2}};
	for (int i = 0; i < 5; ++i)
	{
		EXPECT_FLOAT_EQ(s.lastPlain[i].x, outline[i][0]);
		EXPECT_FLOAT_EQ(s.lastPlain[i].y, outline[i][1]);
	}
	EXPECT_EQ(s.lastColor.r, 255);

	s.drawFilledRect(vekta::Rectangle(1.0f, 2.0f, 10.0f, 20.0f), tovan::Color(0, 255, 0));
	EXPECT_EQ(s.lastOperation, tovan::TRIANGLE_STRIP);
	ASSERT_EQ(s.lastPlain.size(), 4u);
	// A filled rectangle is a strip in the order top-left, top-right, bottom-left, bottom-right:
	// vertex 2 is (1, 22), vertex 3 has x 11.
	EXPECT_FLOAT_EQ(s.lastPlain[2].x, 1.0f);
	EXPECT_FLOAT_EQ(s.lastPlain[2].y, 22.0f);
	EXPECT_FLOAT_EQ(s.lastPlain[3].x, 11.0f);

	s.drawTexturedRect(vekta::Rectangle(0.0f, 0.0f, 8.0f, 8.0f), vekta::Rectangle(0.25f, 0.5f, 0.5f, 0.25f));
	ASSERT_EQ(s.lastTextured.size(), 4u);
	// The source rectangle (0.25, 0.5, 0.5, 0.25) spans u 0.25 to 0.75 and v 0.5 to 0.75, mapped
	// on the same corners as the filled rectangle, with z left at 0.
	EXPECT_FLOAT_EQ(s.lastTextured[1].u, 0.75f);
	EXPECT_FLOAT_EQ(s.lastTextured[1].v, 0.5f);
	EXPECT_FLOAT_EQ(s.lastTextured[2].u, 0.25f);
	EXPECT_FLOAT_EQ(s.lastTextured[2].v, 0.75f);
	EXPECT_FLOAT_EQ(s.lastTextured[3].z, 0.0f);
}

TEST(RenderSystemBase, DepthBufferNeedsTheOption)
{
	RenderLogListener log;
	{
		// This scope is destroyed before the second one is made with the option.
		RenderScope scope;
		scope.system->setDepthBuffer(true, true);
		EXPECT_EQ(log.count("Cannot change depth-buffer state, RenderSystem was not created with this option!"), 1);
		EXPECT_FALSE(scope.system->isDepthBufferEnabled());
		EXPECT_FALSE(scope.system->isDepthBufferWriteEnabled());
	}
	tovan::RenderSystem::Options options;
	options.depthBuffer = true;
	RenderScope scope(true, options);
	// With the option, testing and writing are set apart: testing on, writing off.
	scope.system->setDepthBuffer(true, false);
	EXPECT_TRUE(scope.system->isDepthBufferEnabled());
	EXPECT_FALSE(scope.system->isDepthBufferWriteEnabled());
}

TEST(RenderSystemBase, CapsAreReadOnce)
{
	RenderScope scope;
	scope.system->getCaps();
	scope.system->getCaps();
	// getCaps asks the implementation once and keeps the answer for later calls.
	EXPECT_EQ(scope.system->capsReads, 1);
}

TEST(RenderSystemBase, UnsupportedFeaturesWarnWithTheSystemName)
{
	RenderScope scope;
	RenderLogListener log;
	// Each feature the recording system lacks returns null, or does nothing, and logs a warning
	// naming the system.
	EXPECT_EQ(scope.system->getRenderTarget(), nullptr);
	EXPECT_EQ(scope.system->createPixelShader(), nullptr);
	EXPECT_EQ(scope.system->createVertexShaderFromResource("x.vso"), nullptr);
	EXPECT_EQ(scope.system->takeScreenshot(tovan::Image::RGBA), nullptr);
	scope.system->_setResolution(800, 600, false);
	EXPECT_EQ(log.count("Render targets are not implemented in render system 'Recording'!"), 1);
	EXPECT_EQ(log.count("Pixel shaders are not implemented in render system 'Recording'!"), 1);
	EXPECT_EQ(log.count("Vertex shaders are not implemented in render system 'Recording'!"), 1);
	EXPECT_EQ(log.count("Screenshots are not implemented in render system 'Recording'!"), 1);
	EXPECT_EQ(log.count("Changing resolutions is not implemented in render system 'Recording'!"), 1);
}

// A folder of files for the name search, removed afterwards.
class TextureSearch : public ::testing::Test
{
protected:
	fs::path folder;

	void SetUp() override
	{
		// Each test gets its own folder named after it, cleared first so files left by an earlier
		// run cannot be found.
		this->folder = fs::path(KELM_TEST_OUTPUT) / "texture_search" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
		fs::remove_all(this->folder);
		fs::create_directories(this->folder);
	}
	void TearDown() override { fs::remove_all(this->folder); }

	qstr touch(const std::string& name)
	{
		// The file only has to exist; its one byte is not a loadable image.
		std::ofstream((this->folder / name).string()) << "x";
		return this->path(name);
	}
	qstr path(const std::string& name) const { return (this->folder / name).string(); }
};

TEST_F(TextureSearch, FilesAreTriedInTheDocumentedOrder)
{
	RenderScope scope;
	struct Case
	{
		std::vector<std::string> present;
		std::string request;
		std::string found;
	};
	// Cases show the order: a bare name tries .png before .jpg; a name with an extension is tried
	// as it is before extensions are added, and an added extension comes before a replaced one;
	// nothing found gives an empty string.
	const Case cases[] = {
		{{"a.jpg"}, "a", "a.jpg"},
		{{"a.png", "a.jpg"}, "a", "a.png"},
		{{}, "a", ""},
		{{"x.jpt"}, "x.png", "x.jpt"},
		{{"x.png.jpg", "x.jpt"}, "x.png", "x.png.jpg"},
		{{"x.png", "x.png.jpt"}, "x.png", "x.png"},
	};
	int round = 0;
	for (const Case& c : cases)
	{
		// Each case starts from an empty folder so files of an earlier case cannot match.
		fs::remove_all(this->folder);
		fs::create_directories(this->folder);
		for (const std::string& name : c.present)
		{
			this->touch(name);
		}
		qstr expected = (c.found == "" ? qstr("") : this->path(c.found));
		EXPECT_EQ(scope.system->findTextureFile(this->path(c.request)), expected) << "case " << round;
		++round;
	}
}

TEST_F(TextureSearch, ResourcesAreFoundRelativeToTheDataFolder)
{
	RenderScope scope;
	this->touch("b.png");
	qstr previous = quarn::Resource::getCwd();
	quarn::Resource::setCwd(this->folder.string());
	// The resource search answers with the name relative to the data folder, not a full path.
	EXPECT_EQ(scope.system->findTextureResource("b"), "b.png");
	EXPECT_EQ(scope.system->findTextureResource("c"), "");
	// The earlier data folder is put back so later tests do not search this one.
	quarn::Resource::setCwd(previous);
}

TEST_F(TextureSearch, CreateTextureLoadsAsTheModeSays)
{
	RenderScope scope;
	RenderLogListener log;
	EXPECT_EQ(scope.system->createTexture(false, this->path("missing"), tovan::Texture::IMMEDIATE), nullptr);
	// A name with no file behind it gives null before any texture is registered.
	EXPECT_EQ(log.count("Registering"), 0);

	this->touch("broken.png");
	EXPECT_EQ(scope.system->createTexture(false, this->path("broken"), tovan::Texture::IMMEDIATE), nullptr);
	// The file is found but fails to load, so the failure is logged with its full name and nothing
	// is kept.
	EXPECT_EQ(log.count("Failed to load texture: '" + this->path("broken.png") + "' (immutable)"), 1);
	EXPECT_EQ(scope.system->getTextures().size(), 0u);

	tovan::Texture* onDemand = scope.system->createTexture(false, this->path("broken"), tovan::Texture::ON_DEMAND);
	ASSERT_NE(onDemand, nullptr);
	// On demand the texture is returned unloaded with the file it found, so the broken file is not
	// read yet; no texture shown here takes it, so the test deletes it.
	EXPECT_FALSE(onDemand->isLoaded());
	EXPECT_EQ(onDemand->getType(), tovan::Texture::IMMUTABLE);
	EXPECT_EQ(onDemand->getFilename(), this->path("broken.png"));
	delete onDemand;
}
