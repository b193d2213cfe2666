// The debug pointer cursors: which one the user interface shows, and the simulated
// multi-touch reaching the user interface's touch handler.
#include <vector>

#include <tovanui/Container.h>
#include <tovanui/tovanuiMain.h>

#include "debug/DebugServices.h"
#include "objects/EngineObjects.h"
#include "ui_support.h"

namespace
{
	using Points = std::vector<std::pair<float, float>>;

	// UI whose debug mode and idiom are set by each test. It records every touch list it receives
	// as (x, y) pairs, in call order.
	class TouchUI : public UI
	{
	public:
		bool isDebugModeEnabled() override { return this->debug; }
		void onTouch(const qarray<vekta::Vector2>& points) override
		{
			Points list;
			for (const vekta::Vector2& p : points)
			{
				list.push_back({ p.x, p.y });
			}
			// An empty list is recorded too, and the tests read it as the end of a touch.
			this->touches.push_back(list);
		}
		int getUIIdiom() override { return this->idiom; }
		bool debug = true;
		int idiom = 1;
		std::vector<Points> touches;
	};
}

// Gives each test a TouchUI and a container under the root. Cursors are built inside the
// container, so moving the container moves them.
class DebugCursorTest : public uitest::UITest
{
protected:
	UI* createUI() override { return new TouchUI(); }

	void SetUp() override
	{
		uitest::UITest::SetUp();
		this->touch = static_cast<TouchUI*>(this->ui);
		this->debug = this->ui->debugUI;
		this->container = new tovanui::Container("cursor_container");
		this->dataset->registerObjects(this->container);
		this->root->addChild(this->container);
	}

	MultiTouchDebugCursor* makeCursor()
	{
		// Creating a cursor under this name sets MultiTouchDebugCursor::instance, and that pointer
		// is what the helper returns.
		this->debug->createCursor("kelm_debug_multitouch_cursor", this->container);
		return MultiTouchDebugCursor::instance;
	}

	// The pointer, and the cursor container that follows it, at a point; then a drawn frame.
	void moveTo(float x, float y)
	{
		tovanui::setCursorPosition(vekta::Vector2(x, y));
		this->container->setPosition(x, y);
		// Drawing is the frame in which a pressed cursor sends its touch list.
		if (MultiTouchDebugCursor::instance != nullptr)
		{
			MultiTouchDebugCursor::instance->draw();
		}
	}

	TouchUI* touch = nullptr;
	DebugUI* debug = nullptr;
	tovanui::Container* container = nullptr;
};

TEST_F(DebugCursorTest, TheCursorNameFollowsModeIdiomAltAndTheWindow)
{
	// A name is only given with debug mode on. With idiom 1, the visible window gives the arrow
	// and Alt gives the multitouch cursor. Idioms 2 and 3 never give the arrow, but Alt gives the
	// multitouch cursor even with the window hidden.
	const struct { bool debug; int idiom; bool alt; bool window; const char* name; } cases[] =
	{
		{ false, 1, true, true, "" },
		{ true, 1, false, false, "" },
		{ true, 1, false, true, "kelm_debug_cursor" },
		{ true, 1, true, true, "kelm_debug_multitouch_cursor" },
		{ true, 2, false, true, "" },
		{ true, 3, false, true, "" },
		{ true, 2, true, false, "kelm_debug_multitouch_cursor" },
		{ true, 3, true, false, "kelm_debug_multitouch_cursor" },
	};
	for (const auto& c : cases)
	{
		this->touch->debug = c.debug;
		this->touch->idiom = c.idiom;
		this->debug->altDown = c.alt;
		// show and hide are only called when the window's visibility has to change.
		if (c.window != this->debug->isVisible())
		{
			if (c.window)
			{
				this->debug->show();
			}
			else
			{
				this->debug->hide();
			}
		}
		EXPECT_EQ(std::string(this->debug->getCursorName()), c.name) << c.debug << " " << c.idiom << " " << c.alt << " " << c.window;
	}
	this->debug->hide();
	this->debug->altDown = false;
	this->touch->idiom = 1;
	// Over the scripting error screen the arrow is shown even though the window is hidden.
	this->ui->showScriptingError("broken");
	EXPECT_EQ(std::string(this->debug->getCursorName()), "kelm_debug_cursor") << "over the error screen";
}

TEST_F(DebugCursorTest, TheArrowIsALineStripWithItsTipAtThePointer)
{
	this->debug->createCursor("kelm_debug_cursor", this->container);
	// A name other than the two cursor names adds nothing to the container.
	this->debug->createCursor("something_else", this->container);
	ASSERT_EQ(this->container->getChildren().size(), 1u) << "other names build nothing";
	LineObject* arrow = dynamic_cast<LineObject*>(this->container->getChildren()[0]);
	ASSERT_NE(arrow, nullptr);
	EXPECT_EQ(std::string(arrow->getProperty("render_op")), "line_strip");
	EXPECT_EQ(arrow->getCenter(), vekta::Vector2(0.0f, 0.0f));
	// Scaled to 4 percent of the root width on both axes. With its centre at 0,0, its tip sits at
	// the container's position.
	EXPECT_EQ(arrow->getScale(), vekta::Vector2(RootWidth * 0.04f, RootWidth * 0.04f));
	EXPECT_EQ(this->dataset->tryGetObject(arrow->getName()), arrow);
}

TEST_F(DebugCursorTest, APressSendsThePointerItsMirrorAndWithCtrlThePivot)
{
	MultiTouchDebugCursor* cursor = this->makeCursor();
	ASSERT_NE(cursor, nullptr);
	// The mirror is the pointer reflected through the pivot: 100,100 gives 700,500, that is 2 ×
	// 400 − 100 and 2 × 300 − 100.
	EXPECT_EQ(cursor->pivot, vekta::Vector2(400.0f, 300.0f));
	const struct { bool ctrl; Points sent; } cases[] =
	{
		{ false, { { 100, 100 }, { 700, 500 } } },
		{ true, { { 100, 100 }, { 700, 500 }, { 400, 300 } } },
	};
	for (const auto& c : cases)
	{
		this->touch->touches.clear();
		this->debug->ctrlDown = c.ctrl;
		this->moveTo(100.0f, 100.0f);
		// A press followed by two unmoved frames sends a single list. With Ctrl held, the pivot is
		// added as a third point.
		cursor->setPressed(true);
		this->moveTo(100.0f, 100.0f);
		this->moveTo(100.0f, 100.0f);
		EXPECT_EQ(this->touch->touches, std::vector<Points>({ c.sent })) << "a press without movement sends one list";
		EXPECT_FALSE(this->debug->onPointerReleased(1)) << "the release ends the touch";
		EXPECT_EQ(this->touch->touches.back(), Points()) << "with the empty list";
	}
	this->debug->ctrlDown = false;
}

TEST_F(DebugCursorTest, MovingWhilePressedSendsEveryFrameAndShiftDragsThePivot)
{
	MultiTouchDebugCursor* cursor = this->makeCursor();
	this->moveTo(100.0f, 100.0f);
	cursor->setPressed(true);
	this->moveTo(110.0f, 100.0f);
	this->moveTo(110.0f, 100.0f);
	// Once the pointer has moved, every frame sends until the release, whether or not it moved
	// again; x = 110 mirrors to 690.
	std::vector<Points> expected = { { { 100, 100 }, { 700, 500 } }, { { 110, 100 }, { 690, 500 } }, { { 110, 100 }, { 690, 500 } } };
	EXPECT_EQ(this->touch->touches, expected) << "from the first movement on, every frame until the release";

	this->debug->shiftDown = true;
	// With Shift held, the pivot moves with the pointer by 60, 20 to reach 450, 320. The mirror
	// keeps its offset: 2 × 450 − 160 = 740 and 2 × 320 − 120 = 520.
	this->moveTo(160.0f, 120.0f);
	this->debug->shiftDown = false;
	EXPECT_EQ(cursor->pivot, vekta::Vector2(450.0f, 320.0f));
	EXPECT_EQ(this->touch->touches.back(), Points({ { 160, 120 }, { 740, 520 } })) << "the mirror keeps its distance";

	// A cursor destroyed mid-touch (Alt let go) ends the touch.
	this->touch->touches.clear();
	// Destroying the cursor clears instance and sends one empty list, and afterwards the release
	// reports true.
	this->dataset->destroyObjects(cursor);
	EXPECT_EQ(MultiTouchDebugCursor::instance, nullptr);
	EXPECT_EQ(this->touch->touches, std::vector<Points>({ Points() }));
	EXPECT_TRUE(this->debug->onPointerReleased(1)) << "without the cursor the release passes";
}
