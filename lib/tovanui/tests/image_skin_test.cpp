// Nine-part images: the cells of the grid, borders that keep their size, missing cells,
// rotated regions and when the grid is rebuilt; composites of other images.

#include "image_test_support.h"

using tovan::Color;
using vekta::Rectangle;
using vekta::Vector2;

class ImageSkin : public ImageTest
{
protected:
	// The cells of a drawn grid as (x0, y0, x1, y1, u0, v0, u1, v1), from each cell's
	// first and last vertex, after checking that the six vertices form the cell.
	static std::vector<std::vector<float>> cells(const RecordedDraw& draw)
	{
		std::vector<std::vector<float>> result;
		const std::vector<tovan::TexturedVertex>& v = draw.vertices;
		EXPECT_EQ(v.size() % 6, 0u);
		for (size_t i = 0; i + 5 < v.size(); i += 6)
		{
			// (i, j), (i, j + 1), (i + 1, j), (i, j + 1), (i + 1, j), (i + 1, j + 1)
			EXPECT_TRUE(v[i + 1].x == v[i + 3].x && v[i + 1].y == v[i + 3].y && v[i + 2].x == v[i + 4].x &&
				v[i + 2].y == v[i + 4].y && v[i].y == v[i + 1].y && v[i].x == v[i + 2].x && v[i + 5].x == v[i + 1].x &&
				v[i + 5].y == v[i + 2].y) << "cell " << i / 6;
			result.push_back({v[i].x, v[i].y, v[i + 5].x, v[i + 5].y, v[i].u, v[i].v, v[i + 5].u, v[i + 5].v});
		}
		return result;
	}

	static void expectCells(const RecordedDraw& draw, const std::vector<std::vector<float>>& expected)
	{
		std::vector<std::vector<float>> actual = cells(draw);
		ASSERT_EQ(actual.size(), expected.size());
		for (size_t i = 0; i < actual.size(); ++i)
		{
			for (size_t k = 0; k < actual[i].size(); ++k)
			{
				EXPECT_NEAR(actual[i][k], expected[i][k], 1e-4f) << "cell " << i << ", value " << k;
			}
		}
	}
};

TEST_F(ImageSkin, BordersKeepTheirSizeAndTheCentreStretches)
{
	struct Case
	{
		const char* name;
		Rectangle skin;
		Rectangle target;
		std::vector<std::vector<float>> cells;
	};
	const float q = 0.25f;
	const float t = 0.75f;
	const Case cases[] = {
		{"all nine", Rectangle(16, 16, 32, 32), Rectangle(0, 0, 200, 100),
			{{0, 0, 16, 16, 0, 0, q, q}, {16, 0, 184, 16, q, 0, t, q}, {184, 0, 200, 16, t, 0, 1, q},
				{0, 16, 16, 84, 0, q, q, t}, {16, 16, 184, 84, q, q, t, t}, {184, 16, 200, 84, t, q, 1, t},
				{0, 84, 16, 100, 0, t, q, 1}, {16, 84, 184, 100, q, t, t, 1}, {184, 84, 200, 100, t, t, 1, 1}}},
		{"at its own size", Rectangle(16, 16, 32, 32), Rectangle(10, 20, 64, 64),
			{{10, 20, 26, 36, 0, 0, q, q}, {26, 20, 58, 36, q, 0, t, q}, {58, 20, 74, 36, t, 0, 1, q},
				{10, 36, 26, 68, 0, q, q, t}, {26, 36, 58, 68, q, q, t, t}, {58, 36, 74, 68, t, q, 1, t},
				{10, 68, 26, 84, 0, t, q, 1}, {26, 68, 58, 84, q, t, t, 1}, {58, 68, 74, 84, t, t, 1, 1}}},
		{"no left column", Rectangle(0, 16, 48, 32), Rectangle(0, 0, 100, 64),
			{{0, 0, 84, 16, 0, 0, t, q}, {84, 0, 100, 16, t, 0, 1, q}, {0, 16, 84, 48, 0, q, t, t},
				{84, 16, 100, 48, t, q, 1, t}, {0, 48, 84, 64, 0, t, t, 1}, {84, 48, 100, 64, t, t, 1, 1}}},
		{"no right column and no bottom row", Rectangle(16, 16, 48, 48), Rectangle(0, 0, 100, 100),
			{{0, 0, 16, 16, 0, 0, q, q}, {16, 0, 100, 16, q, 0, 1, q}, {0, 16, 16, 100, 0, q, q, 1}, {16, 16, 100, 100, q, q, 1, 1}}},
		// The stretching column has no room: only the borders remain.
		{"narrower than the borders", Rectangle(16, 16, 32, 32), Rectangle(0, 0, 32, 64),
			{{0, 0, 16, 16, 0, 0, q, q}, {16, 0, 32, 16, t, 0, 1, q}, {0, 16, 16, 48, 0, q, q, t}, {16, 16, 32, 48, t, q, 1, t},
				{0, 48, 16, 64, 0, t, q, 1}, {16, 48, 32, 64, t, t, 1, 1}}},
	};
	tovanui::Texture* texture = this->memoryTexture(64, 64);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		tovanui::SkinImage image(texture, "skin", Rectangle(0, 0, 64, 64));
		image.setSkinRect(c.skin);
		image.draw(c.target, Color());
		std::vector<RecordedDraw> draws = this->takeDraws();
		ASSERT_EQ(draws.size(), 1u);
		EXPECT_EQ(draws[0].operation, tovan::TRIANGLE_LIST);
		EXPECT_FALSE(draws[0].colored);
		expectCells(draws[0], c.cells);
	}
}

TEST_F(ImageSkin, ARotatedRegionTurnsItsCells)
{
	// Upright 40 x 20 stored turned at (0, 0) of a 100 x 100 texture: 20 texels across, 40 down.
	tovanui::Texture* texture = this->memoryTexture(100, 100);
	tovanui::SkinImage image(texture, "skin", Rectangle(0, 0, 40, 20));
	image.setRotated(true);
	image.setSkinRect(Rectangle(10, 5, 20, 10));
	image.draw(Rectangle(0, 0, 40, 20), Color());
	std::vector<RecordedDraw> draws = this->takeDraws();
	ASSERT_EQ(draws.size(), 1u);
	const std::vector<tovan::TexturedVertex>& v = draws[0].vertices;
	ASSERT_EQ(v.size(), 54u);
	// The top-left corner shows the texel at (x + h, y), as the plain quad does; the
	// top-left cell reaches 10 pixels across (10 texels down) and 5 down (5 texels left).
	EXPECT_TRUE(vertexIs(v[0], 0, 0, 0.2f, 0.0f));
	EXPECT_TRUE(vertexIs(v[5], 10, 5, 0.15f, 0.1f));
	// The bottom-right corner of the last cell shows the texel at (x, y + w).
	EXPECT_TRUE(vertexIs(v[53], 40, 20, 0.0f, 0.4f));
}

TEST_F(ImageSkin, TheGridIsRebuiltOnlyWhenSomethingItDependsOnChanges)
{
	tovanui::Texture* texture = this->memoryTexture(64, 64);
	tovanui::SkinImage image(texture, "skin", Rectangle(0, 0, 64, 64));
	image.setSkinRect(Rectangle(16, 16, 32, 32));
	image.draw(Rectangle(0, 0, 100, 100), Color());
	EXPECT_EQ(image.getGrid().size(), 54u);
	this->takeDraws();

	struct Step
	{
		const char* name;
		const char* property;
		const char* value;
		float lastU;
		float lastX;
	};
	const Step steps[] = {
		{"unchanged", nullptr, nullptr, 1.0f, 100},
		{"skin", "skin_rect", "16,16,32,48", 1.0f, 100},
		{"source", "x", "32", 1.5f, 100},
		{"target", nullptr, "200", 1.5f, 200},
	};
	for (const Step& step : steps)
	{
		SCOPED_TRACE(step.name);
		float width = 100;
		if (step.property != nullptr)
		{
			image.setProperty(step.property, step.value);
		}
		else if (step.value != nullptr)
		{
			width = 200;
		}
		image.draw(Rectangle(0, 0, width, 100), Color());
		std::vector<RecordedDraw> draws = this->takeDraws();
		ASSERT_EQ(draws.size(), 1u);
		const tovan::TexturedVertex& last = draws[0].vertices.back();
		EXPECT_NEAR(last.u, step.lastU, 1e-4f);
		EXPECT_NEAR(last.x, step.lastX, 1e-4f);
	}
	// With the skin reaching the bottom edge, there is no bottom row any more.
	EXPECT_EQ(image.getGrid().size(), 36u);
}

TEST_F(ImageSkin, NothingToDrawRaisesNothingAndRestoresTheModes)
{
	tovanui::Texture* texture = this->memoryTexture(64, 64);
	tovanui::SkinImage image(texture, "skin", Rectangle(0, 0, 64, 64));
	image.setSkinRect(Rectangle(0, 0, 64, 64));
	image.setBlendMode(tovan::BlendMode::ADD);
	EXPECT_NO_THROW(image.draw(Rectangle(0, 0, 0, 50), Color()));
	EXPECT_EQ(this->system->calls, (std::vector<std::string>{"bind", "blend 2", "color 0 1.00", "blend 0", "color 0 1.00"}));
	EXPECT_TRUE(this->system->draws.empty());

	LogListener log;
	image.draw(qarray<tovan::TexturedVertex>(std::vector<tovan::TexturedVertex>(3)), Color());
	EXPECT_EQ(log.count("SkinImage::draw(qarray<tovan::TexturedVertex>, tovan::Color) is not supported!"), 1);
}

TEST_F(ImageSkin, TintAppliesToTheWholeGrid)
{
	tovanui::Texture* texture = this->memoryTexture(64, 64);
	tovanui::SkinImage image(texture, "skin", Rectangle(0, 0, 64, 64));
	image.setSkinRect(Rectangle(16, 16, 32, 32));
	image.setColor(Color(255, 255, 255, 128));
	image.draw(Rectangle(0, 0, 64, 64), Color(0, 255, 0, 255));
	ASSERT_EQ(this->system->draws.size(), 1u);
	EXPECT_TRUE(this->system->draws[0].colored);
	EXPECT_EQ(this->system->draws[0].color, Color(0, 255, 0, 128));
	this->system->forget();
	image.draw(Rectangle(0, 0, 64, 64), Color(0, 255, 0, 0));
	EXPECT_TRUE(this->system->calls.empty());
}

class ImageComposite : public ImageTest
{
};

TEST_F(ImageComposite, PartsAreScaledWithTheCompositeAndClippedByIt)
{
	tovanui::Texture* texture = this->memoryTexture(100, 100);
	tovanui::Image left(texture, "left", Rectangle(0, 0, 50, 50));
	tovanui::Image right(texture, "right", Rectangle(50, 0, 50, 50));
	right.setClipRect(Rectangle(1, 2, 3, 4));
	tovanui::CompositeImage composite("composite", Vector2(100, 100));
	composite.addReference(&left, Rectangle(0, 0, 50, 50));
	composite.addReference(&right, Rectangle(50, 0, 50, 50));

	// Without a clip each part draws into its scaled rectangle with its own clip.
	right.setClipRect(Rectangle());
	composite.draw(Rectangle(0, 0, 200, 200), Color());
	std::vector<RecordedDraw> draws = this->takeDraws();
	ASSERT_EQ(draws.size(), 2u);
	EXPECT_TRUE(vertexIs(draws[0].vertices[3], 100, 100, 0.5f, 0.5f));
	EXPECT_TRUE(vertexIs(draws[1].vertices[0], 100, 0, 0.5f, 0.0f));
	EXPECT_TRUE(vertexIs(draws[1].vertices[3], 200, 100, 1.0f, 0.5f));

	// The composite's clip (0, 0, 75, 100) shows the right part's left half, for this draw only.
	right.setClipRect(Rectangle(1, 2, 3, 4));
	composite.setClipRect(Rectangle(0, 0, 75, 100));
	composite.draw(Rectangle(0, 0, 200, 200), Color(255, 255, 255, 200));
	draws = this->takeDraws();
	ASSERT_EQ(draws.size(), 2u);
	EXPECT_TRUE(vertexIs(draws[0].vertices[3], 100, 100, 0.5f, 0.5f));
	EXPECT_TRUE(vertexIs(draws[1].vertices[0], 100, 0, 0.5f, 0.0f));
	EXPECT_TRUE(vertexIs(draws[1].vertices[3], 150, 100, 0.75f, 0.5f));
	EXPECT_EQ(draws[1].color, Color(255, 255, 255, 200));
	EXPECT_EQ(right.getClipRect(), Rectangle(1, 2, 3, 4));
	EXPECT_EQ(left.getClipRect(), Rectangle());

	// A clip that leaves nothing of a part skips it.
	composite.setClipRect(Rectangle(0, 0, 40, 100));
	composite.draw(Rectangle(0, 0, 100, 100), Color());
	EXPECT_EQ(this->takeDraws().size(), 1u);
}

TEST_F(ImageComposite, TransparentEmptyAndVertexListDrawsDrawNothing)
{
	tovanui::Texture* texture = this->memoryTexture(10, 10);
	tovanui::Image part(texture, "part", Rectangle(0, 0, 10, 10));
	tovanui::CompositeImage composite("composite", Vector2(10, 10));
	composite.addReference(&part, Rectangle(0, 0, 10, 10));
	composite.addReference(nullptr, Rectangle(0, 0, 10, 10));
	composite.draw(Rectangle(0, 0, 10, 10), Color(255, 255, 255, 0));
	tovanui::CompositeImage empty("empty", Vector2(0, 0));
	empty.addReference(&part, Rectangle(0, 0, 10, 10));
	empty.draw(Rectangle(0, 0, 10, 10), Color());
	EXPECT_TRUE(this->system->calls.empty());

	LogListener log;
	composite.draw(qarray<tovan::TexturedVertex>(std::vector<tovan::TexturedVertex>(3)), Color());
	EXPECT_EQ(log.count("CompositeImage::draw(qarray<tovan::TexturedVertex>, tovan::Color) is not supported!"), 1);
	EXPECT_TRUE(this->system->calls.empty());
	EXPECT_EQ(composite.getReferences().size(), 2u);
}
