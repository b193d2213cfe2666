// One dataset holding each widget in each of its states, drawn through the real render
// system and the TrueType text renderer into a window and read back. Kept as PNG.

#include <filesystem>
#include <fstream>
#include <memory>

#include "image_test_support.h"
#include "text_picture_support.h"

using namespace tovanui;
using tovan::Color;

namespace
{
	// The five skin colours in the order of their 32-pixel blocks in skin.png and of the Image
	// rects in the dataset; black is what a cleared pixel with nothing drawn over it reads.
	const Color normal(70, 90, 160);
	const Color hover(60, 170, 80);
	const Color pushed(190, 60, 50);
	const Color disabled(110, 110, 110);
	const Color toggled(220, 180, 40);
	const Color black(0, 0, 0);

	// Draw callback given to the "hook" object after loading; it fills the object's draw rect, so
	// the sample at 124,148 reads pure magenta.
	void fillMagenta(CallbackObject* object)
	{
		tovan::renderSystem->drawFilledRect(object->getDrawRect(), Color(255, 0, 255));
	}
}

class WidgetPicture : public TextPictureTest
{
protected:
	// The text picture fixture with a 320 x 200 window, matching the root container and the
	// viewport below.
	WidgetPicture() : TextPictureTest("widgets picture", 320, 200) { }
};

TEST_F(WidgetPicture, EachWidgetInEachState)
{
	std::string folder = imageTestFolder();
	std::filesystem::create_directories(folder + "/ui");
	const Color blocks[] = { normal, hover, pushed, disabled, toggled };
	// The lambda picks the block by x / 32, so x 40 gives blocks[1], the hover colour; 160 pixels
	// hold exactly five blocks.
	ASSERT_TRUE(writePng(folder + "/ui/skin.png", 160, 16, [&](int x, int) { return blocks[x / 32]; }));
	std::ofstream(folder + "/ui/ui.dts") <<
		"<Dataset>"
		" <Texture filename='skin' load_mode='immediate' filter='nearest' prefix_images='false'>"
		"  <Image name='normal' rect='0,0,32,16'/><Image name='hover' rect='32,0,32,16'/>"
		"  <Image name='pushed' rect='64,0,32,16'/><Image name='disabled' rect='96,0,32,16'/>"
		"  <Image name='toggled' rect='128,0,32,16'/>"
		" </Texture>"
		" <Object type='Container' name='root' rect='0,0,320,200' center='0,0'>"
		"  <Object type='Container' name='focus' rect='310,190,4,4' focus_index='1'/>"
		// Image box and image buttons with all four images: idle, hovered, pushed, disabled.
		"  <Object type='ImageBox' name='box' rect='8,8,40,24' image='normal'/>"
		"  <Object type='ImageButton' name='idle' rect='56,8,40,24' image='normal' hover_image='hover' pushed_image='pushed'"
		"   disabled_image='disabled'/>"
		"  <Object type='ImageButton' name='hovered' rect='104,8,40,24' image='normal' hover_image='hover'"
		"   pushed_image='pushed' disabled_image='disabled' focus_index='1'/>"
		"  <Object type='ImageButton' name='pushed' rect='152,8,40,24' image='normal' hover_image='hover'"
		"   pushed_image='pushed' disabled_image='disabled' focus_index='1'/>"
		"  <Object type='ImageButton' name='disabled' rect='200,8,40,24' image='normal' hover_image='hover'"
		"   pushed_image='pushed' disabled_image='disabled' enabled='0'/>"
		// Image buttons with the normal image only: glow, darker, half alpha; toggle off and on.
		"  <Object type='ImageButton' name='glow' rect='8,40,40,24' image='normal' focus_index='1'/>"
		"  <Object type='ImageButton' name='dark' rect='56,40,40,24' image='normal' focus_index='1'/>"
		"  <Object type='ImageButton' name='dim' rect='104,40,40,24' image='normal' enabled='0'/>"
		"  <Object type='ToggleButton' name='toggle_off' rect='152,40,40,24' image='normal' toggled_image='toggled'/>"
		"  <Object type='ToggleButton' name='toggle_on' rect='200,40,40,24' image='normal' toggled_image='toggled' toggled='1'/>"
		"  <Object type='Container' name='group' rect='248,8,64,56' center='0,0'>"
		"   <Object type='OptionButton' name='opt_a' rect='0,0,40,24' image='normal' toggled_image='toggled'/>"
		"   <Object type='OptionButton' name='opt_b' rect='0,32,40,24' image='normal' toggled_image='toggled' toggled='1'/>"
		"  </Object>"
		// Labels: plain, with a shadow and a bordered background, disabled.
		"  <Object type='Label' name='label' rect='8,72,96,24' font='mono' text='Label'/>"
		"  <Object type='Label' name='fancy' rect='112,72,96,24' font='mono' text='Shadow' text_color='FFFF00'"
		"   effect='shadow:FF0000FF' background_color='3050A0FF'/>"
		"  <Object type='Label' name='off' rect='216,72,96,24' font='mono' text='Disabled' background_color='3050A0FF'"
		"   enabled='0'/>"
		// Text-image buttons: idle, hovered, pushed, disabled.
		"  <Object type='TextImageButton' name='tib' rect='8,104,72,24' image='normal' hover_image='hover'"
		"   pushed_image='pushed' font='mono' text='Idle'/>"
		"  <Object type='TextImageButton' name='tib_hover' rect='88,104,72,24' image='normal' hover_image='hover'"
		"   pushed_image='pushed' font='mono' text='Hover' hover_text_color='FFFF00' focus_index='1'/>"
		"  <Object type='TextImageButton' name='tib_pushed' rect='168,104,72,24' image='normal' hover_image='hover'"
		"   pushed_image='pushed' font='mono' text='Pushed' pushed_text_color='00FFFF' focus_index='1'/>"
		"  <Object type='TextImageButton' name='tib_off' rect='248,104,64,24' image='normal' font='mono' text='Off'"
		"   disabled_text_color='C0C0C0' enabled='0'/>"
		// Coloured quad, a container with a half-transparent child, a callback object.
		"  <Object type='ColoredQuad' name='quad' rect='8,136,40,24' color='FF8000'/>"
		"  <Object type='Container' name='holder' rect='56,136,40,24' center='0,0'>"
		"   <Object type='ColoredQuad' name='inner' rect='0,0,20,24' center='0,0' color='00FFFF80'/>"
		"  </Object>"
		"  <Object type='CallbackObject' name='hook' rect='104,136,40,24'/>"
		" </Object>"
		"</Dataset>";
	// The dataset path and the texture filename inside it are resolved against the test folder.
	quarn::Resource::setCwd(folder);
	Dataset* ui = new Dataset("ui/ui.dts", "ui");
	ASSERT_NO_THROW(ui->load());
	Object* root = ui->getObject("root");
	ui->getObject<CallbackObject>("hook")->drawCallback = &fillMagenta;
	// opt_a and opt_b share the "group" container; turning opt_a on is expected to turn off opt_b,
	// which the XML loaded as toggled, giving "option turned off" at 268,52.
	ui->getObject<OptionButton>("opt_a")->turnOn();
	ui->focus(ui->getObject("focus"));
	// The cursor over the button drawn darker; the focus hovers the others of focus index 1.
	setCursorPosition(vekta::Vector2(76.0f, 52.0f));
	// The first update applies hover before the mouse-down; the second, after it, lets the pushed
	// state reach the drawn images.
	root->update(0.0f);
	for (const char* name : { "pushed", "dark", "tib_pushed" })
	{
		// Each of the three must accept the press; a false return means the button would not be
		// drawn pushed.
		EXPECT_TRUE(ui->getObject<ImageButton>(name)->onMouseDown(1)) << name;
	}
	root->update(0.0f);

	tovan::RenderSystem* rs = tovan::renderSystem;
	// Viewport and projection both span 320 x 200, so a widget's rect coordinates are the
	// screenshot's pixel coordinates.
	rs->setViewport(vekta::Rectangle(0, 0, 320, 200));
	rs->setOrthoProjection(vekta::Rectangle(0, 0, 320, 200));
	// Clearing first leaves undrawn pixels black, which "container draws nothing" at 90,148 relies
	// on: it is inside "holder" (56..96) but right of "inner" (56..76).
	rs->clear(true, false);
	root->drawTree();
	std::unique_ptr<tovan::Image> shot(rs->takeScreenshot(tovan::Image::RGBA));
	ASSERT_NE(shot, nullptr);
	// The shot is kept as widgets.png for inspection; the checks below read the in-memory image.
	ASSERT_TRUE(writePng(folder + "/widgets.png", shot->width, shot->height, [&](int x, int y) { return opaquePixel(*shot, x, y); }));

	// Worked values: "darker" is about three quarters of normal (70, 90, 160 to 52, 67, 120);
	// "half alpha" halves it to 35, 45, 80; the disabled label halves 48, 80, 160 to 24, 40, 80;
	// the cyan child at alpha 0x80 over black gives 0, 128, 128.
	const struct { const char* what; int x, y; Color expected; } pixels[] =
	{
		{ "image box", 28, 20, normal },
		{ "idle", 76, 20, normal },
		{ "hovered", 124, 20, hover },
		{ "pushed", 172, 20, pushed },
		{ "disabled", 220, 20, disabled },
		{ "darker", 60, 44, Color(52, 67, 120) },
		{ "half alpha", 124, 52, Color(35, 45, 80) },
		{ "toggle off", 172, 52, normal },
		{ "toggle on", 220, 52, toggled },
		{ "option on", 268, 20, toggled },
		{ "option turned off", 268, 52, normal },
		{ "fancy background", 114, 74, Color(48, 80, 160) },
		{ "disabled background", 218, 74, Color(24, 40, 80) },
		{ "quad", 28, 148, Color(255, 128, 0) },
		{ "half-transparent child", 60, 148, Color(0, 128, 128) },
		{ "container draws nothing", 90, 148, black },
		{ "callback", 124, 148, Color(255, 0, 255) },
	};
	for (const auto& p : pixels)
	{
		EXPECT_TRUE(pixelIs(*shot, p.x, p.y, p.expected)) << p.what;
	}
	// The glow adds to the normal image.
	const unsigned char* glow = shot->data + ((size_t)52 * shot->width + 28) * 4;
	// The glow must raise blue above normal's 160 by more than 10, not merely match it.
	EXPECT_GT(glow[2], normal.b + 10);
}
