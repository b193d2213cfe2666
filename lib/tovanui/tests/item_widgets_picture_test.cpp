// A list box, a grid view and a tree view in one dataset, drawn through the real render system
// and the TrueType text renderer and read back. Kept as PNG.

#include <filesystem>
#include <fstream>
#include <memory>

#include "image_test_support.h"
#include "text_picture_support.h"
#include "tovanui/GridView.h"
#include "tovanui/ListBox.h"
#include "tovanui/ListBoxItem.h"
#include "tovanui/TreeView.h"
#include "tovanui/TreeViewExpander.h"
#include "tovanui/TreeViewLabel.h"
#include "tovanui/TreeViewNode.h"

using namespace tovanui;
using tovan::Color;

namespace
{
	// RGB of the quads' `C87828` colour attribute, which has no alpha byte, so the cells are
	// expected to read back at exactly this value.
	const Color cellColor(200, 120, 40);
	// Expected wherever no widget paints over the cleared screen.
	const Color black(0, 0, 0);
}

class ItemWidgetsPicture : public TextPictureTest
{
protected:
	// The 320 by 160 surface matches the root rect and the viewport and projection set before
	// drawing.
	ItemWidgetsPicture() : TextPictureTest("item widgets picture", 320, 160) { }
};

TEST_F(ItemWidgetsPicture, ListGridAndTree)
{
	std::string folder = imageTestFolder();
	std::filesystem::create_directories(folder + "/ui");
	// The skin is plain white, so an expander image tinted by `setColor` reads back as the tint
	// itself.
	ASSERT_TRUE(writePng(folder + "/ui/skin.png", 16, 16, [](int, int) { return Color(255, 255, 255); }));
	// The dataset file has to exist in `folder` before `load()` reads it. The list's colours have
	// an alpha of 80, so the stripes come out at about half strength over black.
	std::ofstream(folder + "/ui/ui.dts") <<
		"<Dataset>"
		" <Texture filename='skin' load_mode='immediate' prefix_images='false'><Image name='white' rect='0,0,16,16'/></Texture>"
		" <Object type='Container' name='root' rect='0,0,320,160'>"
		// Four striped rows, the second selected, the list scrolled by nothing.
		"  <Object type='ListBox' name='list' rect='8,8,96,144' item_height='24' even_color='30306080' odd_color='60603080'>"
		"   <Object type='ListBoxItem' name='l0' text='Apple' font='mono'/>"
		"   <Object type='ListBoxItem' name='l1' text='Banana' font='mono'/>"
		"   <Object type='ListBoxItem' name='l2' text='Cherry' font='mono'/>"
		"   <Object type='ListBoxItem' name='l3' text='Damson' font='mono'/>"
		"  </Object>"
		// Two rows of three cells, each cell holding a coloured quad.
		"  <Object type='GridView' name='grid' rect='112,8,96,144' item_height='28' spacing_width='4' spacing_height='4'>"
		"   <Object type='GridViewRow' name='r0'>"
		"    <Object type='GridViewCell' name='c00' w='28'><Object type='ColoredQuad' name='q00' rect='2,2,24,24' center='0,0' color='C87828'/></Object>"
		"    <Object type='GridViewCell' name='c01' w='28'><Object type='ColoredQuad' name='q01' rect='2,2,24,24' center='0,0' color='C87828'/></Object>"
		"    <Object type='GridViewCell' name='c02' w='28'><Object type='ColoredQuad' name='q02' rect='2,2,24,24' center='0,0' color='C87828'/></Object>"
		"   </Object>"
		"   <Object type='GridViewRow' name='r1'>"
		"    <Object type='GridViewCell' name='c10' w='28'><Object type='ColoredQuad' name='q10' rect='2,2,24,24' center='0,0' color='C87828'/></Object>"
		"    <Object type='GridViewCell' name='c11' w='28'><Object type='ColoredQuad' name='q11' rect='2,2,24,24' center='0,0' color='C87828'/></Object>"
		"   </Object>"
		"  </Object>"
		"  <Object type='TreeView' name='tree' rect='216,8,96,144' item_height='20' expander_width='16' image_width='0'"
		"   spacing_height='2' connector_color='FFFF00'/>"
		" </Object>"
		"</Dataset>";
	// Resolves the relative "ui/ui.dts" path and the texture file name against the test folder.
	quarn::Resource::setCwd(folder);
	Dataset* ui = new Dataset("ui/ui.dts", "ui");
	ASSERT_NO_THROW(ui->load());
	Object* root = ui->getObject("root");
	TreeView* tree = ui->getObject<TreeView>("tree");
	// Each path gives the index at each level: `{ 0 }` is the first root and `{ 0, 1 }` is its
	// second child. The result is two roots and three children, with "Hidden" under the second
	// root.
	const struct { qarray<int> path; const char* text; } nodes[] = { { { 0 }, "Fruit" }, { { 0, 0 }, "Pear" }, { { 0, 1 }, "Plum" },
		{ { 1 }, "Nuts" }, { { 1, 0 }, "Hidden" } };
	for (const auto& n : nodes)
	{
		TreeViewNode* node = tree->createNode(n.path, "");
		ASSERT_NE(node, nullptr);
		node->getLabel()->setText(n.text);
		node->getLabel()->setFont("mono");
		// The same white image is used for both states, so an open and a closed expander look
		// alike and only the tint shows.
		node->getExpander()->setImageByName("white");
		node->getExpander()->setToggledImageByName("white");
		node->getExpander()->setColor(Color(0, 160, 0));
	}
	// The first root open, its second child selected; the second root stays closed.
	tree->getRootNodes()[0]->getExpander()->turnOn();
	// Lays the rows out after the expand, so the visible rows are Fruit, Pear, Plum and Nuts, and
	// index 2 names Plum.
	tree->_updateItems();
	tree->setSelectedIndex(2);
	// Set in the dataset the selection would come before the rows and fall back to none.
	ui->getObject<ListBox>("list")->setSelectedIndex(1);
	// The cursor is parked off the surface so that no row is hovered and no hover colour mixes
	// into the sampled pixels.
	setCursorPosition(vekta::Vector2(-10.0f, -10.0f));
	root->update(0.0f);

	tovan::RenderSystem* rs = tovan::renderSystem;
	rs->setViewport(vekta::Rectangle(0, 0, 320, 160));
	rs->setOrthoProjection(vekta::Rectangle(0, 0, 320, 160));
	rs->clear(true, false);
	root->drawTree();
	// The screenshot is owned here and freed by the `unique_ptr`.
	std::unique_ptr<tovan::Image> shot(rs->takeScreenshot(tovan::Image::RGBA));
	ASSERT_NE(shot, nullptr);
	// Kept as items.png in the test folder, with each pixel passed through `opaquePixel`.
	ASSERT_TRUE(writePng(folder + "/items.png", shot->width, shot->height, [&](int x, int y) { return opaquePixel(*shot, x, y); }));

	// Worked positions: list rows of 24 start at y=8, so y=10, 34, 58 and 82 hit rows 0 to 3, and
	// y=120 lies past the last row, which ends at 104. An even stripe of 0x30,0x30,0x60 at alpha
	// 0x80 blends over black to about 24,24,48. Grid cells are 28 wide with 4 between, so columns
	// start at x=112, 144 and 176, and rows at y=8 and 40. x=142 falls in a gap. Tree rows of 20
	// plus 2 start at y=8, 30, 52 and 74, so y=52 is Plum and y=78 is Nuts. The hidden child would
	// sit at 96.
	const struct { const char* what; int x, y; Color expected; } pixels[] =
	{
		{ "even row", 100, 10, Color(24, 24, 48) },
		{ "selected row", 100, 34, Color(0, 95, 191) },
		{ "row 2 even again", 100, 58, Color(24, 24, 48) },
		{ "odd row", 100, 82, Color(48, 48, 24) },
		{ "below the rows", 100, 120, black },
		{ "cell 0,0", 124, 20, cellColor },
		{ "cell 0,2", 188, 20, cellColor },
		{ "gap between cells", 142, 20, black },
		{ "cell 1,1", 156, 52, cellColor },
		{ "no third cell in row 1", 188, 52, black },
		{ "first root's expander", 220, 12, Color(0, 160, 0) },
		{ "selected child row", 300, 52, Color(0, 95, 191) },
		{ "connector down the first column", 223, 35, Color(255, 255, 0) },
		{ "second root below the children", 220, 78, Color(0, 160, 0) },
		{ "closed root hides its child", 300, 100, black },
	};
	for (const auto& p : pixels)
	{
		// The description is printed with any failing pixel, so a miss names the widget part.
		EXPECT_TRUE(pixelIs(*shot, p.x, p.y, p.expected)) << p.what;
	}
}
