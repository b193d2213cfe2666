// Scroll bars: joining the container, the skin buttons and custom buttons, slider layout,
// steps, page jumps, slider drags, glides that end on the grid, and the fading plain thumb.

#include "scroll_test_support.h"

#include "tovanui/ScrollBarButtonBackground.h"
#include "tovanui/ScrollBarButtonForward.h"
#include "tovanui/ScrollBarButtonSlider.h"
#include "tovanui/ScrollBarH.h"

using namespace tovanui;

namespace
{
	// The images of the skin "sk": 8 wide; the track and sliders 16 high, the arrows 8.
	const std::string skinTexture =
		"<Texture filename='bar' load_mode='immediate' prefix_images='false'>"
		" <Image name='sk/v_background' rect='0,0,8,16'/>"
		" <Image name='sk/v_slider_normal' rect='8,0,8,16'/><Image name='sk/v_slider_hover' rect='16,0,8,16'/>"
		" <Image name='sk/v_slider_pushed' rect='24,0,8,16'/>"
		" <Image name='sk/down_normal' rect='32,0,8,8'/><Image name='sk/down_hover' rect='40,0,8,8'/>"
		" <Image name='sk/down_pushed' rect='48,0,8,8'/>"
		" <Image name='sk/up_normal' rect='32,8,8,8'/><Image name='sk/up_hover' rect='40,8,8,8'/>"
		" <Image name='sk/up_pushed' rect='48,8,8,8'/>"
		"</Texture>";

	// A 100 x 400 area in a 100 x 100 view with a vertical bar of 8 x 100.
	std::string view(const std::string& areaSettings, const std::string& barSettings, const std::string& barChildren = "")
	{
		// The bar is built with its centre at 0,0, and any children passed in are placed inside
		// the bar element.
		return "<Object type='Container' name='view' rect='0,0,100,100'>"
			" <Object type='ScrollArea' name='area' rect='0,0,100,400' " + areaSettings + "/>"
			" <Object type='ScrollBarV' name='bar' rect='92,0,8,100' center='0,0' " + barSettings + ">" + barChildren +
			" </Object>"
			"</Object>";
	}
}

// Adds the loaded vertical bar to the scroll fixture, along with a click that is given in a
// button's own coordinates.
class ScrollBarTest : public ScrollTest
{
protected:
	ScrollBarV* bar = nullptr;

	void loadBar(const std::string& areaSettings, const std::string& barSettings, const std::string& barChildren = "")
	{
		// The 64 x 16 texture file is written before the load, so the immediately loaded skin
		// texture can find it; every skin image lies inside it.
		kelmtest::writePng(this->path("ui/bar.png"), 64, 16);
		this->loadScroll(view(areaSettings, barSettings, barChildren), skinTexture);
		this->bar = this->object<ScrollBarV>("bar");
	}

	// Clicks the button at a point of it.
	void click(ImageButton* button, float x, float y)
	{
		// The button-local point is converted to window coordinates for the cursor.
		vekta::Vector2 point = button->getDerivedPoint(vekta::Vector2(x, y));
		this->at(point.x, point.y);
		this->ui->clearChildUnderCursor();
		this->press();
		this->release();
		// Pending events are processed after the release so the click is handled before the caller
		// checks the offset.
		this->ui->processEvents();
	}
};

TEST_F(ScrollBarTest, JoinsOnlyAContainer)
{
	this->loadBar("", "");
	Container* view = this->object<Container>("view");
	EXPECT_EQ(view->getScrollBarV(), this->bar);
	EXPECT_EQ(view->getScrollBarH(), nullptr);
	LogListener log;
	// Removing the bar clears the view's vertical link.
	view->removeChild(this->bar);
	EXPECT_EQ(view->getScrollBarV(), nullptr);
	Object* plain = new Object("plain");
	this->root->registerChild(plain);
	// Added to a plain Object, the bar logs that it is not attached to a Container.
	plain->addChild(this->bar);
	EXPECT_TRUE(log.contains("ScrollBar 'bar' not attached to object of class Container!"));
	// A detached bar has no area to move: the jump is 0, and a scroll value plus an update leave
	// the offset at 0.
	EXPECT_TRUE(this->bar->_checkAreaSize());
	EXPECT_EQ(this->bar->_calcScrollJump(0, 50, 8, 100), 0.0f);
	this->bar->addScrollValue(32.0f);
	this->bar->update(0.1f);
	EXPECT_EQ(this->offsetY(), 0.0f);
	ScrollBarH horizontal("horizontal");
	EXPECT_EQ(horizontal.getClassName(), "ScrollBarH");
	// The horizontal bar's forward button uses "right_normal", where the vertical bar uses "down".
	EXPECT_EQ(horizontal.getSkinNameForwardNormal(), "right_normal");
	EXPECT_EQ(horizontal._calcScrollMove(1.5f, 3.0f), 48.0f);
	EXPECT_EQ(this->bar->_calcScrollMove(1.5f, -0.51f), -16.0f);
}

TEST_F(ScrollBarTest, PropertiesReadBack)
{
	// "false" and "0" both read back as "0", the grid as "25.000000", and the unset skin as empty
	// text.
	this->loadBar("", "grid_size='25' use_fading='0' height_hide='false' use_stretched_slider='0'");
	const struct { const char* name; const char* value; } properties[] =
	{
		{ "skin", "" }, { "grid_size", "25.000000" }, { "use_fading", "0" }, { "height_hide", "0" }, { "use_stretched_slider", "0" },
	};
	for (const auto& p : properties)
	{
		EXPECT_EQ(this->bar->getProperty(p.name), p.value) << p.name;
	}
	EXPECT_EQ(this->bar->getPropertyDescriptions().size(), Object("o").getPropertyDescriptions().size() + 5);
	// Unparsable text is still accepted and sets the grid to 0, while an unknown property name is
	// rejected.
	EXPECT_TRUE(this->bar->setProperty("grid_size", "junk"));
	EXPECT_EQ(this->bar->getGridSize(), 0.0f);
	EXPECT_FALSE(this->bar->setProperty("no_such", "1"));
}

TEST_F(ScrollBarTest, SkinBuildsFourButtonsAndLaysThemOut)
{
	this->loadBar("inertia='0'", "skin='sk'");
	ImageButton* background = this->bar->getSkinButton(ScrollBar::BACKGROUND);
	ImageButton* slider = this->bar->getSkinButton(ScrollBar::SLIDER);
	ImageButton* forward = this->bar->getSkinButton(ScrollBar::FORWARD);
	ImageButton* backward = this->bar->getSkinButton(ScrollBar::BACKWARD);
	ASSERT_NE(background, nullptr);
	ASSERT_NE(slider, nullptr);
	ASSERT_NE(forward, nullptr);
	ASSERT_NE(backward, nullptr);
	EXPECT_EQ(background->getClassName(), "ScrollBarButtonBackground");
	// Generated buttons carry a class-based name prefix and are registered in the dataset under
	// that name.
	EXPECT_EQ(background->getName().substr(0, 31), "tovanui::ScrollButtonBackground");
	EXPECT_EQ(this->ui->tryGetObject(slider->getName()), slider);
	// Image names get the dataset's "ui." prefix. The track uses one image for all three states.
	EXPECT_EQ(background->getImageName(), "ui.sk/v_background");
	EXPECT_EQ(background->getHoverImageName(), "ui.sk/v_background");
	EXPECT_EQ(background->getPushedImageName(), "ui.sk/v_background");
	EXPECT_EQ(slider->getImageName(), "ui.sk/v_slider_normal");
	EXPECT_EQ(slider->getHoverImageName(), "ui.sk/v_slider_hover");
	EXPECT_EQ(slider->getPushedImageName(), "ui.sk/v_slider_pushed");
	EXPECT_EQ(forward->getImageName(), "ui.sk/down_normal");
	EXPECT_EQ(backward->getPushedImageName(), "ui.sk/up_pushed");
	// Track between the arrows; the slider is a quarter of the track (a quarter of the content shows).
	EXPECT_EQ(backward->getY(), 0.0f);
	// The track fills the 100 pixels left between the two 8-pixel arrows: 100 - 2 × 8 = 84,
	// starting at y 8.
	EXPECT_EQ(background->getRect(), vekta::Rectangle(0, 8, 8, 84));
	EXPECT_EQ(forward->getY(), 92.0f);
	EXPECT_TRUE(forward->isAnchorBottom());
	EXPECT_FALSE(forward->isAnchorTop());
	// 84 × 100 / 400 = 21.
	EXPECT_EQ(slider->getHeight(), 21.0f);
	EXPECT_EQ(slider->getY(), 8.0f);
	// The slider has 84 - 21 = 63 pixels of travel for 300 pixels of offset. An offset of 150
	// gives 8 + 31.5, shown as 40; 300 gives 8 + 63 = 71; and 0 gives the track start at 8.
	const struct { float offset; float sliderY; } positions[] = { { 150, 40 }, { 300, 71 }, { 0, 8 } };
	for (const auto& p : positions)
	{
		this->area->setScrollOffset(0.0f, p.offset);
		// A zero-time update is enough to lay the slider out again.
		this->ui->update(0.0f);
		EXPECT_EQ(slider->getY(), p.sliderY) << p.offset;
	}
	// Back to the plain look: the buttons go.
	std::string sliderName = slider->getName();
	// Clearing the skin removes all four generated buttons and unregisters them from the dataset.
	this->bar->setProperty("skin", "");
	EXPECT_EQ(this->bar->getSkinButton(ScrollBar::SLIDER), nullptr);
	EXPECT_EQ(this->bar->getChildObjects().size(), 0u);
	EXPECT_EQ(this->ui->tryGetObject(sliderName), nullptr);
}

TEST_F(ScrollBarTest, StretchedSliderLength)
{
	// A slider is 84 × 100 / content high, so content of 200 gives 42. Very long content is held
	// at 8. Content of 100 or less fills the whole 84. An unstretched slider keeps its image's 16.
	const struct { float content; const char* settings; float length; float y; } cases[] =
	{
		{ 200, "", 42, 8 },
		{ 100000, "", 8, 8 },
		{ 100, "", 84, 8 },
		{ 50, "", 84, 8 },
		{ 200, "use_stretched_slider='0'", 16, 8 },
	};
	for (const auto& c : cases)
	{
		this->loadBar("", std::string("skin='sk' ") + c.settings);
		this->area->setHeight(c.content);
		this->ui->update(0.0f);
		// With no custom slider, getButton returns the skin's slider.
		ImageButton* slider = this->bar->getButton(ScrollBar::SLIDER);
		EXPECT_EQ(slider->getHeight(), c.length) << c.content;
		EXPECT_EQ(slider->getY(), c.y) << c.content;
		delete this->ui;
		this->ui = nullptr;
	}
}

TEST_F(ScrollBarTest, CustomButtonsTakeThePlaceOfTheSkin)
{
	this->loadBar("", "skin='sk'",
		"<Object type='ScrollBarButtonSlider' name='knob' rect='0,0,8,20' image='sk/v_slider_normal'/>");
	ScrollBarButtonSlider* knob = this->object<ScrollBarButtonSlider>("knob");
	ImageButton* skinSlider = this->bar->getSkinButton(ScrollBar::SLIDER);
	ASSERT_NE(skinSlider, nullptr);
	// A custom slider placed in the bar is preferred over the skin's. Only the skin slider is
	// hidden, so the skin's arrows stay visible.
	EXPECT_EQ(this->bar->getCustomButton(ScrollBar::SLIDER), knob);
	EXPECT_EQ(this->bar->getButton(ScrollBar::SLIDER), knob);
	EXPECT_FALSE(skinSlider->isVisible());
	EXPECT_TRUE(this->bar->getSkinButton(ScrollBar::FORWARD)->isVisible());
	// A custom slider keeps its length and is only moved; in the middle when the content fits.
	this->area->setScrollOffset(0.0f, 300.0f);
	this->ui->update(0.0f);
	EXPECT_EQ(knob->getHeight(), 20.0f);
	EXPECT_EQ(knob->getY(), 72.0f);
	this->area->setHeight(100.0f);
	this->ui->update(0.0f);
	EXPECT_EQ(knob->getY(), 40.0f);
	// Removing the knob shows the skin slider again, and adding it back hides it.
	this->bar->removeChild(knob);
	EXPECT_EQ(this->bar->getCustomButton(ScrollBar::SLIDER), nullptr);
	EXPECT_TRUE(skinSlider->isVisible());
	this->bar->addChild(knob);
	EXPECT_FALSE(skinSlider->isVisible());
}

TEST_F(ScrollBarTest, StepButtons)
{
	// The default step is 32, and a grid replaces it with its own size, so -40 steps by 40. Two
	// clicks during one glide add to 64. With a grid of 250, the second step is stopped at 300,
	// and a step back from there gives 300 - 250 = 50.
	const struct { const char* title; const char* area; const char* grid; int clicks; float offset; float back; } cases[] =
	{
		{ "32 pixels at once", "inertia='0'", "", 1, 32, 0 },
		{ "grid step at once", "inertia='0'", "grid_size='50'", 1, 50, 0 },
		{ "negative grid counts by size", "inertia='0'", "grid_size='-40'", 1, 40, 0 },
		{ "a glide of exactly one step", "", "", 1, 32, 0 },
		{ "a glide ending on the grid", "", "grid_size='50'", 1, 50, 0 },
		{ "a second step during the glide adds to it", "", "", 2, 64, 32 },
		{ "stops at the end", "inertia='0'", "grid_size='250'", 2, 300, 50 },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.title);
		this->loadBar(c.area, std::string("skin='sk' ") + c.grid);
		ImageButton* forward = this->bar->getButton(ScrollBar::FORWARD);
		for (int i = 0; i < c.clicks; ++i)
		{
			// The point (4, 4) is the middle of the 8 x 8 arrow.
			this->click(forward, 4, 4);
			// The update between clicks lets the second click arrive while the first glide is
			// still running.
			this->ui->update(0.0625f);
		}
		this->glide(0.0625f);
		EXPECT_EQ(this->offsetY(), c.offset);
		this->click(this->bar->getButton(ScrollBar::BACKWARD), 4, 4);
		this->glide(0.0625f);
		EXPECT_EQ(this->offsetY(), c.back);
		delete this->ui;
		this->ui = nullptr;
	}
}

TEST_F(ScrollBarTest, PageJumpsTowardsTheClick)
{
	this->loadBar("inertia='0'", "skin='sk'");
	ImageButton* background = this->bar->getButton(ScrollBar::BACKGROUND);
	// The track is 84 high: near its end a page forward, near its start a page back.
	const struct { float y; float offset; } clicks[] = { { 80, 100 }, { 80, 200 }, { 80, 300 }, { 80, 300 }, { 2, 200 }, { 40, 100 } };
	for (const auto& c : clicks)
	{
		this->click(background, 4, c.y);
		EXPECT_EQ(this->offsetY(), c.offset) << c.y;
	}
	// With a last argument of 0 the jump is 0.
	EXPECT_EQ(this->bar->_calcScrollJump(4, 10, 8, 0), 0.0f);
}

TEST_F(ScrollBarTest, DraggingTheSliderScrolls)
{
	this->loadBar("inertia='0'", "skin='sk'");
	ImageButton* slider = this->bar->getButton(ScrollBar::SLIDER);
	vekta::Vector2 grab = slider->getDerivedPoint(vekta::Vector2(4, 5));
	this->at(grab.x, grab.y);
	this->ui->clearChildUnderCursor();
	this->press();
	this->ui->processEvents();
	ASSERT_TRUE(slider->isPushed());
	// The track leaves 84 - 21 = 63 pixels of travel for 300 pixels of content.
	const struct { float dy; float offset; float sliderY; } moves[] = { { 21, 100, 29 }, { 63, 300, 71 }, { 100, 300, 71 }, { -30, 0, 8 } };
	for (const auto& m : moves)
	{
		this->at(grab.x, grab.y + m.dy);
		// A mouse move alone updates the offset and the slider; no frame update is needed.
		this->root->dispatchMouseMove();
		EXPECT_EQ(this->offsetY(), m.offset) << m.dy;
		EXPECT_EQ(slider->getY(), m.sliderY) << m.dy;
	}
	this->release();
	// A slider that fills its track has nowhere to go.
	this->area->setHeight(100.0f);
	this->ui->update(0.0f);
	this->bar->_moveScrollBar(0.0f, 10.0f);
	EXPECT_EQ(this->area->getY(), 0.0f);
	this->area->setHeight(400.0f);
	// An unstretched slider forced to the track's 84 pixels also leaves no travel.
	this->bar->setUseStretchedSlider(false);
	slider->setHeight(84.0f);
	this->bar->_moveScrollBar(0.0f, 10.0f);
	EXPECT_EQ(this->area->getY(), 0.0f);
}

TEST_F(ScrollBarTest, GlideOfAStepEndsOnTheGridLine)
{
	// Started 20 pixels past a line of a 50 grid: a step of 32 ends on the next line ahead.
	this->loadBar("", "grid_size='50'");
	// 70 + 32 = 102, and the glide settles on the grid line at 100.
	this->area->setScrollOffset(0.0f, 70.0f);
	this->bar->addScrollValue(32.0f);
	this->glide(0.0625f);
	EXPECT_EQ(this->offsetY(), 100.0f);
	// A container no higher than the grid moves on to the next line in the direction of travel.
	this->object<Container>("view")->setHeight(40.0f);
	this->area->setScrollOffset(0.0f, 110.0f);
	this->bar->addScrollValue(5.0f);
	this->glide(0.0625f);
	EXPECT_EQ(this->offsetY(), 150.0f);
}

TEST_F(ScrollBarTest, PlainThumbFollowsAndFades)
{
	const struct { const char* title; const char* settings; float content; std::vector<bool> shown; } cases[] =
	{
		{ "fades 1 s after the glide", "", 400, { true, true, true, true, false } },
		{ "stays without fading", "use_fading='0'", 400, { true, true, true, true, true } },
		{ "hidden while the content fits", "use_fading='0'", 100, { false, false, false, false, false } },
		{ "shown while it fits without height hide", "use_fading='0' height_hide='0'", 100, { true, true, true, true, true } },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.title);
		this->loadBar("", c.settings);
		this->area->setHeight(c.content);
		this->bar->setColor(tovan::Color(255, 255, 255, 200));
		std::vector<bool> shown;
		// While scrolling, then 0.5, 0.75, 0.875 and 1 s after it stopped.
		const float steps[] = { 0.0f, 0.5f, 0.25f, 0.125f, 0.125f };
		for (float step : steps)
		{
			// A drag speed of 1 on the first step counts as scrolling; every later step is still.
			this->area->setDragSpeed(vekta::Vector2(0.0f, step == 0.0f ? 1.0f : 0.0f));
			this->bar->update(step);
			this->rendering()->rects.clear();
			this->bar->draw();
			// The thumb counts as shown when drawing produced any rectangle.
			shown.push_back(!this->rendering()->rects.empty());
		}
		EXPECT_EQ(shown, c.shown);
		delete this->ui;
		this->ui = nullptr;
	}
	// The thumb: a quarter of the bar, moved down by a quarter when a quarter is scrolled; half
	// transparent half-way through its fade.
	this->loadBar("", "");
	this->bar->setColor(tovan::Color(255, 255, 255, 200));
	this->area->setScrollOffset(0.0f, 100.0f);
	// The thumb is 100 × 100 / 400 = 25 high, moved down by 100 / 400 of the 100-pixel bar, which
	// is 25.
	EXPECT_EQ(this->bar->_getBarDrawRect(), vekta::Rectangle(0, 25, 8, 25));
	this->area->setDragSpeed(vekta::Vector2(0.0f, 10.0f));
	// Drawing while the speed is non-zero shows the thumb at full colour before the fade starts.
	this->bar->draw();
	this->area->setDragSpeed(vekta::Vector2());
	this->ui->update(0.875f);
	this->rendering()->rects.clear();
	this->bar->draw();
	ASSERT_EQ(this->rendering()->rects.size(), 1u);
	// 0.875 s after stopping, the alpha has fallen from 200 to 100.
	EXPECT_EQ(this->rendering()->rects[0].color, tovan::Color(255, 255, 255, 100));
}

TEST_F(ScrollBarTest, CopyBuildsItsOwnButtons)
{
	this->loadBar("", "skin='sk'");
	ScrollBarV* copy = this->bar->clone();
	for (int part = ScrollBar::BACKGROUND; part <= ScrollBar::BACKWARD; ++part)
	{
		// The copy keeps the skin name but has none of the original's buttons.
		EXPECT_EQ(copy->getButton((ScrollBar::Part)part), nullptr);
	}
	EXPECT_EQ(copy->getSkinName(), "sk");
	// Taking the original's place, it skins itself with buttons of its own.
	Container* view = this->object<Container>("view");
	// Destroying the original clears the view's link until the copy is registered.
	this->ui->destroyObjects(this->bar);
	EXPECT_EQ(view->getScrollBarV(), nullptr);
	view->registerChild(copy);
	for (int part = ScrollBar::BACKGROUND; part <= ScrollBar::BACKWARD; ++part)
	{
		ImageButton* button = copy->getSkinButton((ScrollBar::Part)part);
		ASSERT_NE(button, nullptr);
		EXPECT_EQ(button->getParent(), copy);
		// Each rebuilt button belongs to the copy and to the same dataset.
		EXPECT_EQ(button->getDataset(), this->ui);
	}
	EXPECT_EQ(copy->getChildObjects().size(), 4u);
	EXPECT_EQ(view->getScrollBarV(), copy);
	// The copy's slider is laid out again at 84 × 100 / 400 = 21.
	EXPECT_EQ(copy->getButton(ScrollBar::SLIDER)->getHeight(), 21.0f);
}
