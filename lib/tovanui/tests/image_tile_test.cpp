// Tiled images: tile sizes, scroll phases, clipping at the edges, the batched interior of
// wrapping textures, and degenerate tile sizes.

#include <limits>

#include "image_test_support.h"

using tovan::Color;
using vekta::Rectangle;
using vekta::Vector2;

class ImageTile : public ImageTest
{
protected:
	// A texture of 64 x 64 that clamps, so nothing is batched.
	tovanui::Texture* clampTexture()
	{
		tovanui::Texture* texture = this->memoryTexture(64, 64);
		texture->setAddressMode(tovan::Texture::CLAMP);
		return texture;
	}

	// The screen rectangle and texture rectangle (u0, v0, u1, v1) of a quad.
	static std::vector<float> quad(const RecordedDraw& draw)
	{
		const std::vector<tovan::TexturedVertex>& v = draw.vertices;
		return {v[0].x, v[0].y, v[3].x - v[0].x, v[3].y - v[0].y, v[0].u, v[0].v, v[3].u, v[3].v};
	}

	static void expectQuads(const std::vector<RecordedDraw>& draws, const std::vector<std::vector<float>>& expected)
	{
		ASSERT_EQ(draws.size(), expected.size());
		for (size_t i = 0; i < draws.size(); ++i)
		{
			std::vector<float> actual = quad(draws[i]);
			for (size_t k = 0; k < actual.size(); ++k)
			{
				EXPECT_NEAR(actual[k], expected[i][k], 1e-4f) << "quad " << i << ", value " << k;
			}
		}
	}
};

TEST_F(ImageTile, TilesCoverTheRectangleClippedAtItsEdges)
{
	struct Case
	{
		const char* name;
		Vector2 tile;
		Vector2 scroll;
		Rectangle target;
		// Per quad: x, y, w, h, u0, v0, u1, v1 (source = the texture's left half).
		std::vector<std::vector<float>> quads;
	};
	const Case cases[] = {
		// tw = 100: the column left of the rectangle is clipped to nothing, three fill it.
		{"three across", Vector2(3, 1), Vector2(0, 0), Rectangle(0, 0, 300, 50),
			{{0, 0, 100, 50, 0, 0, 0.5f, 1}, {100, 0, 100, 50, 0, 0, 0.5f, 1}, {200, 0, 100, 50, 0, 0, 0.5f, 1}}},
		// 64 pixels wide whatever the width; the last one cut to 8 pixels.
		{"fixed size", Vector2(-64, 1), Vector2(0, 0), Rectangle(10, 0, 200, 50),
			{{10, 0, 64, 50, 0, 0, 0.5f, 1}, {74, 0, 64, 50, 0, 0, 0.5f, 1}, {138, 0, 64, 50, 0, 0, 0.5f, 1},
				{202, 0, 8, 50, 0, 0, 0.0625f, 1}}},
		// A tile twice as wide as the rectangle, scrolled by 50: its last quarter, then its
		// first quarter, at the scale of a whole tile.
		{"wider than the rectangle", Vector2(0.5f, 1), Vector2(50, 0), Rectangle(0, 0, 100, 50),
			{{0, 0, 50, 50, 0.375f, 0, 0.5f, 1}, {50, 0, 50, 50, 0, 0, 0.125f, 1}}},
		// Two rows of 25 scrolled down by 10.
		{"rows", Vector2(1, 2), Vector2(0, 10), Rectangle(0, 0, 32, 50),
			{{0, 0, 32, 10, 0, 0.6f, 0.5f, 1}, {0, 10, 32, 25, 0, 0, 0.5f, 1}, {0, 35, 32, 15, 0, 0, 0.5f, 0.6f}}},
	};
	tovanui::Texture* texture = this->clampTexture();
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		tovanui::TileImage image(texture, "tile", Rectangle(0, 0, 32, 64), c.tile);
		image.setScroll(c.scroll);
		image.draw(c.target, Color());
		expectQuads(this->takeDraws(), c.quads);
	}
}

TEST_F(ImageTile, NegativeScrollHasTheSamePhaseAsItsPositiveCounterpart)
{
	tovanui::Texture* texture = this->clampTexture();
	tovanui::TileImage image(texture, "tile", Rectangle(0, 0, 64, 64), Vector2(-100, -100));
	std::vector<std::vector<float>> results[2];
	const Vector2 scrolls[2] = {Vector2(-30, -230), Vector2(70, 70)};
	for (int i = 0; i < 2; ++i)
	{
		image.setScroll(scrolls[i]);
		image.draw(Rectangle(0, 0, 250, 120), Color());
		for (const RecordedDraw& draw : this->takeDraws())
		{
			results[i].push_back(quad(draw));
		}
	}
	ASSERT_EQ(results[0].size(), 6u);
	for (size_t i = 0; i < results[0].size(); ++i)
	{
		for (size_t k = 0; k < results[0][i].size(); ++k)
		{
			EXPECT_NEAR(results[0][i][k], results[1][i][k], 1e-3f) << "quad " << i;
		}
	}
	EXPECT_NEAR(results[0][0][2], 70.0f, 1e-3f);
}

TEST_F(ImageTile, TheInteriorOfAWrappingWholeTextureIsOneQuad)
{
	tovanui::Texture* texture = this->memoryTexture(64, 64);
	texture->setAddressMode(tovan::Texture::WRAP);
	tovanui::TileImage image(texture, "tile", Rectangle(0, 0, 64, 64), Vector2(-64, -64));

	// Phase (10, 20): 5 columns and 4 rows; the 3 x 2 interior is one quad, the other 14
	// tiles are drawn one by one.
	image.setScroll(Vector2(10, 20));
	image.draw(Rectangle(0, 0, 256, 192), Color());
	std::vector<RecordedDraw> draws = this->takeDraws();
	ASSERT_EQ(draws.size(), 15u);
	std::vector<float> block = quad(draws.back());
	const std::vector<float> expected = {10, 20, 192, 128, 0, 0, 3, 2};
	for (size_t k = 0; k < block.size(); ++k)
	{
		EXPECT_NEAR(block[k], expected[k], 1e-4f) << k;
	}
	for (size_t i = 0; i + 1 < draws.size(); ++i)
	{
		std::vector<float> q = quad(draws[i]);
		EXPECT_TRUE(q[0] == 0 || q[0] + q[2] == 256 || q[1] == 0 || q[1] + q[3] == 192) << "tile " << i << " is on the border";
	}

	// Phase 0: the column and row that start on the rectangle's edge are border tiles too.
	image.setScroll(Vector2(0, 0));
	image.draw(Rectangle(0, 0, 256, 192), Color());
	draws = this->takeDraws();
	ASSERT_EQ(draws.size(), 11u);
	block = quad(draws.back());
	const std::vector<float> expectedAtZero = {64, 64, 128, 64, 0, 0, 2, 1};
	for (size_t k = 0; k < block.size(); ++k)
	{
		EXPECT_NEAR(block[k], expectedAtZero[k], 1e-4f) << k;
	}

	// The source is whole again afterwards, and a plain vertex-list draw sees it so.
	EXPECT_EQ(image.getSrcRect(), Rectangle(0, 0, 64, 64));
	std::vector<tovan::TexturedVertex> corner(3);
	corner[1].u = 1.0f;
	corner[2].v = 1.0f;
	image.draw(qarray<tovan::TexturedVertex>(corner), Color());
	draws = this->takeDraws();
	ASSERT_EQ(draws.size(), 1u);
	EXPECT_TRUE(vertexIs(draws[0].vertices[1], 0, 0, 1, 0));
	EXPECT_TRUE(vertexIs(draws[0].vertices[2], 0, 0, 0, 1));
}

TEST_F(ImageTile, DegenerateTileSizesDrawNothing)
{
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float infinity = std::numeric_limits<float>::infinity();
	struct Case
	{
		const char* name;
		Vector2 tile;
		Rectangle target;
	};
	const Case cases[] = {
		{"tile value 0", Vector2(0, 1), Rectangle(0, 0, 100, 100)},
		{"count into no width", Vector2(2, 1), Rectangle(0, 0, 0, 100)},
		{"count into a negative height", Vector2(1, 2), Rectangle(0, 0, 100, -50)},
		{"not a number", Vector2(nan, 1), Rectangle(0, 0, 100, 100)},
		{"endless tile", Vector2(-infinity, 1), Rectangle(0, 0, 100, 100)},
		{"endless rectangle", Vector2(1, 1), Rectangle(0, 0, infinity, 100)},
	};
	tovanui::Texture* texture = this->clampTexture();
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		tovanui::TileImage image(texture, "tile", Rectangle(0, 0, 64, 64), c.tile);
		image.draw(c.target, Color());
		EXPECT_TRUE(this->system->calls.empty());
	}
}

TEST_F(ImageTile, TinyTilesStopAtTheCapAndWarnOnce)
{
	tovanui::Texture* texture = this->clampTexture();
	tovanui::TileImage image(texture, "dust", Rectangle(0, 0, 64, 64), Vector2(-0.01f, -0.01f));
	LogListener log;
	image.draw(Rectangle(0, 0, 100, 100), Color());
	image.draw(Rectangle(0, 0, 100, 100), Color());
	EXPECT_LE(this->system->draws.size(), 2u * tovanui::TileImage::maxTiles);
	EXPECT_GT(this->system->draws.size(), 0u);
	EXPECT_EQ(log.count("TileImage 'dust' needs"), 1);
}

TEST_F(ImageTile, EachTileAppliesTheImageTintAndModes)
{
	tovanui::Texture* texture = this->clampTexture();
	tovanui::TileImage image(texture, "tile", Rectangle(0, 0, 64, 64), Vector2(2, 1));
	image.setColor(Color(255, 0, 0, 255));
	image.setBlendMode(tovan::BlendMode::ADD);
	image.draw(Rectangle(0, 0, 100, 10), Color());
	std::vector<RecordedDraw> draws = this->takeDraws();
	ASSERT_EQ(draws.size(), 2u);
	for (const RecordedDraw& draw : draws)
	{
		EXPECT_TRUE(draw.colored);
		EXPECT_EQ(draw.color, Color(255, 0, 0, 255));
		EXPECT_EQ(draw.blendMode, tovan::BlendMode::ADD);
	}
	image.draw(Rectangle(0, 0, 100, 10), Color(255, 255, 255, 0));
	EXPECT_TRUE(this->system->calls.empty());
}
