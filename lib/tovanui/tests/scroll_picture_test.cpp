// A list of coloured rows in a scroll area with both plain bars, dragged and left to glide,
// drawn through the real render system and read back. Kept as PNG.

#include <filesystem>
#include <fstream>
#include <memory>

#include <quarn/Resource.h>

#include "image_test_support.h"
#include "picture_test_support.h"
#include "tovanui/ScrollArea.h"

using namespace tovanui;
using tovan::Color;

namespace
{
	Color rowColor(int row)
	{
		return Color((unsigned char)(row * 25), 90, (unsigned char)(250 - row * 25));
	}
}

class ScrollPicture : public PictureTest
{
protected:
	qstr savedCwd;

	ScrollPicture() : PictureTest("scroll picture", 160, 120) { }

	void SetUp() override
	{
		PictureTest::SetUp();
		if (this->HasFatalFailure())
		{
			return;
		}
		tovanui::init();
		this->savedCwd = quarn::Resource::getCwd();
	}

	void TearDown() override
	{
		tovanui::destroy();
		quarn::Resource::setCwd(this->savedCwd);
		PictureTest::TearDown();
	}
};

TEST_F(ScrollPicture, ListAfterDragAndGlide)
{
	std::string folder = imageTestFolder();
	std::filesystem::create_directories(folder + "/ui");
	std::ofstream dts(folder + "/ui/ui.dts");
	dts << "<Dataset><Object type='Container' name='root' rect='0,0,160,120'>"
		"<Object type='Container' name='view' rect='20,10,120,100'>"
		"<Object type='ScrollArea' name='area' rect='0,0,240,400' allow_drag='1'>";
	for (int row = 0; row < 10; ++row)
	{
		Color color = rowColor(row);
		dts << "<Object type='ColoredQuad' name='row" << row << "' rect='0," << row * 40 << ",240,38' color='" << color.hex(true) << "'/>";
	}
	dts << "<Object type='ColoredQuad' name='stripe' rect='120,0,10,400' color='FFFFFF'/>"
		"</Object>"
		"<Object type='ScrollBarV' name='vbar' rect='114,0,6,100' color='FFFF00' use_fading='0'/>"
		"<Object type='ScrollBarH' name='hbar' rect='0,94,120,6' color='00FF00' use_fading='0'/>"
		"</Object></Object></Dataset>";
	dts.close();
	quarn::Resource::setCwd(folder);
	Dataset* ui = new Dataset("ui/ui.dts", "ui");
	ASSERT_NO_THROW(ui->load());
	Object* root = ui->getObject("root");
	ScrollArea* area = ui->getObject<ScrollArea>("area");

	// Pressed at (100, 90), dragged up and left in frames of 1/16 s, released while moving.
	setCursorPosition(vekta::Vector2(100.0f, 90.0f));
	root->dispatchMouseDown(1);
	const vekta::Vector2 path[] = { { 100, 90 }, { 90, 70 }, { 80, 60 }, { 70, 50 } };
	for (const vekta::Vector2& point : path)
	{
		setCursorPosition(point);
		ui->update(0.0625f);
	}
	root->dispatchMouseUp(1);
	EXPECT_EQ(area->getScrollOffset(), vekta::Vector2(30.0f, 40.0f));
	for (int i = 0; i < 100 && area->isScrolling(); ++i)
	{
		ui->update(0.0625f);
	}
	// 160 px/s down and 160 px/s across glide 6.4 more pixels each way.
	EXPECT_EQ(area->getScrollOffset(), vekta::Vector2(36.0f, 46.0f));

	tovan::RenderSystem* rs = tovan::renderSystem;
	rs->setViewport(vekta::Rectangle(0, 0, 160, 120));
	rs->setOrthoProjection(vekta::Rectangle(0, 0, 160, 120));
	rs->clear(true, false);
	root->drawTree();
	std::unique_ptr<tovan::Image> shot(rs->takeScreenshot(tovan::Image::RGBA));
	ASSERT_NE(shot, nullptr);
	ASSERT_TRUE(writePng(folder + "/scroll.png", shot->width, shot->height, [&](int x, int y) { return opaquePixel(*shot, x, y); }));

	// Window point (x, y) shows content point (x - 20 + 36, y - 10 + 46).
	const struct { const char* what; int x, y; Color expected; } pixels[] =
	{
		{ "row 1 at the top", 40, 12, rowColor(1) },
		{ "gap below row 1", 40, 43, Color(0, 0, 0) },
		{ "row 2", 40, 80, rowColor(2) },
		{ "row 3", 40, 100, rowColor(3) },
		{ "stripe moved left", 108, 40, Color(255, 255, 255) },
		{ "outside the view", 10, 40, Color(0, 0, 0) },
		{ "clipped below the view", 60, 115, Color(0, 0, 0) },
		// Thumbs: a quarter of the bar moved down by 46 / 400 of it; half the bar moved right by 36 / 240.
		{ "vertical thumb", 137, 25, Color(255, 255, 0) },
		{ "vertical bar above its thumb", 137, 12, rowColor(1) },
		{ "horizontal thumb", 50, 107, Color(0, 255, 0) },
		{ "horizontal bar before its thumb", 30, 107, rowColor(3) },
	};
	for (const auto& p : pixels)
	{
		EXPECT_TRUE(pixelIs(*shot, p.x, p.y, p.expected)) << p.what;
	}
}
