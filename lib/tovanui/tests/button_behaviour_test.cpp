// The button mix-in through the image button: hover by the object under the cursor or by
// focus, the press and release state machine of mouse keys and controller buttons, and the
// events each step fires.

#include "widget_test_support.h"

using namespace tovanui;

namespace
{
	// ok covers 10..110 by 10..60. covered covers 200..300, and the quad over it hides its right
	// half from 250. field has focus index 2. The point (390, 290) is over none of them.
	const char* const buttons =
		"<Object type='Container' name='root' x='0' y='0' w='400' h='300'>"
		" <Object type='ImageButton' name='ok' x='10' y='10' w='100' h='50' image='normal'/>"
		" <Object type='ImageButton' name='covered' x='200' y='10' w='100' h='50'/>"
		" <Object type='ColoredQuad' name='cover' x='250' y='0' w='100' h='100'/>"
		" <Object type='Container' name='field' x='0' y='200' w='10' h='10' focus_index='2'/>"
		"</Object>";

	// One input for the button: the cursor position to frame at first, the action, its key or
	// button code, and whether the handler should report it as handled.
	struct Step
	{
		float x;
		float y;
		// "down", "up", "cancel", "bdown", "bup" with the code, or "disable" (the root).
		const char* action;
		int code;
		bool taken;
	};

	// A named sequence of steps on one button, with the events and the hovered and pushed flags
	// expected at its end.
	struct MachineCase
	{
		const char* title;
		const char* button;
		std::vector<Step> steps;
		std::vector<std::string> events;
		bool hovered;
		bool pushed;
	};
}

class ButtonBehaviour : public WidgetTest
{
protected:
	// Sends the step to the button's matching handler and returns the handler's answer. cancel and
	// disable return nothing of their own, so they count as not handled.
	bool act(ImageButton* button, const Step& step)
	{
		std::string action = step.action;
		if (action == "down")	return button->onMouseDown(step.code);
		if (action == "up")		return button->onMouseUp(step.code);
		if (action == "bdown")	return button->onButtonDown(step.code);
		if (action == "bup")	return button->onButtonUp(step.code);
		if (action == "cancel")
		{
			button->onMouseCancel(step.code);
			return false;
		}
		if (action == "disable")
		{
			// The frame after disabling lets the button look at its hover state again with the
			// root disabled.
			this->object<Object>("root")->setEnabled(false);
			this->frameAt(step.x, step.y);
			return false;
		}
		ADD_FAILURE() << "unknown step " << action;
		return false;
	}
};

TEST_F(ButtonBehaviour, PressAndReleaseStates)
{
	this->load(buttons);
	// In these cases mouse key 1 and controller button 11 press the button. Key 2 and controller
	// button 1 do not.
	const std::vector<MachineCase> cases = {
		{ "click", "ok", { { 20, 20, "down", 1, true }, { 20, 20, "up", 1, true } },
			{ "ok:HoverStarted", "ok:MouseDown key 1", "ok:MouseUp key 1", "ok:Click key 1" }, true, false },
		{ "press, leave, release: no click", "ok", { { 20, 20, "down", 1, true }, { 300, 200, "up", 1, false } },
			{ "ok:HoverStarted", "ok:MouseDown key 1", "ok:HoverFinished" }, false, false },
		{ "press elsewhere, enter, release: a handled mouse-up, no click", "ok",
			{ { 300, 200, "down", 1, false }, { 20, 20, "up", 1, true } }, { "ok:HoverStarted", "ok:MouseUp key 1" }, true, false },
		{ "right key presses nothing", "ok", { { 20, 20, "down", 2, false }, { 20, 20, "up", 2, true } },
			{ "ok:HoverStarted", "ok:MouseUp key 2" }, true, false },
		{ "cancel drops the press", "ok", { { 20, 20, "down", 1, true }, { 20, 20, "cancel", 1, false }, { 20, 20, "up", 1, true } },
			{ "ok:HoverStarted", "ok:MouseDown key 1", "ok:MouseUp key 1" }, true, false },
		{ "controller trigger", "ok", { { 20, 20, "bdown", 11, true }, { 20, 20, "bup", 11, true } },
			{ "ok:HoverStarted", "ok:ButtonDown text 11", "ok:ButtonUp text 11", "ok:ButtonTrigger text 11" }, true, false },
		{ "controller release away from the button fires nothing", "ok", { { 300, 200, "bup", 11, false } }, { }, false, false },
		{ "controller button not in the list", "ok", { { 20, 20, "bdown", 1, false } }, { "ok:HoverStarted" }, true, false },
		{ "covered button is not hovered", "covered", { { 260, 20, "down", 1, false }, { 260, 20, "up", 1, false } }, { }, false, false },
		{ "uncovered part of it is", "covered", { { 210, 20, "down", 1, true } },
			{ "covered:HoverStarted", "covered:MouseDown key 1" }, true, true },
		{ "disabling the parent while pushed: idle, no click", "ok",
			{ { 20, 20, "down", 1, true }, { 20, 20, "disable", 0, false }, { 20, 20, "up", 1, false } },
			{ "ok:HoverStarted", "ok:MouseDown key 1", "ok:HoverFinished" }, false, false },
	};
	for (const MachineCase& test : cases)
	{
		SCOPED_TRACE(test.title);
		ImageButton* button = this->object<ImageButton>(test.button);
		// Resets what an earlier case may have left: a disabled root, a held press, and a hover
		// ended by a frame over the empty corner.
		this->object<Object>("root")->setEnabled(true);
		button->onMouseCancel(1);
		this->frameAt(390.0f, 290.0f);
		this->listen(button);
		// Reading the journal before the steps keeps the events from the reset out of this case's
		// comparison.
		this->events();
		for (const Step& step : test.steps)
		{
			SCOPED_TRACE(std::string(step.action) + " at " + std::to_string((int)step.x) + "," + std::to_string((int)step.y));
			// The frame comes before the handler so hover is already worked out for the step's
			// cursor position.
			this->frameAt(step.x, step.y);
			EXPECT_EQ(this->act(button, step), step.taken);
		}
		EXPECT_EQ(this->events(), test.events);
		EXPECT_EQ(button->isHovered(), test.hovered);
		EXPECT_EQ(button->isPushed(), test.pushed);
	}
}

// Calling ButtonBase's handlers directly tests the mix-in's own key filtering, without
// ImageButton's overrides.
TEST_F(ButtonBehaviour, MixinBodiesIgnoreKeysOutsideTheLists)
{
	this->load(buttons);
	ImageButton* button = this->object<ImageButton>("ok");
	this->frameAt(20.0f, 20.0f);
	ASSERT_TRUE(button->isHovered());
	EXPECT_FALSE(button->ButtonBase::onMouseDown(2));
	EXPECT_FALSE(button->isPushed());
	EXPECT_TRUE(button->ButtonBase::onMouseDown(1));
	EXPECT_FALSE(button->ButtonBase::onMouseUp(2));
	EXPECT_TRUE(button->isPushed());
	// Controller button 1 is not in the button list, so releasing it does nothing even while
	// pushed.
	EXPECT_FALSE(button->ButtonBase::onButtonUp(1));
	EXPECT_TRUE(button->ButtonBase::onMouseUp(1));
	EXPECT_FALSE(button->isPushed());
	// The lists are the library's: another key list makes another key press.
	ButtonBase::setAllowedKeys(qarray<tovan::Key>{ 2 });
	EXPECT_TRUE(button->ButtonBase::onMouseDown(2));
	EXPECT_FALSE(button->ButtonBase::onMouseUp(1));
	EXPECT_TRUE(button->ButtonBase::onMouseUp(2));
	// Puts back a list holding key 1, which the first checks showed pressing.
	ButtonBase::setAllowedKeys(qarray<tovan::Key>{ 1 });
}

// The button's focus index 2 matches the focused field's, so the button counts as hovered wherever
// the cursor is.
TEST_F(ButtonBehaviour, FocusMatchHoversWhereverTheCursorIs)
{
	this->load(buttons);
	ImageButton* button = this->object<ImageButton>("ok");
	Object* field = this->object<Object>("field");
	button->setFocusIndex(2);
	this->listen(button);
	this->ui->focus(field);
	this->frameAt(390.0f, 290.0f);
	EXPECT_TRUE(button->isHovered());
	// A focused object that is hidden, transparent or disabled does not count.
	for (int i = 0; i < 3; ++i)
	{
		SCOPED_TRACE(i);
		// Pass 0 hides the field, pass 1 makes it transparent and pass 2 disables it. Each pass
		// ends hover and then starts it again after the restore.
		field->setVisible(i != 0);
		field->setAlpha(i == 1 ? 0 : 255);
		field->setEnabled(i != 2);
		this->frameAt(390.0f, 290.0f);
		EXPECT_FALSE(button->isHovered());
		field->setVisible(true);
		field->setAlpha(255);
		field->setEnabled(true);
		this->frameAt(390.0f, 290.0f);
		EXPECT_TRUE(button->isHovered());
	}
	// Another focus index: the cursor decides again.
	field->setFocusIndex(3);
	this->frameAt(390.0f, 290.0f);
	EXPECT_FALSE(button->isHovered());
	this->frameAt(20.0f, 20.0f);
	EXPECT_TRUE(button->isHovered());
	// One start, then a finish and a start for each of the three passes, then the finish and start
	// from the focus index change: nine events.
	EXPECT_EQ(this->events(), std::vector<std::string>({ "ok:HoverStarted", "ok:HoverFinished", "ok:HoverStarted",
		"ok:HoverFinished", "ok:HoverStarted", "ok:HoverFinished", "ok:HoverStarted", "ok:HoverFinished", "ok:HoverStarted" }));
}

TEST_F(ButtonBehaviour, LoneButtonUsesItsOwnHitTest)
{
	// Without a parent, the button tests the cursor against its own rect, 10..110 by 10..60. That
	// is why (109, 59) is inside and (111, 20) and (5, 20) are not.
	ImageButton button("lone");
	button.setRect(10.0f, 10.0f, 100.0f, 50.0f);
	const struct { float x; float y; bool hovered; } cases[] = {
		{ 20.0f, 20.0f, true }, { 5.0f, 20.0f, false }, { 109.0f, 59.0f, true }, { 111.0f, 20.0f, false } };
	for (const auto& test : cases)
	{
		setCursorPosition(vekta::Vector2(test.x, test.y));
		button.update(0.0f);
		EXPECT_EQ(button.isHovered(), test.hovered) << test.x << "," << test.y;
	}
	// Under a parent, the topmost ancestor's object under the cursor decides.
	Object parent("parent");
	parent.setRect(0.0f, 0.0f, 50.0f, 50.0f);
	parent.addChild(&button);
	setCursorPosition(vekta::Vector2(100.0f, 20.0f));
	// The cursor is outside the parent's 50-wide rect but over the button, and the button is still
	// hovered.
	parent.update(0.0f);
	EXPECT_TRUE(button.isHovered());
	parent.setHitTest(Object::DISABLED_RECURSIVE);
	parent.update(0.0f);
	EXPECT_FALSE(button.isHovered());
	parent.removeChild(&button);
}

TEST_F(ButtonBehaviour, HoverEventsOnlyOnChange)
{
	this->load(buttons);
	ImageButton* button = this->object<ImageButton>("ok");
	this->listen(button);
	setCursorPosition(vekta::Vector2(20.0f, 20.0f));
	// The second update finds the same hover state and fires nothing, so the journal holds a
	// single HoverStarted.
	button->_updateHover();
	button->_updateHover();
	EXPECT_TRUE(button->_checkHover());
	EXPECT_EQ(this->events(), std::vector<std::string>({ "ok:HoverStarted" }));
	// A clone keeps the flags and answers for itself.
	ImageButton* copy = button->clone();
	EXPECT_TRUE(copy->isHovered());
	EXPECT_EQ(copy->getName(), "ok");
	setCursorPosition(vekta::Vector2(390.0f, 290.0f));
	copy->_updateHover();
	EXPECT_FALSE(copy->isHovered());
	EXPECT_TRUE(button->isHovered());
	// clone returns a new button, which the test deletes itself.
	delete copy;
}
