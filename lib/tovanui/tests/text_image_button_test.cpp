// Text-image buttons: their state colours, the text colour and background drawn in each
// state, and the property chain over the image button and the label base.

#include "widget_test_support.h"

using namespace tovanui;
using tovan::Color;

namespace
{
	// One button under the root, with a background alpha of 0x80 = 128 and a colour alpha of 0xF0
	// = 240. The state cases below are checked against these figures.
	const char* const buttons =
		"<Object type='Container' name='root' x='0' y='0' w='400' h='300'>"
		" <Object type='TextImageButton' name='ok' x='10' y='10' w='100' h='50' image='normal' text='Go'"
		"  background_color='0000FF80' color='FFFFFFF0'/>"
		"</Object>";
}

class TextImageButtonTest : public WidgetTest
{
};

// A button built without markup; its default text is the class name, a colon and the object name.
TEST_F(TextImageButtonTest, FreshButtonDefaults)
{
	TextImageButton button("ok");
	EXPECT_EQ(button.getProperty("hover_text_color"), "7F7F7FFF");
	EXPECT_EQ(button.getProperty("pushed_text_color"), "33333333");
	EXPECT_EQ(button.getProperty("disabled_text_color"), "7F7F7FFF");
	EXPECT_EQ(button.getProperty("text"), "TextImageButton: ok");
	EXPECT_EQ(button.getProperty("image"), "");
	EXPECT_EQ(button.getProperty("effect"), "none");
	qarray<PropertyDescription> descriptions = button.getPropertyDescriptions();
	// Seven descriptions beyond a label's; the test expects index -1 to yield the last one.
	EXPECT_EQ(descriptions.size(), Label("l").getPropertyDescriptions().size() + 1 + 3 + 3);
	EXPECT_EQ(descriptions[0].getName(), "font");
	EXPECT_EQ(descriptions[-1].getName(), "disabled_text_color");
	TextImageButton* copy = button.clone();
	EXPECT_EQ(copy->getText(), "TextImageButton: ok");
	EXPECT_EQ(copy->getClassName(), "TextImageButton");
	delete copy;
}

TEST_F(TextImageButtonTest, StateColours)
{
	this->load(buttons);
	TextImageButton* ok = this->object<TextImageButton>("ok");
	vekta::Rectangle rect = ok->getDrawRect();
	// x is the cursor's x for the frame: 390 lies outside the button's 10 to 110 span and 20
	// inside. The background alpha is 128 idle, 96 (three quarters) when hovered or pushed, and 64
	// (half) when disabled. The text keeps alpha 240 except when disabled without a colour, where
	// it halves to 120. State text colours apply only once written, although a fresh button
	// reports default values for them.
	const struct
	{
		const char* title;
		bool coloursSet;
		float x;
		bool press;
		bool enabled;
		bool effects;
		Color text;
		int background;
	} cases[] = {
		{ "idle", true, 390, false, true, true, Color(255, 255, 255, 240), 128 },
		{ "hovered", true, 20, false, true, true, Color(0, 255, 0, 240), 96 },
		{ "hovered without hover effects", true, 20, false, true, false, Color(255, 255, 255, 240), 96 },
		{ "hovered, colours never written", false, 20, false, true, true, Color(255, 255, 255, 240), 96 },
		{ "pushed", true, 20, true, true, true, Color(255, 0, 0, 240), 96 },
		{ "pushed, colours never written", false, 20, true, true, true, Color(255, 255, 255, 240), 96 },
		{ "disabled with a disabled colour", true, 20, false, false, true, Color(0, 0, 255, 240), 64 },
		{ "disabled without one", false, 20, false, false, true, Color(255, 255, 255, 120), 64 },
	};
	for (const auto& test : cases)
	{
		SCOPED_TRACE(test.title);
		// Each case rebuilds the button so colours written by an earlier case cannot carry over.
		// rect still holds the loaded button's draw rectangle, which the rebuilt one shares.
		this->ui->unregisterObjects(ok);
		this->object<Object>("root")->removeChild(ok);
		delete ok;
		ok = new TextImageButton("ok");
		ok->setRect(10.0f, 10.0f, 100.0f, 50.0f);
		ok->setCenter(vekta::Vector2(50.0f, 25.0f));
		this->object<Object>("root")->registerChild(ok);
		ok->setProperty("text", "Go");
		ok->setProperty("background_color", "0000FF80");
		ok->setProperty("color", "FFFFFFF0");
		if (test.coloursSet)
		{
			ok->setProperty("hover_text_color", "00FF00");
			ok->setProperty("pushed_text_color", "FF0000");
			ok->setProperty("disabled_text_color", "0000FF");
		}
		ok->setEnabled(test.enabled);
		// A global setting, restored to true after the loop so later tests see the default.
		setHoverEffectEnabled(test.effects);
		this->frameAt(test.x, 20.0f);
		if (test.press)
		{
			ok->onMouseDown(1);
		}
		// Cached text and earlier rectangles are dropped so that only this draw is inspected.
		fenro::renderer->clearCache();
		this->rendering()->rects.clear();
		ok->draw();
		EXPECT_TRUE(this->drewText("Go", "", rect, fenro::Horizontal::CENTER_WRAPPED, fenro::Vertical::CENTER, test.text));
		ASSERT_EQ(this->rendering()->rects.size(), 2u);
		// Of the two rectangles drawn, the first is the background.
		EXPECT_EQ(this->rendering()->rects[0].color, Color(0, 0, 255, test.background));
		// Drawing changes nothing lasting.
		EXPECT_EQ(ok->getTextColor(), Color(255, 255, 255, 255));
		EXPECT_EQ(ok->getBackgroundColor(), Color(0, 0, 255, 128));
	}
	setHoverEffectEnabled(true);
}

// Each setProperty reaches whichever class handles the name. text, hover_image, effect and x all
// succeed, an unknown name returns false, and only the text write raises an event.
TEST_F(TextImageButtonTest, PropertiesChainAndTextEvents)
{
	this->load(buttons);
	TextImageButton* ok = this->object<TextImageButton>("ok");
	this->listen(ok);
	EXPECT_TRUE(ok->setProperty("text", "Start"));
	EXPECT_TRUE(ok->setProperty("hover_image", "hover"));
	EXPECT_TRUE(ok->setProperty("effect", "shadow"));
	EXPECT_TRUE(ok->setProperty("x", "30"));
	EXPECT_FALSE(ok->setProperty("nothing", "1"));
	EXPECT_EQ(ok->getProperty("text"), "Start");
	// The image name reads back with a ui. prefix.
	EXPECT_EQ(ok->getProperty("hover_image"), "ui.hover");
	EXPECT_EQ(ok->getProperty("effect"), "shadow");
	EXPECT_EQ(ok->getX(), 30.0f);
	EXPECT_EQ(this->events(), std::vector<std::string>({ "ok:TextChanged" }));
	// Clicks are the image button's.
	this->frameAt(40.0f, 20.0f);
	EXPECT_TRUE(ok->onMouseDown(1));
	EXPECT_TRUE(ok->onMouseUp(1));
	EXPECT_EQ(this->events(), std::vector<std::string>({ "ok:HoverStarted", "ok:MouseDown key 1", "ok:MouseUp key 1", "ok:Click key 1" }));
}
