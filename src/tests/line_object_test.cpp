// Line objects: the "points" and "render_op" properties, the colours handed to the render
// system in its own layout, and a picture of lists and strips.

#include <memory>
#include <string>
#include <vector>

#include "objects/ObjectLineObject.h"
#include "ui_support.h"

namespace
{
	// Keeps the coloured vertices of the last draw; its native layout is alpha, red, green,
	// blue from the high byte down, as the device's.
	class LineRecorder : public NullRenderSystem
	{
	public:
		LineRecorder() : NullRenderSystem("Lines") { }
		// The n vertices are copied out of the caller's buffer, so the assertions can read them
		// after the draw returns.
		void render(tovan::RenderOperation operation, tovan::ColoredVertex* v, int n) override
		{
			this->operation = operation;
			this->vertices.assign(v, v + n);
			++this->draws;
		}
		uint32_t getNativeColorUInt(const tovan::Color& c) override
		{
			// Packs alpha, red, green and blue from the high byte down. For example,
			// Color(0x11,0x22,0x33,0x44) packs to 0x44112233.
			return ((uint32_t)c.a << 24) | ((uint32_t)c.r << 16) | ((uint32_t)c.g << 8) | c.b;
		}

		tovan::RenderOperation operation = tovan::TRIANGLE_LIST;
		std::vector<tovan::ColoredVertex> vertices;
		int draws = 0;
	};

	struct SwapRenderSystem
	{
		// Swaps the global render system for this scope; the destructor restores it even when an
		// ASSERT leaves the test early.
		explicit SwapRenderSystem(tovan::RenderSystem* replacement) : old(tovan::renderSystem) { tovan::renderSystem = replacement; }
		~SwapRenderSystem() { tovan::renderSystem = this->old; }
		tovan::RenderSystem* old;
	};
}

TEST(LineObjectTest, PointsAndRenderOperationsAsText)
{
	LineObject line("line");
	EXPECT_EQ(std::string(line.getClassName()), "kelm.LineObject");
	EXPECT_EQ(std::string(line.getProperty("render_op")), "line_list");
	line.setColor(tovan::Color(255, 0, 0, 255));
	ASSERT_TRUE(line.setProperty("points", "0,0;10,0;10.5,-3"));
	// Points are written back with six decimals each, separated by commas and semicolons.
	EXPECT_EQ(std::string(line.getProperty("points")), "0.000000,0.000000;10.000000,0.000000;10.500000,-3.000000");
	ASSERT_EQ(line.getPoints().size(), 3u);
	// The stored colour is 0xRRGGBBAA, so opaque red is 0xFF0000FF.
	EXPECT_EQ(line.getPoints()[2].color, 0xFF0000FFu);
	EXPECT_EQ(line.getPoints()[2].z, 0.0f);

	// The colour is taken when the points are set: a later colour does not repaint them.
	line.setColor(tovan::Color(0, 0, 255, 128));
	EXPECT_EQ(line.getPoints()[0].color, 0xFF0000FFu);
	line.setProperty("points", line.getProperty("points"));
	// Setting the points again picks up the current colour: Color(0,0,255,128) gives 0x0000FF80.
	EXPECT_EQ(line.getPoints()[0].color, 0x0000FF80u);

	// Empty parts are skipped, a non-number reads as 0 and a missing y reads as 0, so "x,2;5"
	// gives (0,2) and (5,0).
	const struct { const char* text; const char* points; } parsed[] =
	{
		{ "", "" },
		{ "1,2;", "1.000000,2.000000" },
		{ ";;3,4", "3.000000,4.000000" },
		{ "x,2;5", "0.000000,2.000000;5.000000,0.000000" },
	};
	for (const auto& p : parsed)
	{
		line.setProperty("points", p.text);
		EXPECT_EQ(std::string(line.getProperty("points")), p.points) << "'" << p.text << "': an empty part adds no point at the origin";
	}

	ASSERT_TRUE(line.setProperty("render_op", "line_strip"));
	EXPECT_EQ(line.getRenderOperation(), tovan::LINE_STRIP);
	for (const char* bad : { "triangle_list", "", "LINE_LIST" })
	{
		try
		{
			line.setProperty("render_op", bad);
			// Reaching this line means the value was accepted, which fails the test.
			ADD_FAILURE() << bad;
		}
		catch (const quarn::exception& e)
		{
			EXPECT_NE(e.getMessage().find(std::string("LineObject: invalid render op '") + bad + "'"), std::string::npos) << e.getMessage();
		}
	}
	EXPECT_EQ(std::string(line.getProperty("render_op")), "line_strip") << "a refused value changes nothing";

	std::unique_ptr<LineObject> copy(line.clone());
	EXPECT_EQ(copy->getRenderOperation(), tovan::LINE_STRIP);
	// A clone keeps the render operation but not the points.
	EXPECT_TRUE(copy->getPoints().empty()) << "a copy has no points";
	// The two extra descriptions are for "points" and "render_op".
	EXPECT_EQ(line.getPropertyDescriptions().size(), tovanui::Object("o").getPropertyDescriptions().size() + 2);
}

TEST(LineObjectTest, DrawsAllPointsInTheDevicesColourLayout)
{
	LineRecorder recorder;
	SwapRenderSystem swap(&recorder);
	LineObject line("line");
	// With no points, draw makes no render call at all.
	line.draw();
	EXPECT_EQ(recorder.draws, 0) << "nothing without points";

	line.addPoint(0.0f, 0.0f, tovan::Color(0x11, 0x22, 0x33, 0x44));
	line.addPoint(10.0f, 0.0f, tovan::Color(255, 0, 0, 255));
	line.addPoint(10.0f, 10.0f, tovan::Color(255, 255, 255, 255));
	for (tovan::RenderOperation operation : { tovan::LINE_LIST, tovan::LINE_STRIP })
	{
		line.setRenderOperation(operation);
		line.draw();
		EXPECT_EQ(recorder.operation, operation);
		ASSERT_EQ(recorder.vertices.size(), 3u);
		// The stored 0x11223344 reaches the device as 0x44112233 through getNativeColorUInt.
		EXPECT_EQ(recorder.vertices[0].color, 0x44112233u);
		EXPECT_EQ(recorder.vertices[1].color, 0xFFFF0000u);
		EXPECT_EQ(recorder.vertices[2].x, 10.0f);
		EXPECT_EQ(recorder.vertices[2].y, 10.0f);
	}
	// Drawing converts only the copy it hands over; the stored colour keeps its own layout.
	EXPECT_EQ(line.getPoints()[1].color, 0xFF0000FFu) << "stored as 0xRRGGBBAA";
}

class LinePictureTest : public uitest::PictureUITest
{
};

TEST_F(LinePictureTest, StripsJoinEveryPointAndListsPairThem)
{
	// Red strip and green list over the same three points; a list pairs the first two only.
	LineObject* strip = new LineObject("strip");
	strip->setRect(100.0f, 100.0f, 200.0f, 200.0f);
	strip->setColor(tovan::Color(255, 0, 0, 255));
	strip->setProperty("points", "0,0;200,0;200,200");
	strip->setProperty("render_op", "line_strip");
	LineObject* list = new LineObject("list");
	list->setRect(450.0f, 100.0f, 200.0f, 200.0f);
	list->setColor(tovan::Color(0, 255, 0, 255));
	list->setProperty("points", "0,0;200,0;200,200");
	// Per-point colours: blue into white, moved and scaled with the object.
	LineObject* shaded = new LineObject("shaded");
	shaded->setRect(100.0f, 400.0f, 300.0f, 10.0f);
	shaded->setCenter(vekta::Vector2(0.0f, 0.0f));
	shaded->setScale(vekta::Vector2(2.0f, 1.0f));
	shaded->addPoint(0.0f, 0.0f, tovan::Color(0, 0, 255, 255));
	shaded->addPoint(300.0f, 0.0f, tovan::Color(255, 255, 255, 255));
	for (LineObject* line : { strip, list, shaded })
	{
		this->dataset->registerObjects(line);
		this->root->addChild(line);
	}
	// With the center at the origin, points are offsets from the rect's top-left corner. For
	// example, the strip's (200,0) lands at (300,100) and its (200,200) at (300,300).
	strip->setCenter(vekta::Vector2(0.0f, 0.0f));
	list->setCenter(vekta::Vector2(0.0f, 0.0f));

	std::unique_ptr<tovan::Image> shot = this->drawFrame("lines.png");
	ASSERT_NE(shot, nullptr);
	// The brightest pixel of a 5x5 patch: lines are one pixel wide.
	auto near = [&](int cx, int cy) {
		tovan::Color best(0, 0, 0, 255);
		for (int y = cy - 2; y <= cy + 2; ++y)
		{
			for (int x = cx - 2; x <= cx + 2; ++x)
			{
				const unsigned char* p = shot->data + ((size_t)y * shot->width + x) * 4;
				if (p[0] + p[1] + p[2] > best.r + best.g + best.b)
				{
					best = tovan::Color(p[0], p[1], p[2], 255);
				}
			}
		}
		return best;
	};
	auto isRed = [](tovan::Color c) { return c.r > 200 && c.g < 60 && c.b < 60; };
	auto isGreen = [](tovan::Color c) { return c.g > 200 && c.r < 60 && c.b < 60; };
	auto isBlack = [](tovan::Color c) { return c.r + c.g + c.b < 30; };
	EXPECT_TRUE(isRed(near(200, 100))) << "strip, first segment";
	EXPECT_TRUE(isRed(near(300, 200))) << "strip, second segment";
	EXPECT_TRUE(isGreen(near(550, 100))) << "list, the pair";
	// The list's third point is at (650,300); with no partner it draws nothing down to it.
	EXPECT_TRUE(isBlack(near(650, 200))) << "list: the third point has no partner";
	EXPECT_TRUE(isBlack(near(200, 200))) << "nothing between the lines";
	tovan::Color left = near(110, 400);
	tovan::Color right = near(690, 400);
	EXPECT_TRUE(left.b > 200 && left.r < 60) << "blue at the start";
	// The shaded line's 300-unit length is doubled by the scale, so its end lands at x 700, from
	// 100 to 700.
	EXPECT_TRUE(right.r > 200 && right.g > 200 && right.b > 200) << "white at the scaled end (x 2)";
	EXPECT_TRUE(isBlack(near(750, 400))) << "the scaled line ends at 700";
}
