// Rectangle and vertex-list draws of plain images: positions, texture coordinates, colours
// and modes as the render system receives them.

#include <fstream>

#include "image_test_support.h"

using tovan::Color;
using tovan::TexturedVertex;
using vekta::Rectangle;

class ImageDraw : public ImageTest
{
};

// Each case draws one image into its target and checks the four recorded corners. Texture
// coordinates are source texels divided by the texture size. For "plain", u runs 20/200 = 0.1 to
// 120/200 = 0.6 and v runs 10/100 = 0.1 to 60/100 = 0.6.
TEST_F(ImageDraw, QuadPositionsAndTextureCoordinates)
{
	struct Case
	{
		const char* name;
		Rectangle src;
		// The clip is in source pixels relative to the source's origin and scales with the target.
		// For "clipped", the target is twice the source, so x runs 25·2 = 50 to 75·2 = 150. u runs
		// (20+25)/200 = 0.225 to (20+75)/200 = 0.475.
		Rectangle clip;
		// With rotated set, the upright image is stored turned. In "rotated", the top-left corner
		// samples texel (20+40, 10), giving u = 0.3 and v = 0.1.
		bool rotated;
		bool invertX;
		bool invertY;
		Rectangle target;
		// Vertices 0 to 3: x, y, u, v.
		float expected[4][4];
	};
	// All in a 200 x 100 texture.
	const Case cases[] = {
		{"plain", Rectangle(20, 10, 100, 50), Rectangle(), false, false, false, Rectangle(5, 6, 200, 100),
			{{5, 6, 0.1f, 0.1f}, {205, 6, 0.6f, 0.1f}, {5, 106, 0.1f, 0.6f}, {205, 106, 0.6f, 0.6f}}},
		{"clipped", Rectangle(20, 10, 100, 50), Rectangle(25, 10, 50, 20), false, false, false, Rectangle(0, 0, 200, 100),
			{{50, 20, 0.225f, 0.2f}, {150, 20, 0.475f, 0.2f}, {50, 60, 0.225f, 0.4f}, {150, 60, 0.475f, 0.4f}}},
		{"zero clip height is no clip", Rectangle(20, 10, 100, 50), Rectangle(10, 0, 20, 0), false, false, false,
			Rectangle(0, 0, 100, 50), {{0, 0, 0.1f, 0.1f}, {100, 0, 0.6f, 0.1f}, {0, 50, 0.1f, 0.6f}, {100, 50, 0.6f, 0.6f}}},
		// Upright 60 x 40, stored turned: 40 texels across, 60 down; the top-left corner
		// shows the texel at (x + h, y).
		{"rotated", Rectangle(20, 10, 60, 40), Rectangle(), true, false, false, Rectangle(0, 0, 60, 40),
			{{0, 0, 0.3f, 0.1f}, {60, 0, 0.3f, 0.7f}, {0, 40, 0.1f, 0.1f}, {60, 40, 0.1f, 0.7f}}},
		// Upright columns 10 to 30 at full height: all 40 texels across, 20 of the 60 down.
		{"rotated and clipped", Rectangle(20, 10, 60, 40), Rectangle(10, 0, 20, 40), true, false, false, Rectangle(0, 0, 60, 40),
			{{10, 0, 0.3f, 0.2f}, {30, 0, 0.3f, 0.4f}, {10, 40, 0.1f, 0.2f}, {30, 40, 0.1f, 0.4f}}},
		// Upright rows 0 to 10 of a rotated image lie at the right edge of its texels.
		{"rotated and clipped at the top", Rectangle(20, 10, 60, 40), Rectangle(0, 0, 60, 10), true, false, false,
			Rectangle(0, 0, 60, 40), {{0, 0, 0.3f, 0.1f}, {60, 0, 0.3f, 0.7f}, {0, 10, 0.25f, 0.1f}, {60, 10, 0.25f, 0.7f}}},
		{"mirrored both ways is turned by 180 degrees", Rectangle(20, 10, 100, 50), Rectangle(), false, true, true,
			Rectangle(0, 0, 100, 50), {{0, 0, 0.6f, 0.6f}, {100, 0, 0.1f, 0.6f}, {0, 50, 0.6f, 0.1f}, {100, 50, 0.1f, 0.1f}}},
		{"mirrored left to right", Rectangle(20, 10, 100, 50), Rectangle(), false, true, false, Rectangle(0, 0, 100, 50),
			{{0, 0, 0.6f, 0.1f}, {100, 0, 0.1f, 0.1f}, {0, 50, 0.6f, 0.6f}, {100, 50, 0.1f, 0.6f}}},
	};
	// One texture serves every case, so all expected u values are over 200 and all v values over
	// 100.
	tovanui::Texture* texture = this->memoryTexture(200, 100);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// A fresh image per case keeps one case's clip, rotation or mirroring from carrying into
		// the next.
		tovanui::Image image(texture, "image", c.src);
		image.setClipRect(c.clip);
		image.setRotated(c.rotated);
		image.setInvertX(c.invertX);
		image.setInvertY(c.invertY);
		image.draw(c.target, Color(255, 255, 255, 255));
		// Each case expects exactly one draw, which needs takeDraws to leave none behind for the
		// next case.
		std::vector<RecordedDraw> draws = this->takeDraws();
		ASSERT_EQ(draws.size(), 1u);
		// The expected corners are in strip order: top-left, top-right, bottom-left, bottom-right.
		EXPECT_EQ(draws[0].operation, tovan::TRIANGLE_STRIP);
		EXPECT_FALSE(draws[0].colored);
		EXPECT_EQ(draws[0].texture, texture->getRenderTexture());
		ASSERT_EQ(draws[0].vertices.size(), 4u);
		for (int i = 0; i < 4; ++i)
		{
			EXPECT_TRUE(vertexIs(draws[0].vertices[i], c.expected[i][0], c.expected[i][1], c.expected[i][2], c.expected[i][3]))
				<< "vertex " << i;
		}
	}
}

// The call log shows the order of one draw: bind, set the image's blend and colour modes, render,
// then set both modes back to their defaults.
TEST_F(ImageDraw, ModesAreSetForTheDrawAndPutBackAfterIt)
{
	tovanui::Texture* texture = this->memoryTexture(64, 64);
	tovanui::Image image(texture, "image", Rectangle(0, 0, 64, 64));
	image.setProperty("blend_mode", "add");
	image.setProperty("color_mode", "lerp");
	image.setProperty("color_mode_factor", "0.25");
	// Clearing the log here keeps only the draw's own calls in the comparison.
	this->system->forget();
	image.draw(Rectangle(0, 0, 10, 10), Color(255, 255, 255, 255));
	EXPECT_EQ(this->system->calls,
		(std::vector<std::string>{"bind", "blend 2", "color 2 0.25", "render 2 4", "blend 0", "color 0 1.00"}));
	ASSERT_EQ(this->system->draws.size(), 1u);
	EXPECT_EQ(this->system->draws[0].blendMode, tovan::BlendMode::ADD);
	EXPECT_EQ(this->system->draws[0].colorMode, tovan::ColorMode::LERP);
}

// Both the quad draw and the vertex-list draw throw from render. The log still shows the defaults
// set back after each, so a failed draw leaves the modes as they were.
TEST_F(ImageDraw, ModesAreRestoredWhenTheDrawFails)
{
	tovanui::Texture* texture = this->memoryTexture(64, 64);
	tovanui::Image image(texture, "image", Rectangle(0, 0, 64, 64));
	image.setProperty("blend_mode", "subtract");
	this->system->throwOnRender = true;
	this->system->forget();
	EXPECT_THROW(image.draw(Rectangle(0, 0, 10, 10), Color(255, 255, 255, 255)), std::runtime_error);
	// Three default vertices make a non-empty list, so this draw reaches render; an empty list
	// would draw nothing.
	std::vector<TexturedVertex> list(3);
	EXPECT_THROW(image.draw(qarray<TexturedVertex>(list), Color(255, 255, 255, 255)), std::runtime_error);
	// Only the blend mode was set, so the colour mode reads "0 1.00" before and after each render.
	EXPECT_EQ(this->system->calls, (std::vector<std::string>{"bind", "blend 3", "color 0 1.00", "render 2 4", "blend 0",
		"color 0 1.00", "bind", "blend 3", "color 0 1.00", "render 1 3", "blend 0", "color 0 1.00"}));
}

TEST_F(ImageDraw, ColoursTintAndOpaqueWhiteDrawsWithoutColour)
{
	struct Case
	{
		Color imageColor;
		Color drawColor;
		bool drawn;
		bool colored;
		Color expected;
	};
	// The drawn colour is the image colour times the draw colour. Opaque white on both sides draws
	// with no colour at all. White times (255, 0, 0, 128) gives (255, 0, 0, 128). An alpha of 0 on
	// either side skips the draw entirely.
	const Case cases[] = {
		{Color(255, 255, 255, 255), Color(255, 255, 255, 255), true, false, Color()},
		{Color(255, 255, 255, 255), Color(255, 0, 0, 128), true, true, Color(255, 0, 0, 128)},
		{Color(255, 0, 255, 255), Color(255, 255, 255, 255), true, true, Color(255, 0, 255, 255)},
		{Color(255, 255, 255, 0), Color(255, 255, 255, 255), false, false, Color()},
		{Color(255, 255, 255, 255), Color(255, 255, 255, 0), false, false, Color()},
	};
	tovanui::Texture* texture = this->memoryTexture(8, 8);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.imageColor.hex() + " x " + c.drawColor.hex());
		tovanui::Image image(texture, "image", Rectangle(0, 0, 8, 8));
		image.setColor(c.imageColor);
		image.draw(Rectangle(0, 0, 8, 8), c.drawColor);
		std::vector<RecordedDraw> draws = this->takeDraws();
		// Transparent cases must record no draw, not a draw with zero alpha.
		ASSERT_EQ(draws.size(), c.drawn ? 1u : 0u);
		if (c.drawn)
		{
			EXPECT_EQ(draws[0].colored, c.colored);
			if (c.colored)
			{
				EXPECT_EQ(draws[0].color, c.expected);
			}
		}
	}
}

// An on-demand texture stays unloaded through a fully transparent draw, which makes no
// render-system call at all. The first opaque draw loads it.
TEST_F(ImageDraw, ATransparentDrawDoesNotLoadTheTexture)
{
	ASSERT_TRUE(writePng(this->path("lazy.png"), 8, 8));
	// The texture is named without the extension; "lazy" finds the "lazy.png" written above.
	tovanui::Texture* texture = this->fileTexture("lazy", tovan::Texture::ON_DEMAND);
	tovanui::Image image(texture, "image", Rectangle(0, 0, 8, 8));
	image.draw(Rectangle(0, 0, 8, 8), Color(255, 255, 255, 0));
	EXPECT_FALSE(texture->getRenderTexture()->isLoaded());
	EXPECT_TRUE(this->system->calls.empty());
	image.draw(Rectangle(0, 0, 8, 8), Color(255, 255, 255, 255));
	EXPECT_TRUE(texture->getRenderTexture()->isLoaded());
	EXPECT_EQ(this->system->draws.size(), 1u);
}

TEST_F(ImageDraw, ImagesWithoutTextureAndTexturesThatCannotLoadDrawNothing)
{
	{
		// The inner braces close the stream, so the text is on disk before the texture tries to
		// read it as PNG.
		std::ofstream broken(this->path("broken.png"), std::ios::binary);
		broken << "not an image";
	}
	tovanui::Texture* texture = this->fileTexture("broken", tovan::Texture::ON_DEMAND);
	tovanui::Image broken(texture, "broken", Rectangle(0, 0, 8, 8));
	tovanui::NullImage null;
	tovanui::Image bare(nullptr, "bare", Rectangle(0, 0, 8, 8));
	std::vector<TexturedVertex> list(3);
	// Drawing over three frames checks that a texture that failed to load is not tried again. The
	// log must stay empty every frame, not only the first.
	for (int frame = 0; frame < 3; ++frame)
	{
		// Each of the three images is drawn both as a quad and as a vertex list: one whose file is
		// not an image, a NullImage, and one with no texture.
		for (tovanui::Image* image : {(tovanui::Image*)&broken, (tovanui::Image*)&null, &bare})
		{
			image->draw(Rectangle(0, 0, 8, 8), Color());
			image->draw(qarray<TexturedVertex>(list), Color());
		}
	}
	EXPECT_TRUE(this->system->calls.empty()) << "not even bound, so nothing tries to load it again";
	EXPECT_EQ(null.getName(), "null");
}

// The bottom-right vertex follows each change. With source (20, 10, 100, 50) in 200 x 100, u and v
// start at 0.6.
TEST_F(ImageDraw, CoordinatesFollowTheSourceAndClipAndTheTextureSize)
{
	ASSERT_TRUE(writePng(this->path("art.png"), 200, 100));
	ASSERT_TRUE(writePng(this->path("art_hd.png"), 400, 200));
	tovanui::Texture* texture = this->fileTexture("art", tovan::Texture::IMMEDIATE);
	tovanui::Image image(texture, "image", Rectangle(20, 10, 100, 50));
	image.draw(Rectangle(0, 0, 1, 1), Color());
	EXPECT_TRUE(vertexIs(this->takeDraws()[0].vertices[3], 1, 1, 0.6f, 0.6f));

	// Moving the source to x = 40 gives u = (40+100)/200 = 0.7.
	image.setProperty("x", "40");
	image.draw(Rectangle(0, 0, 1, 1), Color());
	EXPECT_TRUE(vertexIs(this->takeDraws()[0].vertices[3], 1, 1, 0.7f, 0.6f));

	// Setting only the clip's size leaves its origin at 0. Half the source width and height
	// reaches target (0.5, 0.5), with u = (40+50)/200 = 0.45 and v = (10+25)/100 = 0.35.
	image.setProperty("clip_w", "50");
	image.setProperty("clip_h", "25");
	image.draw(Rectangle(0, 0, 1, 1), Color());
	EXPECT_TRUE(vertexIs(this->takeDraws()[0].vertices[3], 0.5f, 0.5f, 0.45f, 0.35f));

	// Another localized file of another size: the same source region in the new texture.
	ASSERT_TRUE(texture->setFilename("art_hd"));
	// The region stays in the same texel units but is divided by the new 400 x 200 size: 90/400 =
	// 0.225 and 35/200 = 0.175.
	image.draw(Rectangle(0, 0, 1, 1), Color());
	EXPECT_TRUE(vertexIs(this->takeDraws()[0].vertices[3], 0.5f, 0.5f, 0.225f, 0.175f));

	// A change of orientation is seen at the next draw.
	image.setProperty("clip_rect", "0,0,0,0");
	image.setProperty("rotated", "1");
	image.draw(Rectangle(0, 0, 1, 1), Color());
	// The rotated top-left corner samples texel (40+50, 10), which is 90/400 = 0.225 and 10/200 =
	// 0.05.
	EXPECT_TRUE(vertexIs(this->takeDraws()[0].vertices[0], 0, 0, 0.225f, 0.05f));
}

// A vertex list keeps its positions, while its u and v, taken over 0 to 1, are mapped into the
// source region. In "plain", the third vertex's u = 0.5 becomes (20 + 0.5·100)/200 = 0.35.
TEST_F(ImageDraw, VertexListsMapTheirCoordinatesIntoTheRegion)
{
	tovanui::Texture* texture = this->memoryTexture(200, 100);
	std::vector<TexturedVertex> triangle(3);
	const float points[3][4] = {{0, 0, 0.0f, 0.0f}, {30, 0, 1.0f, 0.0f}, {0, 20, 0.5f, 1.0f}};
	for (int i = 0; i < 3; ++i)
	{
		triangle[i].x = points[i][0];
		triangle[i].y = points[i][1];
		triangle[i].u = points[i][2];
		triangle[i].v = points[i][3];
	}
	struct Case
	{
		const char* name;
		Rectangle src;
		bool rotated;
		Rectangle clip;
		float expected[3][2];
	};
	const Case cases[] = {
		{"plain", Rectangle(20, 10, 100, 50), false, Rectangle(), {{0.1f, 0.1f}, {0.6f, 0.1f}, {0.35f, 0.6f}}},
		{"clipped", Rectangle(20, 10, 100, 50), false, Rectangle(50, 0, 50, 50), {{0.35f, 0.1f}, {0.6f, 0.1f}, {0.475f, 0.6f}}},
		// Across the upright image runs down the texture; down it runs leftwards.
		{"rotated", Rectangle(20, 10, 60, 40), true, Rectangle(), {{0.3f, 0.1f}, {0.3f, 0.7f}, {0.1f, 0.4f}}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		tovanui::Image image(texture, "image", c.src);
		image.setRotated(c.rotated);
		image.setClipRect(c.clip);
		// Any colour other than opaque white makes the draw coloured, and it is passed through
		// unchanged.
		image.draw(qarray<TexturedVertex>(triangle), Color(10, 20, 30, 40));
		std::vector<RecordedDraw> draws = this->takeDraws();
		ASSERT_EQ(draws.size(), 1u);
		EXPECT_EQ(draws[0].operation, tovan::TRIANGLE_LIST);
		EXPECT_TRUE(draws[0].colored);
		EXPECT_EQ(draws[0].color, Color(10, 20, 30, 40));
		ASSERT_EQ(draws[0].vertices.size(), 3u);
		for (int i = 0; i < 3; ++i)
		{
			EXPECT_TRUE(vertexIs(draws[0].vertices[i], points[i][0], points[i][1], c.expected[i][0], c.expected[i][1])) << i;
		}
	}
	// An empty list draws nothing and raises nothing.
	tovanui::Image image(texture, "image", Rectangle(0, 0, 10, 10));
	// Default-constructed qarray: no vertices, no bind and no exception.
	EXPECT_NO_THROW(image.draw(qarray<TexturedVertex>(), Color()));
	EXPECT_TRUE(this->system->calls.empty());
}
