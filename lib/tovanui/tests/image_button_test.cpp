// Image boxes and the image, toggle and option buttons: image sizes and names, the image
// shown in each state, what each state draws, and the toggle and option groups.

#include "widget_test_support.h"

using namespace tovanui;
using tovan::Color;

namespace
{
	// Shared layout. ok has all four state images, plain has only its normal image and a colour,
	// and toggle has its own toggled images. The group container holds three option buttons with a
	// plain image button between b and c.
	const char* const widgets =
		"<Object type='Container' name='root' x='0' y='0' w='400' h='300'>"
		" <Object type='ImageButton' name='ok' x='10' y='10' w='100' h='50' image='normal' hover_image='hover'"
		"  pushed_image='pushed' disabled_image='disabled'/>"
		" <Object type='ImageButton' name='plain' x='10' y='100' w='100' h='50' image='normal' color='FF8040'/>"
		" <Object type='ToggleButton' name='toggle' x='200' y='10' w='100' h='50' image='normal' toggled_image='hover'"
		"  toggled_pushed_image='pushed'/>"
		" <Object type='Container' name='group' x='200' y='100' w='200' h='200'>"
		"  <Object type='OptionButton' name='a' x='0' y='0' w='50' h='20'/>"
		"  <Object type='OptionButton' name='b' x='0' y='30' w='50' h='20'/>"
		"  <Object type='ImageButton' name='other' x='0' y='60' w='50' h='20'/>"
		"  <Object type='OptionButton' name='c' x='0' y='90' w='50' h='20'/>"
		" </Object>"
		"</Object>";

	// An image box that counts the images it is given.
	class CountingBox : public ImageBox
	{
	public:
		CountingBox(const qstr& name) : ImageBox(name) { }
		// Counts each call, so a property set that resolves to the image already shown can be seen
		// to skip setImage.
		void setImage(Image* image) override
		{
			++this->sets;
			ImageBox::setImage(image);
		}
		// Number of setImage calls that reached this box.
		int sets = 0;
	};
}

class ImageButtonTest : public WidgetTest
{
protected:
	// Presses or releases the left key on the button with the cursor at a point, one frame first.
	void click(ImageButton* button, float x, float y)
	{
		this->frameAt(x, y);
		button->onMouseDown(1);
		button->onMouseUp(1);
	}
};

TEST_F(ImageButtonTest, ImageBoxTakesTheImageSizeOnlyWhereItHasNone)
{
	this->load("<Object type='Container' name='root' w='400' h='300'/>");
	// 'wide' is 64 by 32. Each zero dimension is filled from the image, and the centre on that
	// axis moves to half of it; a given dimension keeps its centre coordinate. Case 2: width 100
	// and cx 5 stay, height becomes 32 and cy 16.
	const struct { float w; float h; float cx; float expectW; float expectH; float expectCx; float expectCy; } cases[] = {
		{ 0, 0, 5, 64, 32, 32, 16 },
		{ 100, 0, 5, 100, 32, 5, 16 },
		{ 0, 40, 5, 64, 40, 32, 0 },
		{ 50, 40, 5, 50, 40, 5, 0 },
	};
	int index = 0;
	for (const auto& test : cases)
	{
		SCOPED_TRACE(index);
		// Each pass makes a box with a new name before registering it under root.
		ImageBox* box = new ImageBox("box" + qstr(index++));
		box->setRect(0.0f, 0.0f, test.w, test.h);
		box->setCenter(vekta::Vector2(test.cx, 0.0f));
		this->object<Object>("root")->registerChild(box);
		EXPECT_TRUE(box->setProperty("image", "wide"));
		EXPECT_EQ(box->getSize(), vekta::Vector2(test.expectW, test.expectH));
		EXPECT_EQ(box->getCenter(), vekta::Vector2(test.expectCx, test.expectCy));
		// The property gives the name qualified by the dataset: ui.wide.
		EXPECT_EQ(box->getProperty("image"), "ui.wide");
		// A second image of another size leaves the size alone.
		box->setImageByName("normal");
		EXPECT_EQ(box->getSize(), vekta::Vector2(test.expectW, test.expectH));
		// 'normal' is 32 by 16; resizing takes both its size and half of that size as the centre.
		box->resizeToFitImage();
		EXPECT_EQ(box->getSize(), vekta::Vector2(32.0f, 16.0f));
		EXPECT_EQ(box->getCenter(), vekta::Vector2(16.0f, 8.0f));
	}
	ImageBox lone("lone");
	// With no image, resizing gives a zero size.
	lone.resizeToFitImage();
	EXPECT_EQ(lone.getSize(), vekta::Vector2(0.0f, 0.0f));
	qarray<PropertyDescription> descriptions = lone.getPropertyDescriptions();
	// A negative index counts from the end: image is the last description and the only one
	// ImageBox adds to Object's.
	EXPECT_EQ(descriptions[-1].getName(), "image");
	EXPECT_EQ(descriptions[-1].getType(), PropertyDescription::STRING);
	EXPECT_EQ(descriptions.size(), Object("o").getPropertyDescriptions().size() + 1);
}

TEST_F(ImageButtonTest, ImageBoxNamesAndTheNullImage)
{
	this->load("<Object type='Container' name='root' w='400' h='300'/>");
	CountingBox* box = new CountingBox("box");
	this->object<Object>("root")->registerChild(box);
	EXPECT_EQ(box->getProperty("image"), "");
	EXPECT_TRUE(box->setProperty("image", "normal"));
	// 'normal' and 'ui.normal' name the same image, so the second set never reaches setImage.
	EXPECT_TRUE(box->setProperty("image", "ui.normal"));
	EXPECT_EQ(box->sets, 1);
	// An unknown name throws and leaves the image as it was.
	EXPECT_THROW(box->setProperty("image", "missing"), _ResourceNotExistsException);
	EXPECT_EQ(box->getImage(), this->image("normal"));
	// 'null' clears the image; both this and setImage(nullptr) read back as "null".
	EXPECT_TRUE(box->setProperty("image", "null"));
	EXPECT_EQ(box->getProperty("image"), "null");
	box->setImage(nullptr);
	EXPECT_EQ(box->getProperty("image"), "null");
	// Without an image it draws the dataset's null image (nothing) and keeps it.
	this->system->forget();
	box->draw();
	// Drawing the dataset's null image makes no draw calls, yet it is still reported as the one
	// used image.
	EXPECT_TRUE(this->takeDraws().empty());
	EXPECT_EQ(box->getUsedImages(), qarray<BaseImage*>{ this->ui->getNullImage() });
	EXPECT_EQ(box->getProperty("image"), "null");
}

TEST_F(ImageButtonTest, ImageBoxDrawColour)
{
	this->load("<Object type='Container' name='root' w='400' h='300' alpha='128'>"
		"<Object type='ImageBox' name='box' x='10' y='20' w='64' h='32' center='32,16' image='wide' color='FF804080'/></Object>");
	ImageBox* box = this->object<ImageBox>("box");
	Object* root = this->object<Object>("root");
	// Root alpha is 128 and the box colour's alpha is 128. Inherited gives 128 * 128 / 255, about
	// 64; own alpha gives 128. Disabled with the disabled alpha halves the inherited 64 to 32. A
	// disabled root halves the own 128 to 64. Disabled without the disabled alpha keeps 64.
	const struct { const char* title; bool inherit; bool enabled; bool rootEnabled; bool useDisabled; int alpha; } cases[] = {
		{ "inherits the parent's alpha", true, true, true, true, 64 },
		{ "own alpha", false, true, true, true, 128 },
		{ "disabled: half", true, false, true, true, 32 },
		{ "parent disabled: half", false, true, false, true, 64 },
		{ "disabled without the disabled alpha", true, false, true, false, 64 },
	};
	for (const auto& test : cases)
	{
		SCOPED_TRACE(test.title);
		box->setInheritAlpha(test.inherit);
		box->setEnabled(test.enabled);
		root->setEnabled(test.rootEnabled);
		box->setUseDisabledAlpha(test.useDisabled);
		this->system->forget();
		box->draw();
		std::vector<RecordedDraw> draws = this->takeDraws();
		ASSERT_EQ(draws.size(), 1u);
		EXPECT_EQ(draws[0].color, Color(255, 128, 64, test.alpha));
		ASSERT_EQ(draws[0].vertices.size(), 4u);
		// The quad spans -32..32 by -16..16 around the centre, and 'wide' covers texture
		// coordinates 0..0.5 across and 0.5..1 down.
		EXPECT_TRUE(vertexIs(draws[0].vertices[0], -32.0f, -16.0f, 0.0f, 0.5f));
		EXPECT_TRUE(vertexIs(draws[0].vertices[3], 32.0f, 16.0f, 0.5f, 1.0f));
	}
}

TEST_F(ImageButtonTest, ShownImageFollowsTheState)
{
	this->load(widgets);
	ImageButton* ok = this->object<ImageButton>("ok");
	ImageButton* bare = new ImageButton("bare");
	bare->setRect(10.0f, 200.0f, 50.0f, 50.0f);
	this->object<Object>("root")->registerChild(bare);
	// bare has no images, so the null image is shown; plain has no disabled image, so disabled
	// shows its normal image.
	const struct { const char* title; const char* button; float x; float y; bool press; bool enabled; bool effects; const char* shown; } cases[] = {
		{ "idle", "ok", 390, 290, false, true, true, "normal" },
		{ "hovered", "ok", 20, 20, false, true, true, "hover" },
		{ "hovered without hover effects", "ok", 20, 20, false, true, false, "normal" },
		{ "pushed", "ok", 20, 20, true, true, true, "pushed" },
		{ "pushed without hover effects", "ok", 20, 20, true, true, false, "pushed" },
		{ "disabled", "ok", 20, 20, false, false, true, "disabled" },
		{ "no images: the null image", "bare", 20, 210, true, true, true, "null" },
		{ "no disabled image", "plain", 20, 110, false, false, true, "normal" },
	};
	for (const auto& test : cases)
	{
		SCOPED_TRACE(test.title);
		ImageButton* button = this->object<ImageButton>(test.button);
		button->setEnabled(test.enabled);
		setHoverEffectEnabled(test.effects);
		this->frameAt(test.x, test.y);
		if (test.press)
		{
			button->onMouseDown(1);
			// An update after the press lets the button take its pushed image.
			this->ui->update(0.0f);
		}
		Image* expected = (std::string(test.shown) == "null" ? this->ui->getNullImage() : this->image(test.shown));
		// ImageBox::getImage gives the image chosen for the current state, while the button's own
		// getImage stays the normal one.
		EXPECT_EQ(button->ImageBox::getImage(), expected);
		// Cancelling and re-enabling leaves the next case idle.
		button->onMouseCancel(1);
		button->setEnabled(true);
	}
	setHoverEffectEnabled(true);
	EXPECT_EQ(ok->getImage(), this->image("normal"));
	// The order is normal, pushed, hover, disabled; plain lists only its single image.
	EXPECT_EQ(ok->getUsedImages(), (qarray<BaseImage*>{ this->image("normal"), this->image("pushed"), this->image("hover"),
		this->image("disabled") }));
	EXPECT_EQ(this->object<ImageButton>("plain")->getUsedImages(), qarray<BaseImage*>{ this->image("normal") });
}

TEST_F(ImageButtonTest, DrawingWithoutStateImages)
{
	this->load(widgets);
	ImageButton* plain = this->object<ImageButton>("plain");
	plain->setAlpha(200);
	// Hovered without a hover image: normal, then the same image added at a quarter alpha.
	this->frameAt(20.0f, 110.0f);
	this->system->forget();
	plain->draw();
	std::vector<RecordedDraw> draws = this->takeDraws();
	// The glow is a quarter of 200, which is 50, drawn with additive blending. The image's own
	// blend mode is back to default after the draw.
	ASSERT_EQ(draws.size(), 2u);
	EXPECT_EQ(draws[0].color, Color(255, 128, 64, 200));
	EXPECT_EQ(draws[0].blendMode, tovan::BlendMode::DEFAULT);
	EXPECT_EQ(draws[1].color, Color(255, 128, 64, 50));
	EXPECT_EQ(draws[1].blendMode, tovan::BlendMode::ADD);
	EXPECT_EQ(this->image("normal")->getBlendMode(), tovan::BlendMode::DEFAULT);
	// No glow with hover effects off.
	setHoverEffectEnabled(false);
	plain->draw();
	// Hover effects off: only the normal draw remains.
	EXPECT_EQ(this->takeDraws().size(), 1u);
	setHoverEffectEnabled(true);
	// Pushed without a pushed image and the cursor inside: darker, once.
	plain->onMouseDown(1);
	plain->draw();
	draws = this->takeDraws();
	ASSERT_EQ(draws.size(), 1u);
	// Each channel is scaled by three quarters, so 255, 128, 64 become 191, 96, 48; alpha is kept.
	EXPECT_EQ(draws[0].color, Color(191, 96, 48, 200));
	// Still pushed with the cursor outside: normal again.
	this->frameAt(390.0f, 290.0f);
	ASSERT_TRUE(plain->isPushed());
	plain->draw();
	draws = this->takeDraws();
	ASSERT_EQ(draws.size(), 1u);
	// The button is still pushed, but the cursor is outside, so it draws as normal.
	EXPECT_EQ(draws[0].color, Color(255, 128, 64, 200));
	plain->onMouseCancel(1);
	// Disabled: without a disabled image at half alpha, with one at the derived alpha.
	plain->setEnabled(false);
	this->ui->update(0.0f);
	plain->draw();
	draws = this->takeDraws();
	ASSERT_EQ(draws.size(), 1u);
	// Disabled without an image: half of 200.
	EXPECT_EQ(draws[0].color, Color(255, 128, 64, 100));
	plain->setProperty("disabled_image", "disabled");
	this->ui->update(0.0f);
	plain->draw();
	draws = this->takeDraws();
	ASSERT_EQ(draws.size(), 1u);
	// With a disabled image, the full alpha 200 is used; that image's quad starts at 96/128 across
	// its texture.
	EXPECT_EQ(draws[0].color, Color(255, 128, 64, 200));
	EXPECT_TRUE(vertexIs(draws[0].vertices[0], -50.0f, -25.0f, 96.0f / 128.0f, 0.0f));
}

TEST_F(ImageButtonTest, StateImageNames)
{
	this->load(widgets);
	ImageButton* ok = this->object<ImageButton>("ok");
	EXPECT_EQ(ok->getProperty("image"), "ui.normal");
	EXPECT_EQ(ok->getProperty("hover_image"), "ui.hover");
	EXPECT_EQ(ok->getProperty("pushed_image"), "ui.pushed");
	EXPECT_EQ(ok->getProperty("disabled_image"), "ui.disabled");
	EXPECT_EQ(this->object<ImageButton>("plain")->getProperty("hover_image"), "");
	// The empty name clears the image and says so; the old name can be set again.
	EXPECT_TRUE(ok->setProperty("hover_image", ""));
	EXPECT_EQ(ok->getHoverImage(), nullptr);
	EXPECT_EQ(ok->getProperty("hover_image"), "null");
	// Returns true only when the name differs from that of the current hover image; repeating it
	// below returns false.
	EXPECT_TRUE(ok->trySetHoverImageByName("ui.hover"));
	EXPECT_EQ(ok->getHoverImage(), this->image("hover"));
	EXPECT_FALSE(ok->trySetHoverImageByName("ui.hover"));
	// An unknown name throws, and the pushed image stays.
	EXPECT_THROW(ok->setProperty("pushed_image", "missing"), _ResourceNotExistsException);
	EXPECT_EQ(ok->getPushedImage(), this->image("pushed"));
	ok->setDisabledImage(nullptr);
	EXPECT_EQ(ok->getProperty("disabled_image"), "null");
	// The button's own names come first in its table, after the image box's.
	qarray<PropertyDescription> descriptions = ok->getPropertyDescriptions();
	// Three more descriptions than ImageBox; the button's own come last, with pushed_image at -3
	// and disabled_image at -1.
	EXPECT_EQ(descriptions.size(), ImageBox("b").getPropertyDescriptions().size() + 3);
	EXPECT_EQ(descriptions[-3].getName(), "pushed_image");
	EXPECT_EQ(descriptions[-1].getName(), "disabled_image");
	// Unknown names read as empty and are refused on set.
	EXPECT_EQ(ok->getProperty("nothing"), "");
	EXPECT_FALSE(ok->setProperty("nothing", "1"));
	// A clone keeps the images.
	ImageButton* copy = ok->clone();
	EXPECT_EQ(copy->getPushedImage(), this->image("pushed"));
	EXPECT_EQ(copy->getProperty("image"), "ui.normal");
	delete copy;
}

TEST_F(ImageButtonTest, ToggleFlipsOnClickAndShowsItsOwnImages)
{
	this->load(widgets);
	ToggleButton* toggle = this->object<ToggleButton>("toggle");
	this->listen(toggle);
	EXPECT_EQ(toggle->getProperty("toggled"), "0");
	// A click inside turns toggled on, and the property reads "1".
	this->click(toggle, 210.0f, 20.0f);
	EXPECT_TRUE(toggle->isToggled());
	EXPECT_EQ(toggle->getProperty("toggled"), "1");
	this->frameAt(390.0f, 290.0f);
	// While toggled and idle, the toggled image 'hover' is shown.
	EXPECT_EQ(toggle->ImageBox::getImage(), this->image("hover"));
	// The button's own pointers are back after the frame.
	EXPECT_EQ(toggle->getImage(), this->image("normal"));
	// The toggle's own pushed image is unset; the toggled pushed image is a separate field.
	EXPECT_EQ(toggle->getPushedImage(), nullptr);
	this->frameAt(210.0f, 20.0f);
	toggle->onMouseDown(1);
	this->ui->update(0.0f);
	// Pressed while toggled, it shows the toggled pushed image.
	EXPECT_EQ(toggle->ImageBox::getImage(), this->image("pushed"));
	this->system->forget();
	toggle->draw();
	std::vector<RecordedDraw> draws = this->takeDraws();
	ASSERT_EQ(draws.size(), 1u);
	// 'pushed' draws from texture u 0.5 onward.
	EXPECT_TRUE(vertexIs(draws[0].vertices[0], -50.0f, -25.0f, 0.5f, 0.0f));
	// A release on the button flips it back off and returns true.
	EXPECT_TRUE(toggle->onMouseUp(1));
	EXPECT_FALSE(toggle->isToggled());
	// On without a toggled image: the null image.
	EXPECT_TRUE(toggle->setProperty("toggled_image", ""));
	EXPECT_TRUE(toggle->setProperty("toggled", "true"));
	this->frameAt(390.0f, 290.0f);
	// Toggled with no toggled image shows the null image, not the normal one.
	EXPECT_EQ(toggle->ImageBox::getImage(), this->ui->getNullImage());
	// A release off the button flips nothing.
	toggle->onMouseDown(1);
	// The cursor is off the button, so the release returns false and the state stays on.
	EXPECT_FALSE(toggle->onMouseUp(1));
	EXPECT_TRUE(toggle->isToggled());
	EXPECT_EQ(toggle->getUsedImages(), (qarray<BaseImage*>{ this->image("normal"), this->image("pushed") }));
	// The try-setter compares with the same image's name only.
	EXPECT_TRUE(toggle->setProperty("toggled_image", "hover"));
	toggle->setToggledHoverImageByName("disabled");
	// The same name as the current toggled image gives false; 'ui.disabled' matches only the
	// toggled hover image and still counts as new.
	EXPECT_FALSE(toggle->trySetToggledImageByName("ui.hover"));
	EXPECT_TRUE(toggle->trySetToggledImageByName("ui.disabled"));
	EXPECT_EQ(toggle->getToggledImage(), this->image("disabled"));
	// Each move away from the button ends the hover, once after each press cycle.
	EXPECT_EQ(this->events(), std::vector<std::string>({ "toggle:HoverStarted", "toggle:MouseDown key 1", "toggle:MouseUp key 1",
		"toggle:Click key 1", "toggle:HoverFinished", "toggle:HoverStarted", "toggle:MouseDown key 1", "toggle:MouseUp key 1",
		"toggle:Click key 1", "toggle:HoverFinished" }));
}

TEST_F(ImageButtonTest, OptionGroupIsExclusive)
{
	this->load(widgets);
	OptionButton* a = this->object<OptionButton>("a");
	OptionButton* b = this->object<OptionButton>("b");
	OptionButton* c = this->object<OptionButton>("c");
	LogListener log;
	// Cursor x 210 is 10 into the group. a covers y 100..120, b 130..150 and c 190..210 in root
	// terms.
	const struct { const char* title; OptionButton* clicked; float y; const char* states; } cases[] = {
		{ "first", a, 110, "100" },
		{ "second turns the first off", b, 140, "010" },
		{ "second again stays on", b, 140, "010" },
		{ "third", c, 200, "001" },
	};
	for (const auto& test : cases)
	{
		SCOPED_TRACE(test.title);
		// Clicking an option that is already on keeps it on and logs a debug line instead of
		// turning it off.
		this->click(test.clicked, 210.0f, test.y);
		std::string states;
		for (OptionButton* option : { a, b, c })
		{
			states += (option->isToggled() ? "1" : "0");
		}
		EXPECT_EQ(states, test.states);
	}
	// b's second click is the only refused turn-off.
	EXPECT_EQ(log.count("DEBUG: Turning off option button 'b' manually is forbidden."), 1);
	// The property sets the field alone: two can be on.
	EXPECT_TRUE(a->setProperty("toggled", "1"));
	EXPECT_TRUE(a->isToggled());
	EXPECT_TRUE(c->isToggled());
	// Counts the option buttons under the parent, three here; the image button between them is not
	// counted.
	EXPECT_EQ(a->getProperty("option_count"), "3");
	OptionButton lone("lone");
	// With no parent there is no group: the count is 0, and turnOn simply sets the flag.
	EXPECT_EQ(lone.getProperty("option_count"), "0");
	lone.turnOn();
	EXPECT_TRUE(lone.isToggled());
	// option_count can be read but adds no description to ToggleButton's.
	EXPECT_EQ(lone.getPropertyDescriptions().size(), ToggleButton("t").getPropertyDescriptions().size());
}
