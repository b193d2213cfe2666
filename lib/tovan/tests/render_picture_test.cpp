// Frames drawn through the render system into a real window, read back with a screenshot
// and compared with the pixels expected. The pictures are kept among the test output.

#include "render_dx9_fixture.h"

using tovan::BlendMode;
using tovan::Color;
using tovan::ColorMode;
using tovan::Image;
using tovan::Texture;
using vekta::Rectangle;

class RenderPicture : public Dx9RenderTest
{
protected:
	// A 2 x 2 texture: yellow, cyan on top; magenta, white below.
	Texture* quadrants()
	{
		const unsigned char pixels[] = {255, 255, 0, 255, 0, 255, 255, 255, 255, 0, 255, 255, 255, 255, 255, 255};
		Texture* texture = this->system->_deviceCreateTexture(false);
		EXPECT_TRUE(texture->create(2, 2, (unsigned char*)pixels, Image::RGBA, Texture::MANAGED));
		texture->filter = Texture::NEAREST;
		return texture;
	}
};

TEST_F(RenderPicture, TexturedColouredBlendedAndClippedQuads)
{
	this->beginFrame();
	tovan::RenderSystem& rs = *this->system;
	Texture* texture = this->quadrants();

	rs.drawFilledRect(Rectangle(8, 8, 32, 32), Color(255, 0, 0));
	rs.bindTexture(texture);
	rs.drawTexturedRect(Rectangle(48, 8, 32, 32), Rectangle(0, 0, 1, 1));
	// Vertex colour times texel.
	tovan::TexturedVertex quad[4];
	const float corners[4][4] = {{88, 8, 0, 0}, {120, 8, 1, 0}, {88, 40, 0, 1}, {120, 40, 1, 1}};
	for (int i = 0; i < 4; ++i)
	{
		quad[i].x = corners[i][0];
		quad[i].y = corners[i][1];
		quad[i].u = corners[i][2];
		quad[i].v = corners[i][3];
	}
	rs.render(tovan::TRIANGLE_STRIP, quad, 4, Color(128, 128, 128));
	// Half-transparent green over the red square and the black around it.
	rs.drawFilledRect(Rectangle(24, 24, 32, 32), Color(0, 255, 0, 128));
	// Additive blue over red.
	rs.drawFilledRect(Rectangle(8, 64, 32, 16), Color(255, 0, 0));
	rs.setTextureBlendMode(BlendMode::ADD);
	rs.drawFilledRect(Rectangle(8, 64, 16, 16), Color(0, 0, 255));
	// Red taken away from white.
	rs.setTextureBlendMode(BlendMode::DEFAULT);
	rs.drawFilledRect(Rectangle(48, 64, 16, 16), Color(255, 255, 255));
	rs.setTextureBlendMode(BlendMode::SUBTRACT);
	rs.drawFilledRect(Rectangle(48, 64, 16, 16), Color(255, 0, 0));
	// Overwrite ignores what is there and the source's transparency.
	rs.setTextureBlendMode(BlendMode::OVERWRITE);
	rs.drawFilledRect(Rectangle(72, 64, 8, 8), Color(0, 0, 255, 0));
	rs.setTextureBlendMode(BlendMode::DEFAULT);
	// Past the right and bottom edges.
	rs.drawFilledRect(Rectangle(112, 80, 32, 32), Color(255, 128, 0));
	rs.clear(false, Rectangle(-8, 88, 24, 24), Color(0, 128, 255));
	// Lerp halfway between the texel and the vertex colour (white).
	rs.bindTexture(texture);
	rs.setTextureColorMode(ColorMode::LERP, 0.5f);
	rs.render(tovan::TRIANGLE_STRIP, quad, 4, Color(255, 255, 255));
	rs.setTextureColorMode(ColorMode::DEFAULT, 1.0f);
	rs.drawRect(Rectangle(90.0f, 50.0f, 20.0f, 10.0f), Color(255, 255, 255));

	std::unique_ptr<Image> shot = this->snapshot("render_frame");
	ASSERT_NE(shot, nullptr);
	const Image& p = *shot;
	EXPECT_TRUE(pixelNear(p, 12, 12, Color(255, 0, 0)));
	EXPECT_TRUE(pixelNear(p, 4, 4, Color(0, 0, 0)));
	EXPECT_TRUE(pixelNear(p, 56, 16, Color(255, 255, 0)));
	EXPECT_TRUE(pixelNear(p, 72, 16, Color(0, 255, 255)));
	EXPECT_TRUE(pixelNear(p, 56, 32, Color(255, 0, 255)));
	EXPECT_TRUE(pixelNear(p, 72, 32, Color(255, 255, 255)));
	// Texels sampled exactly: the quadrant edge falls between pixels 63 and 64.
	EXPECT_TRUE(pixelNear(p, 63, 16, Color(255, 255, 0)));
	EXPECT_TRUE(pixelNear(p, 64, 16, Color(0, 255, 255)));
	// (255 + 128) / 2 per channel after the lerp towards white.
	EXPECT_TRUE(pixelNear(p, 96, 16, Color(255, 255, 128)));
	EXPECT_TRUE(pixelNear(p, 32, 32, Color(127, 128, 0)));
	EXPECT_TRUE(pixelNear(p, 50, 50, Color(0, 128, 0)));
	EXPECT_TRUE(pixelNear(p, 16, 72, Color(255, 0, 255)));
	EXPECT_TRUE(pixelNear(p, 32, 72, Color(255, 0, 0)));
	EXPECT_TRUE(pixelNear(p, 56, 72, Color(0, 255, 255)));
	EXPECT_TRUE(pixelNear(p, 76, 68, Color(0, 0, 255)));
	EXPECT_TRUE(pixelNear(p, 127, 95, Color(255, 128, 0)));
	EXPECT_TRUE(pixelNear(p, 111, 90, Color(0, 0, 0)));
	EXPECT_TRUE(pixelNear(p, 0, 95, Color(0, 128, 255)));
	EXPECT_TRUE(pixelNear(p, 16, 90, Color(0, 0, 0)));
	// The outline's top edge, and its inside left alone.
	EXPECT_TRUE(pixelNear(p, 100, 50, Color(255, 255, 255), 40));
	EXPECT_TRUE(pixelNear(p, 100, 55, Color(0, 0, 0)));
}

TEST_F(RenderPicture, RenderToTexture)
{
	tovan::RenderSystem& rs = *this->system;
	Texture* target = rs._deviceCreateTexture(false);
	ASSERT_TRUE(target->create(32, 32, Color(0, 0, 0, 0), Image::RGBA, Texture::RENDER_TARGET));
	target->filter = Texture::NEAREST;

	rs.setRenderTarget(target);
	EXPECT_EQ(rs.getRenderTarget(), target);
	rs.setViewport(Rectangle(0, 0, 32, 32));
	rs.setOrthoProjection(Rectangle(0, 0, 32, 32));
	rs.clear(true, false);
	rs.drawFilledRect(Rectangle(0, 0, 16, 32), Color(0, 0, 255));
	rs.drawFilledRect(Rectangle(16, 16, 16, 16), Color(255, 255, 0, 255));
	rs.setRenderTarget(nullptr);
	EXPECT_EQ(rs.getRenderTarget(), nullptr);

	this->beginFrame();
	rs.drawFilledRect(Rectangle(0, 0, (float)Width, (float)Height), Color(40, 40, 40));
	rs.bindTexture(target);
	rs.drawTexturedRect(Rectangle(32, 32, 64, 64), Rectangle(0, 0, 1, 1));
	std::unique_ptr<Image> shot = this->snapshot("render_to_texture");
	ASSERT_NE(shot, nullptr);
	EXPECT_TRUE(pixelNear(*shot, 40, 40, Color(0, 0, 255)));
	EXPECT_TRUE(pixelNear(*shot, 40, 90, Color(0, 0, 255)));
	// The part left transparent shows the grey behind.
	EXPECT_TRUE(pixelNear(*shot, 80, 40, Color(40, 40, 40)));
	EXPECT_TRUE(pixelNear(*shot, 80, 80, Color(255, 255, 0)));
	EXPECT_TRUE(pixelNear(*shot, 10, 10, Color(40, 40, 40)));

	// Deleting the texture drawn into returns drawing to the window.
	rs.setRenderTarget(target);
	delete target;
	EXPECT_EQ(rs.getRenderTarget(), nullptr);
}
