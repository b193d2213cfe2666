// The scroll area: the drag threshold and the cancel of the pressed child, frame-by-frame
// drag and glide, the grid bend, the wheel, touch mode, nested areas and odd time steps.

#include "scroll_test_support.h"

#include <tovan/Window.h>

using namespace tovanui;

namespace
{
	// A 100 x 400 list in a 100 x 100 view, with a button at its top.
	const char* const list =
		"<Object type='Container' name='view' rect='0,0,100,100'>"
		" <Object type='ScrollArea' name='area' rect='0,0,100,400' allow_drag='1'>"
		"  <Object type='ImageButton' name='item' rect='0,0,100,100' image='normal'/>"
		" </Object>"
		"</Object>";

	const char* const listWithBar =
		"<Object type='Container' name='view' rect='0,0,100,100'>"
		" <Object type='ScrollArea' name='area' rect='0,0,100,400' allow_drag='1'>"
		"  <Object type='ImageButton' name='item' rect='0,0,100,100' image='normal'/>"
		" </Object>"
		" <Object type='ScrollBarV' name='bar' rect='92,0,8,100'/>"
		"</Object>";
}

// Checks a new area's defaults, that each of the five properties reads back in its own format, and
// that the view's link to its scroll area follows the child being removed and added again.
TEST_F(ScrollTest, DefaultsPropertiesAndRegistration)
{
	// Loading the list sets the fixture's area pointer, which is compared below with the view's
	// own link.
	this->loadScroll(list);
	ScrollArea fresh("fresh");
	EXPECT_TRUE(fresh.isClip());
	EXPECT_EQ(fresh.getDebugColor(), tovan::Color(255, 255, 0, 32));
	// Values are read back as text: booleans come back as "1" (from both "1" and "true"), numbers
	// with six decimals, and the non-numeric "x" is still accepted and reads back as zero.
	const struct { const char* name; const char* value; const char* readBack; } properties[] =
	{
		{ "allow_drag", "1", "1" },
		{ "inertia", "1500", "1500.000000" },
		{ "drag_threshold", "x", "0.000000" },
		{ "drag_max_speed", "500", "500.000000" },
		{ "swap_scroll_wheels", "true", "1" },
	};
	for (const auto& p : properties)
	{
		EXPECT_TRUE(fresh.setProperty(p.name, p.value)) << p.name;
		EXPECT_EQ(fresh.getProperty(p.name), p.readBack) << p.name;
	}
	// The area's descriptions are those of a plain Object plus one for each of the five properties
	// above.
	EXPECT_EQ(fresh.getPropertyDescriptions().size(), Object("o").getPropertyDescriptions().size() + 5);
	Container* view = this->object<Container>("view");
	EXPECT_EQ(view->getScrollArea(), this->area);
	// Removing the area clears the view's link, and adding it again restores it.
	view->removeChild(this->area);
	EXPECT_EQ(view->getScrollArea(), nullptr);
	view->addChild(this->area);
	EXPECT_EQ(view->getScrollArea(), this->area);
	// A copy has the settings, not the drag state.
	this->area->setScrollOffset(0.0f, 50.0f);
	// The copy comes back with no parent and belongs to the test, which deletes it at the end.
	ScrollArea* copy = this->area->clone();
	EXPECT_TRUE(copy->isAllowDrag());
	EXPECT_FALSE(copy->isDragging());
	EXPECT_EQ(copy->getParent(), nullptr);
	delete copy;
}

TEST_F(ScrollTest, OffsetIsClampedToTheContent)
{
	this->loadScroll(list);
	// The 400-high content in a 100-high view allows vertical offsets from 0 to 300; the width
	// equals the view's, so x is always clamped to 0. For example, 500 becomes 300 and -20 becomes
	// 0.
	const struct { float x, y; float wantX, wantY; } cases[] =
	{
		{ 0, 150, 0, 150 },
		{ 0, 500, 0, 300 },
		{ 0, -20, 0, 0 },
		{ 30, 10, 0, 10 },
	};
	for (const auto& c : cases)
	{
		this->area->setScrollOffset(c.x, c.y);
		EXPECT_EQ(this->area->getScrollOffset(), vekta::Vector2(c.wantX, c.wantY)) << c.x << "," << c.y;
		// The area moves up by the offset, so its y is always the negated offset.
		EXPECT_EQ(this->area->getY(), -c.wantY);
	}
	// Shrinking the content re-clamps at once.
	this->area->setScrollOffset(0.0f, 300.0f);
	// A height of 250 leaves a range of 0 to 150, so the offset of 300 drops to 150 with no
	// further call.
	this->area->setHeight(250.0f);
	EXPECT_EQ(this->offsetY(), 150.0f);
	this->area->setScrollOffset(0.0f, 10.4f);
	// Snapping rounds 10.4 down to the whole pixel 10.
	this->area->snapScrollOffset();
	EXPECT_EQ(this->offsetY(), 10.0f);
}

TEST_F(ScrollTest, PressThatStaysUnderTheThresholdClicksTheChild)
{
	this->loadScroll(list);
	ImageButton* item = this->object<ImageButton>("item");
	this->listen(item);
	this->at(50.0f, 50.0f);
	this->press();
	EXPECT_TRUE(this->area->isPushed());
	EXPECT_TRUE(item->isPushed());
	// 15 pixels in each axis: still a press.
	this->frame(65.0f, 35.0f, 0.125f);
	// This frame is 29 pixels below the previous one but still within 15 pixels of the press point
	// (50, 50) in each axis, so no drag starts.
	this->frame(64.0f, 64.0f, 0.125f);
	EXPECT_FALSE(this->area->isDragging());
	EXPECT_EQ(this->offsetY(), 0.0f);
	this->release();
	std::vector<std::string> events = this->events();
	// A Click with key 1 reaches the item's listener, so the pressed child was not cancelled.
	EXPECT_NE(std::find(events.begin(), events.end(), "item:Click key 1"), events.end());
}

TEST_F(ScrollTest, DragFollowsTheCursorCancelsTheChildAndGlides)
{
	this->loadScroll(list);
	ImageButton* item = this->object<ImageButton>("item");
	this->listen(item);
	this->at(50.0f, 90.0f);
	this->press();
	// Frames of 1/8 s: the drag starts 20 pixels up, then the content follows the cursor.
	const struct { float y; bool dragging; float offset; } frames[] =
	{
		{ 90, false, 0 },
		{ 80, false, 0 },
		{ 70, true, 20 },
		{ 20, true, 70 },
	};
	// The cursor is 10 pixels up at 80 with no drag, and 20 up at 70 when the drag starts. The
	// offset then jumps to the whole 20 pixels from the press, and at 20 it reaches 90 - 20 = 70.
	for (const auto& f : frames)
	{
		this->frame(50.0f, f.y, 0.125f);
		EXPECT_EQ(this->area->isDragging(), f.dragging) << f.y;
		EXPECT_EQ(this->offsetY(), f.offset) << f.y;
	}
	// Starting the drag took the press away from the button.
	EXPECT_FALSE(item->isPushed());
	// Released at 400 px/s with 2000 px/s^2: 0.2 s and 40 pixels of glide, on whole pixels.
	this->release();
	EXPECT_FALSE(this->area->isDragging());
	// The last frame moved 50 pixels in 1/8 s, which is 400 px/s. It is negative because the
	// cursor moved up.
	EXPECT_EQ(this->area->getDragSpeed(), vekta::Vector2(0.0f, -400.0f));
	// After the first 1/16 s the glide covers 400 × 0.0625 - 2000 × 0.0625² / 2 ≈ 21.1 pixels, so
	// the offset shows 91. The offset stops at 110, and the last sample repeats once the glide has
	// ended.
	EXPECT_EQ(this->glide(0.0625f), std::vector<float>({ 91, 104, 110, 110 }));
	EXPECT_FALSE(this->area->isScrolling());
	std::vector<std::string> events = this->events();
	// The cancelled press never produces a Click.
	EXPECT_EQ(std::find(events.begin(), events.end(), "item:Click key 1"), events.end());
}

TEST_F(ScrollTest, GlideSettingsAndLimits)
{
	// At 200 px/s the glide covers 200² / (2 × 2000) = 10 pixels, a quarter of the 40 at 400 px/s.
	// With inertia 100 the glide would run 400² / 200 = 800 pixels, so it stops at the 300 limit.
	const struct { const char* title; const char* settings; std::vector<float> offsets; } cases[] =
	{
		{ "no inertia: stops where released", "inertia='0'", { 70 } },
		{ "speed limit 200: a quarter of the distance", "drag_max_speed='200'", { 79, 80 } },
		{ "stopped by the far edge", "inertia='100'", { 95, 119, 143, 167, 190, 213, 235, 258, 279, 300, 300 } },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.title);
		this->loadScroll(std::string("<Object type='Container' name='view' rect='0,0,100,100'>"
			" <Object type='ScrollArea' name='area' rect='0,0,100,400' allow_drag='1' ") + c.settings + "/></Object>");
		this->at(50.0f, 90.0f);
		this->press();
		this->frame(50.0f, 70.0f, 0.125f);
		this->frame(50.0f, 20.0f, 0.125f);
		this->release();
		EXPECT_EQ(this->glide(0.0625f), c.offsets);
		EXPECT_FALSE(this->area->isScrolling());
		// Each case loads its own dataset, so the previous one is deleted and the pointer reset.
		delete this->ui;
		this->ui = nullptr;
	}
}

TEST_F(ScrollTest, GlideIsBentOntoTheGrid)
{
	// A grid of 50: released at 70 with 40 pixels to go, the glide ends on 100 instead of 110.
	this->loadScroll("<Object type='Container' name='view' rect='0,0,100,100'>"
		" <Object type='ScrollArea' name='area' rect='0,0,100,400' allow_drag='1'/>"
		" <Object type='ScrollBarV' name='bar' rect='92,0,8,100' grid_size='50'/>"
		"</Object>");
	this->at(50.0f, 90.0f);
	this->press();
	this->frame(50.0f, 70.0f, 0.125f);
	this->frame(50.0f, 20.0f, 0.125f);
	this->release();
	// Only the final resting offset is checked, not the path of the glide.
	std::vector<float> offsets = this->glide(0.0625f);
	ASSERT_FALSE(offsets.empty());
	EXPECT_EQ(offsets.back(), 100.0f);
}

TEST_F(ScrollTest, ZeroTimeStepAndZeroScaleKeepEverythingFinite)
{
	this->loadScroll("<Object type='Container' name='view' rect='0,0,100,100'>"
		" <Object type='ScrollArea' name='area' rect='0,0,400,400' allow_drag='1'/></Object>");
	this->at(50.0f, 90.0f);
	this->press();
	this->frame(50.0f, 70.0f, 0.125f);
	this->frame(50.0f, 20.0f, 0.125f);
	// The unfocused window's frame: no time passed, the cursor still moved.
	this->frame(50.0f, 10.0f, 0.0f);
	// The cursor move is still applied at zero time: 90 - 10 = 80.
	EXPECT_EQ(this->offsetY(), 80.0f);
	// The speed keeps the -400 of the last timed frame instead of dividing 10 pixels by zero
	// seconds.
	EXPECT_EQ(this->area->getDragSpeed(), vekta::Vector2(0.0f, -400.0f));
	// A horizontal scale of 0 leaves that axis where the drag began.
	this->area->setScale(vekta::Vector2(0.0f, 1.0f));
	// The cursor moves 40 pixels left over 400-wide content, but the zero x scale keeps the x
	// offset at 0.
	this->frame(10.0f, 10.0f, 0.125f);
	EXPECT_EQ(this->offsetX(), 0.0f);
	// The scale is restored before the release, so the glide below runs with a normal scale.
	this->area->setScale(vekta::Vector2(1.0f, 1.0f));
	this->release();
	// A glide stepped with zero time must not produce NaN or infinite offsets.
	for (float offset : this->glide(0.0f))
	{
		EXPECT_TRUE(std::isfinite(offset));
	}
	for (float offset : this->glide(0.0625f))
	{
		EXPECT_TRUE(std::isfinite(offset));
	}
	EXPECT_TRUE(std::isfinite(this->area->getDragSpeed().x));
	EXPECT_TRUE(std::isfinite(this->area->getDragSpeed().y));
}

// Content the size of the view has no room to scroll, so even moves of 70 pixels never start a
// drag and the area stays at the origin.
TEST_F(ScrollTest, AreaThatFitsNeverDrags)
{
	this->loadScroll("<Object type='Container' name='view' rect='0,0,100,100'>"
		" <Object type='ScrollArea' name='area' rect='0,0,100,100' allow_drag='1'/></Object>");
	this->at(50.0f, 90.0f);
	this->press();
	this->frame(50.0f, 20.0f, 0.125f);
	this->frame(10.0f, 10.0f, 0.125f);
	EXPECT_FALSE(this->area->isDragging());
	EXPECT_EQ(this->area->getPosition(), vekta::Vector2(0.0f, 0.0f));
	this->release();
}

TEST_F(ScrollTest, TouchModeFollowsHalfWay)
{
	this->loadScroll(list);
	this->window.setInputMode(tovan::Window::TOUCH);
	this->at(50.0f, 90.0f);
	this->press();
	// Once the drag has started at 20, the cursor at 50 aims for 40, and each frame closes half of
	// the gap that is left: 20, 30, 35, 37.5.
	const struct { float y; float offset; } frames[] = { { 70, 20 }, { 50, 30 }, { 50, 35 }, { 50, 37.5f } };
	for (const auto& f : frames)
	{
		this->frame(50.0f, f.y, 0.125f);
		EXPECT_EQ(this->offsetY(), f.offset) << f.y;
	}
	this->release();
	// The fixture's window is put back into mouse mode.
	this->window.setInputMode(tovan::Window::MOUSE);
}

TEST_F(ScrollTest, WheelScrollsThroughTheBars)
{
	// Without a bar the wheel is not taken. One notch is 32 pixels, a notch back from 0 stops at
	// 0, and swapped wheels turn the horizontal notch into a vertical scroll. With inertia the
	// glide lands exactly on 32, and a grid of 50 stretches that step to 50.
	const struct { const char* title; const char* areaSettings; const char* barSettings; float x, y; bool taken; float offset; } cases[] =
	{
		{ "no bar: not handled", "inertia='0'", nullptr, 0, 1, false, 0 },
		{ "at once without inertia", "inertia='0'", "", 0, 1, true, 32 },
		{ "two notches", "inertia='0'", "", 0, 2, true, 64 },
		{ "back at the start", "inertia='0'", "", 0, -1, true, 0 },
		{ "swapped wheels", "inertia='0' swap_scroll_wheels='1'", "", 1, 0, true, 32 },
		{ "glides exactly one notch", "", "", 0, 1, true, 32 },
		{ "extended to the grid", "", "grid_size='50'", 0, 1, true, 50 },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.title);
		// A null bar setting leaves the bar out entirely; an empty one adds a plain bar.
		std::string bar = (c.barSettings != nullptr ?
			std::string("<Object type='ScrollBarV' name='bar' rect='92,0,8,100' ") + c.barSettings + "/>" : "");
		this->loadScroll(std::string("<Object type='Container' name='view' rect='0,0,100,100'>"
			" <Object type='ScrollArea' name='area' rect='0,0,100,400' ") + c.areaSettings + "/>" + bar + "</Object>");
		this->at(50.0f, 50.0f);
		// The return value says whether any object took the wheel.
		EXPECT_EQ(this->root->dispatchMouseScroll(c.x, c.y), c.taken);
		this->glide(0.0625f);
		EXPECT_EQ(this->offsetY(), c.offset);
		// Outside the view the wheel does nothing.
		this->at(200.0f, 200.0f);
		EXPECT_FALSE(this->root->dispatchMouseScroll(0.0f, 1.0f));
		delete this->ui;
		this->ui = nullptr;
	}
}

TEST_F(ScrollTest, NestedAreaTakesThePressOfItsOwnContent)
{
	this->loadScroll(
		"<Object type='Container' name='view' rect='0,0,200,200'>"
		" <Object type='ScrollArea' name='area' rect='0,0,200,800' allow_drag='1'>"
		"  <Object type='ImageButton' name='outer_item' rect='0,0,200,50' image='normal'/>"
		"  <Object type='Container' name='strip' rect='0,100,200,50'>"
		"   <Object type='ScrollArea' name='inner' rect='0,0,600,50' allow_drag='1'>"
		"    <Object type='ImageButton' name='inner_item' rect='0,0,100,50' image='normal'/>"
		"   </Object>"
		"  </Object>"
		" </Object>"
		"</Object>");
	ScrollArea* inner = this->object<ScrollArea>("inner");
	// The strip covers y 100 to 150. A press inside it goes to the inner area even at x 150, which
	// lies past the inner item's 100 pixels, and the outer area is not pushed.
	const struct { const char* title; float x, y; bool outer; bool innerPushed; } cases[] =
	{
		{ "an item of the outer area", 50, 20, true, false },
		{ "an item of the inner area", 50, 120, false, true },
		{ "the inner area itself", 150, 120, false, true },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.title);
		this->at(c.x, c.y);
		// The remembered child under the cursor is cleared so each press is routed from the new
		// point.
		this->ui->clearChildUnderCursor();
		this->press();
		EXPECT_EQ(this->area->isPushed(), c.outer);
		EXPECT_EQ(inner->isPushed(), c.innerPushed);
		this->release();
	}
	// Dragging sideways on the inner strip moves only the inner content.
	this->at(150.0f, 120.0f);
	this->press();
	// The cursor moves 100 pixels left in two frames. The inner area is 600 wide in a 200-wide
	// strip and can scroll up to 400, so its x offset becomes 100.
	this->frame(100.0f, 120.0f, 0.125f);
	this->frame(50.0f, 120.0f, 0.125f);
	this->release();
	EXPECT_EQ(inner->getScrollOffset().x, 100.0f);
	EXPECT_EQ(this->offsetY(), 0.0f);
}
