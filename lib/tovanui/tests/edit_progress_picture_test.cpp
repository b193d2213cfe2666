// Edit boxes (with a selection and the caret, a placeholder, a password) and progress bars
// and circles, drawn through the real render system and the TrueType text renderer into a
// window and read back. Kept as PNG.

#include <filesystem>
#include <fstream>
#include <memory>

#include "image_test_support.h"
#include "text_picture_support.h"

using namespace tovanui;
using tovan::Color;

namespace
{
	// Expected colours of the skin's three 32-pixel columns. Only the transparent middle of the
	// frame image is not listed here.
	const Color track(40, 40, 60);
	const Color fill(230, 140, 30);
	const Color mask(255, 255, 255);
	const Color black(0, 0, 0);
	const Color selection(40, 160, 60);
}

class EditProgressPicture : public TextPictureTest
{
protected:
	EditProgressPicture() : TextPictureTest("edit and progress picture", 320, 200) { }
};

TEST_F(EditProgressPicture, EditBoxesBarsAndCircles)
{
	std::string folder = imageTestFolder();
	std::filesystem::create_directories(folder + "/ui");
	// Track, fill and a mask whose middle is transparent.
	ASSERT_TRUE(writePng(folder + "/ui/skin.png", 96, 32, [&](int x, int y) {
		if (x < 32) return track;
		if (x < 64) return fill;
		// The frame's opaque border is two pixels wide on every side: columns 64–65 and 94–95, and
		// rows 0–1 and 30–31. Everything inside it has zero alpha.
		bool edge = (x < 66 || x > 93 || y < 2 || y > 29);
		return (edge ? mask : Color(0, 0, 0, 0));
	}));
	// The image rects match the three columns written above. Nearest filtering keeps sampled
	// texels at their exact colours, which the pixel checks below compare against. The object
	// rects decide every sample point in the table further down.
	std::ofstream(folder + "/ui/ui.dts") <<
		"<Dataset>"
		" <Texture filename='skin' load_mode='immediate' filter='nearest' prefix_images='false'>"
		"  <Image name='track' rect='0,0,32,32'/><Image name='fill' rect='32,0,32,32'/><Image name='frame' rect='64,0,32,32'/>"
		" </Texture>"
		" <Object type='Container' name='root' rect='0,0,320,200' center='0,0'>"
		"  <Object type='EditBox' name='edit' rect='8,8,200,24' center='0,0' font='mono' text='EDIT BOX TEXT' selectable='1'"
		"   background_color='202020FF' selection_color='28A03CFF' text_color='FFFFFFFF'/>"
		"  <Object type='EditBox' name='hint' rect='8,40,200,24' center='0,0' font='mono' empty_text='placeholder'"
		"   empty_text_color='FFFF0080' background_color='202020FF'/>"
		"  <Object type='EditBox' name='secret' rect='8,72,200,24' center='0,0' font='mono' text='secret' password_char='*'"
		"   background_color='202020FF'/>"
		"  <Object type='ProgressBar' name='right' rect='8,110,140,16' center='0,0' image='track' progress_image='fill'"
		"   progress='0.5'/>"
		"  <Object type='ProgressBar' name='up' rect='160,104,24,60' center='0,0' image='track' progress_image='fill'"
		"   progress='0.25' direction='up' stretching='1' mask_image='frame'/>"
		"  <Object type='ProgressBar' name='left' rect='8,134,140,16' center='0,0' image='track' progress_image='fill'"
		"   progress='0.25' direction='left'/>"
		"  <Object type='ProgressCircle' name='cw' rect='200,104,48,48' center='0,0' image='track' progress_image='fill'"
		"   progress='0.3'/>"
		"  <Object type='ProgressCircle' name='ccw' rect='260,104,48,48' center='0,0' image='track' progress_image='fill'"
		"   progress='0.6' direction='counterclockwise90' mask_image='frame'/>"
		" </Object>"
		"</Dataset>";
	// Sets the base folder, so the relative paths "ui/ui.dts" and the texture 'skin' resolve
	// inside the test folder.
	quarn::Resource::setCwd(folder);
	Dataset* ui = new Dataset("ui/ui.dts", "ui");
	ASSERT_NO_THROW(ui->load());
	Object* root = ui->getObject("root");
	EditBox* edit = ui->getObject<EditBox>("edit");
	// The caret after "EDIT", the word "BOX" selected before it.
	ui->focus(edit);
	// Index 8 is the space after "BOX". A selection count of -3 reaches back to index 5, so the
	// selected characters are B, O and X.
	edit->setCaretIndex(8);
	edit->setSelectionCount(-3);
	// A zero time step, so nothing moves between setting the edit state and taking the screenshot.
	root->update(0.0f);

	tovan::RenderSystem* rs = tovan::renderSystem;
	// The viewport and the projection both match the 320x200 window and the root rect. One UI unit
	// is then one pixel, so object rects can be used directly as screen coordinates.
	rs->setViewport(vekta::Rectangle(0, 0, 320, 200));
	rs->setOrthoProjection(vekta::Rectangle(0, 0, 320, 200));
	// The "outside" entry below expects black where no object draws.
	rs->clear(true, false);
	root->drawTree();
	std::unique_ptr<tovan::Image> shot(rs->takeScreenshot(tovan::Image::RGBA));
	ASSERT_NE(shot, nullptr);
	ASSERT_TRUE(writePng(folder + "/edit_progress.png", shot->width, shot->height, [&](int x, int y) { return opaquePixel(*shot, x, y); }));

	// The selection sits on a single line of text, so the first rect covers "BOX".
	vekta::Rectangle selected = edit->getSelectionRects()[0];
	vekta::Rectangle caret = edit->getCaretRect();
	// Worked example for the bars: 'right' spans x 8–148 and is half full, so x 40 is filled and x
	// 120 is empty. 'left' fills its last quarter, x 113–148, from the right. 'up' spans y 104–164
	// and fills its bottom quarter, y 149–164. x 161 is one pixel inside that bar's two-pixel
	// frame mask. The circles are centred at 224,128 and 284,128.
	const struct { const char* what; int x, y; Color expected; } pixels[] =
	{
		{ "edit background", 200, 10, Color(32, 32, 32) },
		{ "selection", (int)(selected.x + 9), (int)(selected.y + selected.height - 1), selection },
		{ "bar filled half", 40, 118, fill },
		{ "bar empty half", 120, 118, track },
		{ "up bar empty top", 172, 120, track },
		{ "up bar filled bottom", 172, 156, fill },
		{ "up bar mask", 161, 130, mask },
		{ "left bar filled end", 140, 142, fill },
		{ "left bar empty start", 40, 142, track },
		{ "circle swept below the start", 240, 134, fill },
		{ "circle not swept above the start", 240, 118, track },
		{ "ccw circle swept left", 270, 128, fill },
		{ "ccw circle not swept right", 298, 128, track },
		{ "outside", 315, 190, black },
	};
	for (const auto& p : pixels)
	{
		EXPECT_TRUE(pixelIs(*shot, p.x, p.y, p.expected)) << p.what;
	}
	// The caret: a white line on the column of its rectangle (the rasteriser may pick the
	// pixel either side of it).
	int caretX = (int)(caret.x + 8.0f);
	// Adding 8 to both coordinates matches the edit box's origin at 8,8. The sample row is the
	// middle of the caret's height.
	int caretY = (int)(caret.y + 8.0f + caret.height * 0.5f);
	EXPECT_TRUE(pixelIs(*shot, caretX - 1, caretY, Color(255, 255, 255)) || pixelIs(*shot, caretX, caretY, Color(255, 255, 255)))
		<< "caret near " << caretX;
}
