// Image properties by name, the tables of each image kind, and rectangles read from
// dataset elements.

#include <fstream>

#include <qxml/Document.h>
#include <qxml/Node.h>

#include "image_test_support.h"

using vekta::Rectangle;

class ImageProperty : public ImageTest
{
protected:
	// Names are gathered in table order, so comparisons check order as well as membership.
	std::vector<std::string> names(const qarray<tovanui::PropertyDescription>& table)
	{
		std::vector<std::string> result;
		for (const tovanui::PropertyDescription& description : table)
		{
			result.push_back(description.getName());
		}
		return result;
	}
};

TEST_F(ImageProperty, WritingAndReadingBack)
{
	struct Case
	{
		const char* name;
		const char* value;
		const char* readBack;
	};
	// Some values read back in another form than they were written.
	const Case cases[] = {
		{"rect", "1,2,3,4", "1.000000,2.000000,3.000000,4.000000"},
		{"position", "5,6", "5.000000,6.000000"},
		{"size", "7,8", "7.000000,8.000000"},
		{"x", "12", "12.000000"},
		{"h", "not a number", "0.000000"},
		{"clip_rect", "1,1,2,2", "1.000000,1.000000,2.000000,2.000000"},
		{"clip_size", "9,10", "9.000000,10.000000"},
		{"clip_y", "3.5", "3.500000"},
		{"color", "0x80ff00", "80FF00FF"},
		{"color", "11223344", "11223344"},
		{"rotated", "true", "1"},
		{"rotated", "FALSE", "0"},
		{"blend_mode", "alpha", "default"},
		{"blend_mode", "add", "add"},
		{"blend_mode", "overwrite", "overwrite"},
		{"color_mode", "default", "multiply"},
		{"color_mode", "multiply", "multiply"},
		{"color_mode", "lerp", "lerp"},
		{"color_mode", "alpha_map", "alpha_map"},
		{"color_mode_factor", "0.5", "0.500000"},
	};
	// The same image takes every write, so each case builds on the ones before it. The final
	// source and clip rectangles are checked at the end.
	tovanui::Image image(this->memoryTexture(4, 4), "image", Rectangle());
	for (const Case& c : cases)
	{
		// Floats read back with six decimals. Unparsable number text such as "not a number"
		// becomes 0. Six-digit colours gain an alpha of FF and read back as uppercase. Booleans
		// accept "true" and "FALSE". "alpha" and "default" read back under other mode names.
		SCOPED_TRACE(std::string(c.name) + "=" + c.value);
		EXPECT_TRUE(image.setProperty(c.name, c.value));
		EXPECT_EQ(image.getProperty(c.name), c.readBack);
	}
	// The source is (1,2,3,4), then (5,6,3,4) after position, (5,6,7,8) after size, x = 12, and
	// finally h = 0.
	EXPECT_EQ(image.getSrcRect(), Rectangle(12, 6, 7, 0));
	// The clip is (1,1,2,2), then (1,1,9,10) after clip_size, then clip_y = 3.5.
	EXPECT_EQ(image.getClipRect(), Rectangle(1, 3.5f, 9, 10));
}

TEST_F(ImageProperty, ReadOnlyUnknownAndRefusedValues)
{
	ASSERT_TRUE(writePng(this->path("atlas.png"), 4, 4));
	tovanui::Image image(this->fileTexture("atlas", tovan::Texture::ON_DEMAND), "image", Rectangle());
	// The texture reads back as its file name with the extension, though it was named without one.
	EXPECT_EQ(image.getProperty("texture"), "atlas.png");
	EXPECT_EQ(image.getProperty("dataset"), "");
	// Writes to the read-only texture and dataset entries, or to an unknown name, return false.
	// Reading an unknown name gives an empty string.
	EXPECT_FALSE(image.setProperty("texture", "other"));
	EXPECT_FALSE(image.setProperty("dataset", "other"));
	EXPECT_FALSE(image.setProperty("nonsense", "1"));
	EXPECT_EQ(image.getProperty("nonsense"), "");
	tovanui::NullImage null;
	EXPECT_EQ(null.getProperty("texture"), "");

	LogListener log;
	image.setProperty("blend_mode", "add");
	// An unknown mode value still returns true but keeps the previous mode and logs the message
	// once.
	EXPECT_TRUE(image.setProperty("blend_mode", "screen"));
	EXPECT_EQ(image.getProperty("blend_mode"), "add");
	EXPECT_EQ(log.count("Value 'screen' does not exist for property 'blend_mode' in 'image'!"), 1);
	// Mode names are matched with case, unlike the boolean "FALSE" above.
	EXPECT_TRUE(image.setProperty("color_mode", "Lerp"));
	EXPECT_EQ(log.count("Value 'Lerp' does not exist for property 'color_mode' in 'image'!"), 1);

	// Malformed geometry and colour text raises.
	EXPECT_ANY_THROW(image.setProperty("rect", "1,2,3"));
	// Rectangles with the wrong number of parts and colours that are not hex throw. Bad single
	// numbers become 0 instead.
	EXPECT_ANY_THROW(image.setProperty("color", "green"));
}

TEST_F(ImageProperty, DeprecatedNamesWarnEveryTime)
{
	// A null texture is enough, since these properties never touch it.
	tovanui::Image image(nullptr, "image", Rectangle());
	LogListener log;
	EXPECT_TRUE(image.setProperty("vertical", "1"));
	EXPECT_EQ(image.getProperty("vertical"), "1");
	EXPECT_EQ(image.getProperty("rotated"), "1");
	EXPECT_TRUE(image.setProperty("invert_x", "1"));
	EXPECT_TRUE(image.setProperty("inverty", "1"));
	EXPECT_EQ(image.getProperty("invertx"), "1");
	EXPECT_EQ(image.getProperty("invert_y"), "1");
	EXPECT_TRUE(image.isInvertX());
	EXPECT_TRUE(image.isInvertY());
	// Old spellings still read and write the same flags. Each use logs once: writes name the
	// property with "=", reads without.
	EXPECT_EQ(log.count("'vertical=' is deprecated. Use 'rotated=' instead."), 1);
	EXPECT_EQ(log.count("'vertical' is deprecated. Use 'rotated' instead."), 1);
	EXPECT_EQ(log.count("'invert_x=' is deprecated. Use 'Object.scale_x=' instead."), 1);
	EXPECT_EQ(log.count("'inverty=' is deprecated. Use 'Object.scale_y=' instead."), 1);
	EXPECT_EQ(log.count("'invertx' is deprecated. Use 'Object.scale_x' instead."), 1);
	EXPECT_EQ(log.count("'invert_y' is deprecated. Use 'Object.scale_y' instead."), 1);
}

TEST_F(ImageProperty, TablesOfEachKind)
{
	const std::vector<std::string> imageTable = {"rect", "position", "size", "x", "y", "w", "h", "clip_rect", "clip_position",
		"clip_size", "clip_x", "clip_y", "clip_w", "clip_h", "color", "rotated", "invert_x", "invert_y", "blend_mode",
		"color_mode", "color_mode_factor", "texture", "dataset"};
	tovanui::Image image(nullptr, "image", Rectangle());
	EXPECT_EQ(this->names(image.getPropertyDescriptions()), imageTable);
	// Entry 8 is clip_position, a two-part value.
	EXPECT_EQ(image.getPropertyDescriptions()[8].getType(), tovanui::PropertyDescription::VECTOR2);

	tovanui::TileImage tile(nullptr, "tile", Rectangle(), vekta::Vector2(2, 3));
	std::vector<std::string> tileTable = imageTable;
	for (const char* name : {"tile", "tile_w", "tile_h", "scroll", "scroll_x", "scroll_y"})
	{
		tileTable.push_back(name);
	}
	EXPECT_EQ(this->names(tile.getPropertyDescriptions()), tileTable);

	tovanui::SkinImage skin(nullptr, "skin", Rectangle());
	std::vector<std::string> skinTable = {"skin_rect", "skin_position", "skin_size", "skin_x", "skin_y", "skin_w", "skin_h"};
	skinTable.insert(skinTable.end(), imageTable.begin(), imageTable.end());
	EXPECT_EQ(this->names(skin.getPropertyDescriptions()), skinTable);

	tovanui::CompositeImage composite("composite", vekta::Vector2(10, 20));
	EXPECT_EQ(this->names(composite.getPropertyDescriptions()), imageTable);
	// A composite's size comes from its constructor's vector.
	EXPECT_EQ(composite.getProperty("size"), "10.000000,20.000000");
}

TEST_F(ImageProperty, TileAndSkinValues)
{
	tovanui::TileImage tile(nullptr, "tile", Rectangle(), vekta::Vector2(2, 3));
	EXPECT_EQ(tile.getProperty("tile"), "2.000000,3.000000");
	// A negative tile width is kept as given.
	EXPECT_TRUE(tile.setProperty("tile_w", "-64"));
	EXPECT_TRUE(tile.setProperty("scroll", "1.5,-2"));
	// The scroll becomes (1.5, -2), then the unparsable y falls to 0.
	EXPECT_TRUE(tile.setProperty("scroll_y", "junk"));
	EXPECT_EQ(tile.getTile(), vekta::Vector2(-64, 3));
	EXPECT_EQ(tile.getScroll(), vekta::Vector2(1.5f, 0));
	EXPECT_EQ(tile.getProperty("scroll_x"), "1.500000");
	EXPECT_TRUE(tile.setProperty("w", "5"));
	// Only the source width changes from the empty rectangle.
	EXPECT_EQ(tile.getProperty("rect"), "0.000000,0.000000,5.000000,0.000000");

	tovanui::SkinImage skin(nullptr, "skin", Rectangle());
	EXPECT_TRUE(skin.setProperty("skin_rect", "1,2,3,4"));
	EXPECT_TRUE(skin.setProperty("skin_size", "30,40"));
	EXPECT_TRUE(skin.setProperty("skin_x", "10"));
	// The skin rect becomes (1,2,3,4), then size (30,40), then x = 10.
	EXPECT_EQ(skin.getSkinRect(), Rectangle(10, 2, 30, 40));
	EXPECT_EQ(skin.getProperty("skin_position"), "10.000000,2.000000");
	EXPECT_EQ(skin.getProperty("skin_h"), "40.000000");
	EXPECT_TRUE(skin.setProperty("color", "FF0000"));
	EXPECT_EQ(skin.getProperty("color"), "FF0000FF");
}

TEST_F(ImageProperty, RectanglesOfDatasetElements)
{
	{
		// The braces close the file before the document parses it.
		std::ofstream file(this->path("rects.xml"));
		file << "<Dataset>\n"
			"<Image rect='1,2,3,4' x='9'/>\n"
			"<Image position='5,6' w='7'/>\n"
			"<Image x='1' y='2' w='3' h='4'/>\n"
			"<Image size='8,9' y='3'/>\n"
			"<Image/>\n"
			"<Image rect='1,2,3'/>\n"
			"<Image position='1;2'/>\n"
			"</Dataset>\n";
	}
	qxml::Document document("rects.xml");
	qxml::Node* node = document.getRoot()->getFirstChild();
	// A full rect wins over the x beside it. Position combines with w and size with y, and missing
	// parts stay 0. The sixth and seventh elements are expected to throw.
	const Rectangle expected[] = {Rectangle(1, 2, 3, 4), Rectangle(5, 6, 7, 0), Rectangle(1, 2, 3, 4), Rectangle(0, 3, 8, 9),
		Rectangle(0, 0, 0, 0)};
	for (const Rectangle& rect : expected)
	{
		ASSERT_NE(node, nullptr);
		// The element's line in the file names the failing element.
		EXPECT_EQ(tovanui::readRectFromXml(node), rect) << "line " << node->getLine();
		node = node->getNextSibling();
	}
	ASSERT_NE(node, nullptr);
	// A rect of three parts throws.
	EXPECT_ANY_THROW(tovanui::readRectFromXml(node));
	node = node->getNextSibling();
	ASSERT_NE(node, nullptr);
	// A position split by ";" throws.
	EXPECT_ANY_THROW(tovanui::readRectFromXml(node));
}
