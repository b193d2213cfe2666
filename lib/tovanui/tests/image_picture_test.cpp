// One image of each kind drawn through the real render system into a window, read back
// with a screenshot and compared with the pixels expected. The picture is kept as PNG.

#include <filesystem>

#include "image_test_support.h"
#include "picture_test_support.h"

using tovan::Color;
using vekta::Rectangle;
using vekta::Vector2;

namespace
{
	const Color red(255, 0, 0);
	const Color green(0, 255, 0);
	const Color blue(0, 0, 255);
	const Color white(255, 255, 255);
	const Color black(0, 0, 0);
}

class ImagePicture : public PictureTest
{
protected:
	std::vector<std::unique_ptr<tovanui::Texture>> textures;

	ImagePicture() : PictureTest("image pictures") { }

	void TearDown() override
	{
		this->textures.clear();
		PictureTest::TearDown();
	}

	// A texture of the pixels, drawn without smoothing.
	tovanui::Texture* texture(int width, int height, const std::vector<Color>& pixels)
	{
		std::vector<unsigned char> data;
		for (const Color& c : pixels)
		{
			data.insert(data.end(), {c.r, c.g, c.b, c.a});
		}
		tovan::Texture* texture = tovan::renderSystem->_deviceCreateTexture(false);
		EXPECT_TRUE(texture->create(width, height, data.data(), tovan::Image::RGBA, tovan::Texture::MANAGED));
		texture->filter = tovan::Texture::NEAREST;
		this->textures.emplace_back(new tovanui::Texture("picture", texture, false));
		return this->textures.back().get();
	}
};

TEST_F(ImagePicture, OneImageOfEachKind)
{
	// Quadrants of 2 x 2 texels: red, green above blue, white.
	std::vector<Color> quadrantPixels(16);
	for (int y = 0; y < 4; ++y)
	{
		for (int x = 0; x < 4; ++x)
		{
			quadrantPixels[y * 4 + x] = (y < 2 ? (x < 2 ? red : green) : (x < 2 ? blue : white));
		}
	}
	tovanui::Texture* quadrants = this->texture(4, 4, quadrantPixels);
	quadrants->setAddressMode(tovan::Texture::WRAP);
	// 6 x 6: red corners, green edges, a blue centre, each 2 texels wide.
	std::vector<Color> skinPixels(36);
	for (int y = 0; y < 6; ++y)
	{
		for (int x = 0; x < 6; ++x)
		{
			int edges = (x / 2 != 1 ? 1 : 0) + (y / 2 != 1 ? 1 : 0);
			skinPixels[y * 6 + x] = (edges == 2 ? red : (edges == 1 ? green : blue));
		}
	}
	tovanui::Texture* skinTexture = this->texture(6, 6, skinPixels);

	tovan::RenderSystem* rs = tovan::renderSystem;
	rs->setViewport(Rectangle(0, 0, Width, Height));
	rs->setOrthoProjection(Rectangle(0, 0, Width, Height));
	rs->clear(true, false);

	tovanui::Image plain(quadrants, "plain", Rectangle(0, 0, 4, 4));
	plain.draw(Rectangle(4, 4, 32, 32), white);

	tovanui::Image rotated(quadrants, "rotated", Rectangle(0, 0, 4, 4));
	rotated.setRotated(true);
	rotated.draw(Rectangle(40, 4, 32, 32), white);

	// Tiles of 12 pixels scrolled by 6: clipped tiles around a batched interior.
	tovanui::TileImage tiles(quadrants, "tiles", Rectangle(0, 0, 4, 4), Vector2(-12, -12));
	tiles.setScroll(Vector2(6, 6));
	tiles.draw(Rectangle(76, 4, 48, 48), white);

	tovanui::SkinImage skin(skinTexture, "skin", Rectangle(0, 0, 6, 6));
	skin.setSkinRect(Rectangle(2, 2, 2, 2));
	skin.draw(Rectangle(4, 44, 48, 40), white);

	tovanui::Image redPart(quadrants, "red", Rectangle(0, 0, 2, 2));
	tovanui::Image whitePart(quadrants, "white", Rectangle(2, 2, 2, 2));
	tovanui::CompositeImage composite("composite", Vector2(2, 1));
	composite.addReference(&redPart, Rectangle(0, 0, 1, 1));
	composite.addReference(&whitePart, Rectangle(1, 0, 1, 1));
	composite.draw(Rectangle(60, 60, 40, 20), white);

	// Half the blue of the plain image tinted into a corner of its own.
	tovanui::Image tinted(quadrants, "tinted", Rectangle(0, 2, 2, 2));
	tinted.setColor(Color(255, 255, 255, 128));
	tinted.draw(Rectangle(104, 60, 16, 16), white);

	std::unique_ptr<tovan::Image> shot(rs->takeScreenshot(tovan::Image::RGBA));
	ASSERT_NE(shot, nullptr);
	ASSERT_EQ(shot->width, Width);
	ASSERT_EQ(shot->height, Height);
	std::filesystem::path folder = std::filesystem::path(KELM_TEST_OUTPUT) / "tovanui";
	std::filesystem::create_directories(folder);
	const tovan::Image& p = *shot;
	EXPECT_TRUE(writePng((folder / "images.png").string(), Width, Height, [&p](int x, int y) { return opaquePixel(p, x, y); }));

	// Plain: the quadrants as they lie.
	EXPECT_TRUE(pixelIs(p, 12, 12, red));
	EXPECT_TRUE(pixelIs(p, 28, 12, green));
	EXPECT_TRUE(pixelIs(p, 12, 28, blue));
	EXPECT_TRUE(pixelIs(p, 28, 28, white));
	// Rotated: the top-left corner shows the region's top-right.
	EXPECT_TRUE(pixelIs(p, 48, 12, green));
	EXPECT_TRUE(pixelIs(p, 64, 12, white));
	EXPECT_TRUE(pixelIs(p, 48, 28, red));
	EXPECT_TRUE(pixelIs(p, 64, 28, blue));
	// Tiles: the clipped first tile shows its bottom-right quarter; whole tiles follow,
	// the interior ones drawn as one wrapping quad.
	EXPECT_TRUE(pixelIs(p, 78, 6, white));
	EXPECT_TRUE(pixelIs(p, 84, 12, red));
	EXPECT_TRUE(pixelIs(p, 90, 12, green));
	EXPECT_TRUE(pixelIs(p, 96, 24, red));
	EXPECT_TRUE(pixelIs(p, 102, 30, white));
	EXPECT_TRUE(pixelIs(p, 108, 36, red));
	EXPECT_TRUE(pixelIs(p, 122, 50, red));
	EXPECT_TRUE(pixelIs(p, 126, 6, black));
	// Skin: borders of 2 pixels, the centre stretched.
	EXPECT_TRUE(pixelIs(p, 5, 45, red));
	EXPECT_TRUE(pixelIs(p, 28, 45, green));
	EXPECT_TRUE(pixelIs(p, 5, 64, green));
	EXPECT_TRUE(pixelIs(p, 28, 64, blue));
	EXPECT_TRUE(pixelIs(p, 50, 82, red));
	EXPECT_TRUE(pixelIs(p, 50, 64, green));
	// Composite: its two parts side by side.
	EXPECT_TRUE(pixelIs(p, 70, 70, red));
	EXPECT_TRUE(pixelIs(p, 90, 70, white));
	// Tinted: half-transparent blue over black.
	EXPECT_TRUE(pixelIs(p, 112, 68, Color(0, 0, 128)) || pixelIs(p, 112, 68, Color(0, 0, 127)));
}
