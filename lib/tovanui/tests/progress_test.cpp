// Progress bars and circles: properties and their warnings, the part of the progress image
// each direction and mode draws, dragging an interactable bar, and the circle's fans.

#include "widget_test_support.h"

using namespace tovanui;
using tovan::Color;

namespace
{
	const char* const bars =
		"<Object type='Container' name='root' x='0' y='0' w='400' h='300'>"
		" <Object type='ProgressBar' name='bar' x='0' y='0' w='200' h='100' center='0,0' image='normal'"
		"  progress_image='wide' mask_image='hover'/>"
		" <Object type='ProgressBar' name='slider' x='50' y='200' w='100' h='20' center='0,0' interactable='1'/>"
		" <Object type='ProgressCircle' name='circle' x='250' y='0' w='100' h='100' center='0,0' image='normal'"
		"  progress_image='wide' mask_image='hover'/>"
		"</Object>";

	::testing::AssertionResult pointIs(const vekta::Vector2& point, float x, float y)
	{
		if (std::fabs(point.x - x) > 1e-4f || std::fabs(point.y - y) > 1e-4f)
		{
			return ::testing::AssertionFailure() << "(" << point.x << ", " << point.y << "), expected (" << x << ", " << y << ")";
		}
		return ::testing::AssertionSuccess();
	}
}

class ProgressTest : public WidgetTest
{
protected:
	std::vector<std::string> journal;

	void SetUp() override
	{
		WidgetTest::SetUp();
		this->load(bars);
	}

	// Journals "SetProgressValue" of the object.
	void listenProgress(Object* object)
	{
		object->registerEvent("SetProgressValue", new JournalEvent("SetProgressValue"));
	}
};

TEST_F(ProgressTest, PropertiesAndWarnings)
{
	ProgressBar bar("b");
	ProgressCircle circle("c");
	size_t boxCount = ImageBox("i").getPropertyDescriptions().size();
	qarray<PropertyDescription> barTable = bar.getPropertyDescriptions();
	ASSERT_EQ(barTable.size(), boxCount + 6);
	EXPECT_EQ(barTable[boxCount].getName(), "progress_image");
	EXPECT_EQ(barTable[boxCount + 2].getType(), PropertyDescription::FLOAT);
	EXPECT_EQ(barTable[-2].getName(), "direction");
	EXPECT_EQ(barTable[-2].getType(), PropertyDescription::ENUM);
	ASSERT_EQ(circle.getPropertyDescriptions().size(), boxCount + 4);
	EXPECT_EQ(circle.getPropertyDescriptions()[-1].getName(), "direction");

	const struct { Object* object; const char* name; const char* value; bool accepted; const char* readBack; bool warns; } cases[] = {
		{ &bar, "progress", nullptr, true, "1.000000", false },
		{ &bar, "progress", "1.5", true, "1.500000", false },
		{ &bar, "progress", "-0.2", true, "-0.200000", false },
		{ &bar, "progress", "half", true, "0.000000", false },
		{ &bar, "direction", nullptr, true, "right", false },
		{ &bar, "direction", "up", true, "up", false },
		{ &bar, "direction", "clockwise", false, "up", true },
		{ &bar, "stretching", "true", true, "1", false },
		{ &bar, "interactable", "0", true, "0", false },
		{ &circle, "direction", nullptr, true, "clockwise", false },
		{ &circle, "direction", "counterclockwise270", true, "counterclockwise270", false },
		{ &circle, "direction", "up", false, "counterclockwise270", true },
		{ &circle, "progress", "0.25", true, "0.250000", false },
		{ &circle, "mask_image", nullptr, true, "", false },
	};
	for (const auto& test : cases)
	{
		std::string value = (test.value != nullptr ? test.value : "");
		SCOPED_TRACE(std::string(test.object->getClassName()) + " " + test.name + "=" + value);
		LogListener log;
		// Without a value: the default is read.
		if (test.value != nullptr)
		{
			EXPECT_EQ(test.object->setProperty(test.name, test.value), test.accepted);
		}
		EXPECT_EQ(test.object->getProperty(test.name), test.readBack);
		EXPECT_EQ(log.count(std::string("WARNING: 'direction=' does not support value '") + value + "'."),
			test.warns ? 1 : 0);
	}
	// The image box's properties still answer.
	EXPECT_EQ(bar.getProperty("image"), "");
	EXPECT_TRUE(bar.setProperty("alpha", "100"));
	EXPECT_EQ(bar.getAlpha(), 100);
}

TEST_F(ProgressTest, ImageNamesAndUsedImages)
{
	ProgressBar* bar = this->object<ProgressBar>("bar");
	ProgressCircle* circle = this->object<ProgressCircle>("circle");
	EXPECT_EQ(bar->getProperty("progress_image"), "ui.wide");
	EXPECT_FALSE(bar->trySetProgressImageByName("ui.wide"));
	// Clearing by the empty name says "null", and the old name can be set again.
	EXPECT_TRUE(bar->setProperty("mask_image", ""));
	EXPECT_EQ(bar->getMaskImage(), nullptr);
	EXPECT_EQ(bar->getProperty("mask_image"), "null");
	EXPECT_TRUE(bar->trySetMaskImageByName("ui.hover"));
	EXPECT_EQ(bar->getMaskImage(), this->image("hover"));
	EXPECT_THROW(bar->setProperty("progress_image", "nope"), _ResourceNotExistsException);
	EXPECT_EQ(bar->getProgressImage(), this->image("wide"));

	// A bar lists its progress and mask images once each, then the background.
	bar->setMaskImage(this->image("normal"));
	qarray<BaseImage*> used = bar->getUsedImages();
	ASSERT_EQ(used.size(), 2u);
	EXPECT_EQ(used[0], this->image("wide"));
	EXPECT_EQ(used[1], this->image("normal"));
	// A circle lists only its background.
	used = circle->getUsedImages();
	ASSERT_EQ(used.size(), 1u);
	EXPECT_EQ(used[0], this->image("normal"));

	// A clone copies the images and the value.
	circle->setProgress(0.5f);
	ProgressCircle* copy = circle->clone();
	EXPECT_EQ(copy->getProgressImage(), this->image("wide"));
	EXPECT_EQ(copy->getProperty("mask_image"), "ui.hover");
	EXPECT_EQ(copy->getProgress(), 0.5f);
	delete copy;
}

TEST_F(ProgressTest, BarDrawsThePartOfEachDirectionAndMode)
{
	ProgressBar* bar = this->object<ProgressBar>("bar");
	bar->setColor(Color(255, 255, 255, 200));
	// "wide" lies at (0, 32, 64, 32) of the 128 x 64 texture: u 0..0.5, v 0.5..1.
	const struct { const char* direction; bool stretching; float progress; float x0, y0, x1, y1, u0, v0, u1, v1; } cases[] = {
		{ "right", true, 0.25f, 0, 0, 50, 100, 0, 0.5f, 0.5f, 1 },
		{ "left", true, 0.25f, 150, 0, 200, 100, 0, 0.5f, 0.5f, 1 },
		{ "down", true, 0.5f, 0, 0, 200, 50, 0, 0.5f, 0.5f, 1 },
		{ "up", true, 0.5f, 0, 50, 200, 100, 0, 0.5f, 0.5f, 1 },
		{ "right", false, 0.25f, 0, 0, 50, 100, 0, 0.5f, 0.125f, 1 },
		{ "left", false, 0.25f, 150, 0, 200, 100, 0.375f, 0.5f, 0.5f, 1 },
		{ "down", false, 0.5f, 0, 0, 200, 50, 0, 0.5f, 0.5f, 0.75f },
		{ "up", false, 0.5f, 0, 50, 200, 100, 0, 0.75f, 0.5f, 1 },
		{ "right", false, 1.5f, 0, 0, 200, 100, 0, 0.5f, 0.5f, 1 },
	};
	for (const auto& test : cases)
	{
		SCOPED_TRACE(std::string(test.direction) + (test.stretching ? " stretching " : " cropping ") + std::to_string(test.progress));
		bar->setProperty("direction", test.direction);
		bar->setStretching(test.stretching);
		bar->setProgress(test.progress);
		this->system->forget();
		bar->draw();
		std::vector<RecordedDraw> draws = this->takeDraws();
		// Background, progress, mask.
		ASSERT_EQ(draws.size(), 3u);
		const std::vector<tovan::TexturedVertex>& v = draws[1].vertices;
		ASSERT_EQ(v.size(), 4u);
		EXPECT_TRUE(vertexIs(v[0], test.x0, test.y0, test.u0, test.v0));
		EXPECT_TRUE(vertexIs(v[3], test.x1, test.y1, test.u1, test.v1));
		EXPECT_EQ(draws[1].color, Color(255, 255, 255, 200));
		EXPECT_TRUE(vertexIs(draws[2].vertices[3], 200, 100, 0.5f, 0.25f));
		// The image's own clip rectangle is back.
		EXPECT_EQ(this->image("wide")->getClipRect(), vekta::Rectangle());
	}
	// Nothing of the progress image at 0 or below; the mask is still drawn, at half alpha disabled.
	bar->setProgress(-0.2f);
	bar->setEnabled(false);
	this->system->forget();
	bar->draw();
	std::vector<RecordedDraw> draws = this->takeDraws();
	ASSERT_EQ(draws.size(), 2u);
	EXPECT_EQ(draws[1].color, Color(255, 255, 255, 100));
	EXPECT_TRUE(vertexIs(draws[1].vertices[0], 0, 0, 0.25f, 0));
}

TEST_F(ProgressTest, DraggingAnInteractableBar)
{
	ProgressBar* slider = this->object<ProgressBar>("slider");
	this->listenProgress(slider);
	// Pressing at local x 30 of a 100 wide bar.
	this->frameAt(80.0f, 210.0f);
	EXPECT_TRUE(slider->onMouseDown(1));
	EXPECT_TRUE(slider->isDragging());
	EXPECT_FLOAT_EQ(slider->getProgress(), 0.3f);
	EXPECT_EQ(this->events(), std::vector<std::string>({ "slider:SetProgressValue" }));
	// Dragging beyond the end gives 1, also through the frame's update.
	tovanui::setCursorPosition(vekta::Vector2(180.0f, 210.0f));
	EXPECT_FALSE(slider->onMouseMove());
	EXPECT_EQ(slider->getProgress(), 1.0f);
	tovanui::setCursorPosition(vekta::Vector2(60.0f, 260.0f));
	slider->update(0.0f);
	EXPECT_FLOAT_EQ(slider->getProgress(), 0.1f);
	EXPECT_EQ(this->events().size(), 2u);
	// Releasing outside ends the drag and answers false.
	EXPECT_FALSE(slider->onMouseUp(1));
	EXPECT_FALSE(slider->isDragging());
	// Pressing at the same value again fires nothing; releasing inside answers true.
	this->frameAt(60.0f, 210.0f);
	EXPECT_TRUE(slider->onMouseDown(1));
	EXPECT_TRUE(this->events().empty());
	EXPECT_TRUE(slider->onMouseUp(1));

	// Upwards: the value grows towards the top; a cancel ends the drag.
	slider->setProperty("direction", "up");
	this->frameAt(60.0f, 215.0f);
	EXPECT_TRUE(slider->onMouseDown(1));
	EXPECT_FLOAT_EQ(slider->getProgress(), 0.25f);
	slider->onMouseCancel(1);
	EXPECT_FALSE(slider->isDragging());

	// A bar whose size drops to nothing mid-drag ignores the cursor rather than making NaN.
	slider->setProperty("direction", "right");
	EXPECT_TRUE(slider->onMouseDown(1));
	this->events();
	slider->setSize(0.0f, 20.0f);
	slider->update(0.0f);
	EXPECT_TRUE(slider->onMouseMove() == false);
	EXPECT_FALSE(std::isnan(slider->getProgress()));
	EXPECT_TRUE(this->events().empty());
	// A zero-sized bar takes no press.
	slider->onMouseUp(1);
	EXPECT_FALSE(slider->onMouseDown(1));

	// Not interactable: presses pass on.
	slider->setSize(100.0f, 20.0f);
	slider->setInteractable(false);
	EXPECT_FALSE(slider->onMouseDown(1));
	EXPECT_FALSE(slider->isDragging());
}

TEST_F(ProgressTest, CircleFansOfEveryDirection)
{
	// At a quarter: centre, start, first corner; then centre, first corner, the middle of the
	// edge to the second corner.
	const struct { ProgressCircle::Direction direction; float sx, sy, k1x, k1y, ex, ey; } quarter[] = {
		{ ProgressCircle::CLOCKWISE, 1, 0.5f, 1, 1, 0.5f, 1 },
		{ ProgressCircle::CLOCKWISE90, 0.5f, 0, 1, 0, 1, 0.5f },
		{ ProgressCircle::CLOCKWISE180, 0, 0.5f, 0, 0, 0.5f, 0 },
		{ ProgressCircle::CLOCKWISE270, 0.5f, 1, 0, 1, 0, 0.5f },
		{ ProgressCircle::COUNTERCLOCKWISE, 1, 0.5f, 1, 0, 0.5f, 0 },
		{ ProgressCircle::COUNTERCLOCKWISE90, 0.5f, 0, 0, 0, 0, 0.5f },
		{ ProgressCircle::COUNTERCLOCKWISE180, 0, 0.5f, 0, 1, 0.5f, 1 },
		{ ProgressCircle::COUNTERCLOCKWISE270, 0.5f, 1, 1, 1, 1, 0.5f },
	};
	for (const auto& test : quarter)
	{
		SCOPED_TRACE((int)test.direction);
		qarray<vekta::Vector2> fan = ProgressCircle::makeFan(0.25f, test.direction);
		ASSERT_EQ(fan.size(), 6u);
		EXPECT_TRUE(pointIs(fan[0], 0.5f, 0.5f));
		EXPECT_TRUE(pointIs(fan[1], test.sx, test.sy));
		EXPECT_TRUE(pointIs(fan[2], test.k1x, test.k1y));
		EXPECT_TRUE(pointIs(fan[3], 0.5f, 0.5f));
		EXPECT_TRUE(pointIs(fan[4], test.k1x, test.k1y));
		EXPECT_TRUE(pointIs(fan[5], test.ex, test.ey));
	}
	// The end point follows the angle along the border: tan(36 degrees) from the edge's middle.
	const float t = 0.5f * std::tan(36.0f * (float)M_PI / 180.0f);
	const struct { float progress; ProgressCircle::Direction direction; size_t count; float ex, ey; } ends[] = {
		{ 0.1f, ProgressCircle::CLOCKWISE, 3, 1, 0.5f + t },
		{ 0.1f, ProgressCircle::COUNTERCLOCKWISE90, 3, 0.5f - t, 0 },
		{ 0.6f, ProgressCircle::CLOCKWISE, 9, 0, 0.5f - t },
		{ 0.9f, ProgressCircle::CLOCKWISE180, 15, 0, 0.5f + t },
		{ 0.0f, ProgressCircle::CLOCKWISE, 0, 0, 0 },
		{ 1.0f, ProgressCircle::CLOCKWISE, 0, 0, 0 },
	};
	for (const auto& test : ends)
	{
		SCOPED_TRACE(test.progress);
		qarray<vekta::Vector2> fan = ProgressCircle::makeFan(test.progress, test.direction);
		ASSERT_EQ(fan.size(), test.count);
		if (test.count > 0)
		{
			EXPECT_TRUE(pointIs(fan[-1], test.ex, test.ey));
		}
	}
}

TEST_F(ProgressTest, CircleDrawsItsFanOverTheRectangle)
{
	ProgressCircle* circle = this->object<ProgressCircle>("circle");
	circle->setProgress(0.25f);
	this->system->forget();
	circle->draw();
	std::vector<RecordedDraw> draws = this->takeDraws();
	ASSERT_EQ(draws.size(), 3u);
	EXPECT_EQ(draws[1].operation, tovan::TRIANGLE_LIST);
	const std::vector<tovan::TexturedVertex>& v = draws[1].vertices;
	ASSERT_EQ(v.size(), 6u);
	// Unit points over the 100 x 100 rectangle; u and v run over the image's part of the texture.
	EXPECT_TRUE(vertexIs(v[0], 50, 50, 0.25f, 0.75f));
	EXPECT_TRUE(vertexIs(v[1], 100, 50, 0.5f, 0.75f));
	EXPECT_TRUE(vertexIs(v[2], 100, 100, 0.5f, 1));
	EXPECT_TRUE(vertexIs(v[5], 50, 100, 0.25f, 1));
	// Full: the whole image as a rectangle; none: background and mask only.
	circle->setProgress(1.0f);
	circle->draw();
	draws = this->takeDraws();
	ASSERT_EQ(draws.size(), 3u);
	EXPECT_EQ(draws[1].vertices.size(), 4u);
	circle->setProgress(0.0f);
	circle->draw();
	EXPECT_EQ(this->takeDraws().size(), 2u);
}
