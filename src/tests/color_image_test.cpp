// Colour images: which names make one, the colour and shape of what they draw, and the
// sweep that frees them once idle but never while an object or a composite image names them.
#include <algorithm>

#include <tovanui/CompositeImage.h>
#include <tovanui/ImageBox.h>

#include "LogCapture.h"
#include "game_support.h"
#include "ui_support.h"

namespace
{
	// Keeps what the last draws handed to the device.
	class DrawRecorder : public NullRenderSystem
	{
	public:
		// Draws nothing, keeping what the draws handed over for the tests to read.
		DrawRecorder() : NullRenderSystem("Recorder") { }
		// Blend modes are kept in call order as ints, so a test sees a mode set and then put back.
		void setTextureBlendMode(tovan::BlendMode mode) override { this->blends.push_back((int)mode); }
		// A plain-vertex draw carries one colour for all of its vertices; each call replaces what
		// the last one kept.
		void render(tovan::RenderOperation operation, tovan::PlainVertex* v, int n, tovan::Color color) override
		{
			this->operation = operation;
			this->plain.assign(v, v + n);
			this->color = color;
			++this->draws;
		}
		// A coloured-vertex draw carries a colour in each vertex and no shared colour.
		void render(tovan::RenderOperation operation, tovan::ColoredVertex* v, int n) override
		{
			this->operation = operation;
			this->colored.assign(v, v + n);
			++this->draws;
		}
		// Native colours are left as toUInt gives them, so a vertex colour compares with a plain
		// 0xRRGGBBAA number.
		uint32_t getNativeColorUInt(const tovan::Color& c) override { return c.toUInt(); }

		tovan::RenderOperation operation = tovan::LINE_LIST;
		std::vector<tovan::PlainVertex> plain;
		std::vector<tovan::ColoredVertex> colored;
		tovan::Color color;
		std::vector<int> blends;
		// Counts both kinds of draw, so a test can prove a draw was skipped.
		int draws = 0;
	};

	std::string corners(const std::vector<tovan::PlainVertex>& vertices)
	{
		std::string text;
		for (const tovan::PlainVertex& v : vertices)
		{
			// %g prints 10.0 as "10", which keeps the expected corner strings short.
			text += qsprintf("(%g,%g)", v.x, v.y);
		}
		return text;
	}

	// Freed colour images leave the global list, so being in it means still alive.
	bool isLive(kelm::ColorImage* image)
	{
		const qarray<kelm::ColorImage*>& all = kelm::ColorImage::getAll();
		return std::find(all.begin(), all.end(), image) != all.end();
	}
}

TEST_F(GameTest, ColourImageNamesGiveTheirColourOrAreRefused)
{
	Chapter* intro = Session::getChapter("intro");
	intro->load();
	struct Accepted
	{
		const char* name;
		const char* rgba;
	};
	// Six digits give full alpha FF, eight carry their own alpha, lower case is accepted and hex()
	// gives upper case: "0xff7f00" is FF7F00FF.
	for (const Accepted& c : { Accepted{ "0xFF0000", "FF0000FF" }, Accepted{ "0x00000080", "00000080" }, Accepted{ "0xff7f00", "FF7F00FF" },
			 Accepted{ "0x12345678", "12345678" } })
	{
		kelm::ColorImage* image = dynamic_cast<kelm::ColorImage*>(intro->getImage(c.name));
		ASSERT_NE(image, nullptr) << c.name;
		EXPECT_EQ(image->color.hex(), c.rgba) << c.name;
		EXPECT_EQ(image->getDataset(), intro);
		// A colour image covers the unit square as its source.
		EXPECT_EQ(image->getSrcRect(), vekta::Rectangle(0.0f, 0.0f, 1.0f, 1.0f));
		EXPECT_EQ(intro->getImage(c.name), image) << "the same image while it lives";
		EXPECT_TRUE(isLive(image));
	}

	size_t live = kelm::ColorImage::getAll().size();
	// Three, seven and ten digits, a non-hex digit, nothing after the prefix and a blank inside
	// are all refused.
	for (const char* name : { "0xFFF", "0xFF00000", "0xGG0000", "0x", "0xFF0000FF00", "0x FF000" })
	{
		try
		{
			intro->getImage(name);
			ADD_FAILURE() << name;
		}
		catch (const quarn::exception& e)
		{
			EXPECT_NE(e.getMessage().find("Color format must be either 0xRRGGBBAA or 0xRRGGBB (with or without 0x prefix)"), std::string::npos) << e.getMessage();
		}
		EXPECT_FALSE(intro->hasImage(name)) << name;
	}
	EXPECT_EQ(kelm::ColorImage::getAll().size(), live) << "a refused name leaves no image behind";

	// A name the chapter holds already is that image.
	tovanui::Image* plain = new tovanui::Image(nullptr, "0x0000FF", vekta::Rectangle(0.0f, 0.0f, 4.0f, 4.0f));
	intro->registerImage(plain);
	EXPECT_EQ(intro->getImage("0x0000FF"), plain);

	intro->unload();
	EXPECT_TRUE(kelm::ColorImage::getAll().empty()) << "the chapter's images leave the list as it deletes them";
	// The sweep runs over an empty list after the chapter deleted its images.
	kelm::ColorImage::updateAll(10.0f);
}

TEST_F(GameTest, ColourImagesDrawTheirColourTimesTheDrawColour)
{
	Chapter* intro = Session::getChapter("intro");
	intro->load();
	kelm::ColorImage* image = dynamic_cast<kelm::ColorImage*>(intro->getImage("0xFF000080"));
	ASSERT_NE(image, nullptr);
	DrawRecorder recorder;
	// Puts the real render system back when the test leaves, even through an early ASSERT return.
	struct Swap
	{
		tovan::RenderSystem* old;
		~Swap() { tovan::renderSystem = this->old; }
	} swap{ tovan::renderSystem };
	tovan::renderSystem = &recorder;

	// Set above zero to show that a draw resets it.
	image->idleTime = 3.0f;
	// Rectangle 10,20 of size 100×40 gives the strip corners (10,20)(110,20)(10,60)(110,60): top
	// left, top right, bottom left, bottom right.
	image->draw(vekta::Rectangle(10.0f, 20.0f, 100.0f, 40.0f), tovan::Color(255, 255, 255, 255));
	EXPECT_EQ(recorder.operation, tovan::TRIANGLE_STRIP);
	EXPECT_EQ(corners(recorder.plain), "(10,20)(110,20)(10,60)(110,60)");
	EXPECT_EQ(recorder.color.hex(), "FF000080");
	EXPECT_EQ(image->idleTime, 0.0f);

	image->setBlendMode(tovan::BlendMode::ADD);
	recorder.blends.clear();
	// Draw alpha 128 times own alpha 0x80 gives 128×128/255 ≈ 64, which is 0x40.
	image->draw(vekta::Rectangle(10.0f, 20.0f, 100.0f, 40.0f), tovan::Color(255, 255, 255, 128));
	EXPECT_EQ(recorder.color.hex(), "FF000040") << "half of its own alpha";
	// The image's blend mode is set for its draw and the default is set again after it.
	EXPECT_EQ(recorder.blends, std::vector<int>({ (int)tovan::BlendMode::ADD, (int)tovan::BlendMode::DEFAULT }));

	// Clip fractions of the 100-wide rectangle: x from 10+0.5×100=60 to 110.
	image->setClipRect(vekta::Rectangle(0.5f, 0.0f, 0.5f, 1.0f));
	// Red 0 in the draw colour removes the image's red, and green and blue stay 0 because the
	// image has none: 00000080.
	image->draw(vekta::Rectangle(10.0f, 20.0f, 100.0f, 40.0f), tovan::Color(0, 255, 255, 255));
	EXPECT_EQ(corners(recorder.plain), "(60,20)(110,20)(60,60)(110,60)") << "the clip is in fractions: the right half";
	EXPECT_EQ(recorder.color.hex(), "00000080");
	// quad keeps the corners of the last rectangle drawn.
	EXPECT_EQ(corners(std::vector<tovan::PlainVertex>(image->quad, image->quad + 4)), "(60,20)(110,20)(60,60)(110,60)");

	qarray<tovan::TexturedVertex> triangle(3);
	triangle.at(1).x = 5.0f;
	triangle.at(2).y = 7.0f;
	triangle.at(2).u = 0.5f;
	// Vertices keep their positions and each takes the image colour times the draw colour, drawn
	// as a triangle list.
	image->draw(triangle, tovan::Color(255, 255, 255, 255));
	EXPECT_EQ(recorder.operation, tovan::TRIANGLE_LIST);
	ASSERT_EQ(recorder.colored.size(), 3u);
	EXPECT_EQ(recorder.colored[1].x, 5.0f);
	EXPECT_EQ(recorder.colored[2].y, 7.0f);
	EXPECT_EQ(recorder.colored[2].color, 0xFF000080u);

	// Nothing to draw is no error: the frame goes on.
	int draws = recorder.draws;
	image->idleTime = 3.0f;
	EXPECT_NO_THROW(image->draw(qarray<tovan::TexturedVertex>(), tovan::Color()));
	EXPECT_EQ(recorder.draws, draws);
	EXPECT_EQ(image->idleTime, 0.0f);
	// A source rectangle of zero width makes the image of no size.
	image->setSrcRect(vekta::Rectangle(0.0f, 0.0f, 0.0f, 1.0f));
	image->idleTime = 3.0f;
	image->draw(vekta::Rectangle(0.0f, 0.0f, 10.0f, 10.0f), tovan::Color());
	EXPECT_EQ(recorder.draws, draws);
	EXPECT_EQ(image->idleTime, 3.0f) << "an image of no size draws nothing and counts as unused";
}

TEST_F(GameTest, IdleColourImagesAreFreedButNeverWhileNamed)
{
	Chapter* intro = Session::getChapter("intro");
	intro->load();
	// Each lookup makes the colour image on first request and gives the same one while it lives.
	auto colour = [intro](const char* name) { return dynamic_cast<kelm::ColorImage*>(intro->getImage(name)); };
	kelm::ColorImage* unused = colour("0xFF0000");
	kelm::ColorImage* hidden = colour("0x00FF00");
	kelm::ColorImage* foreign = colour("0x0000FF");
	kelm::ColorImage* composed = colour("0xFFFF00");
	kelm::ColorImage* drawn = colour("0x00FFFF");

	// An invisible box of the chapter holds one; a box of another dataset names another.
	tovanui::ImageBox* hiddenBox = new tovanui::ImageBox("hidden_box");
	intro->registerObjects(hiddenBox);
	hiddenBox->setImage(hidden);
	hiddenBox->setVisible(false);
	tovanui::ImageBox* foreignBox = new tovanui::ImageBox("foreign_box");
	this->uiChapter->registerObjects(foreignBox);
	// The ui chapter hands "intro." names on to intro, so the foreign box names the intro image.
	foreignBox->setImage(dynamic_cast<tovanui::Image*>(this->uiChapter->getImage("intro.0x0000FF")));
	ASSERT_EQ(foreignBox->getImage(), foreign);
	// A composite image of another dataset shows one as a part.
	tovanui::CompositeImage* composite = new tovanui::CompositeImage("frame", vekta::Vector2(4.0f, 4.0f));
	// The composite only references the image as a part; the ImageBox holds none.
	composite->addReference(composed, vekta::Rectangle(0.0f, 0.0f, 4.0f, 1.0f));
	this->uiChapter->registerImage(composite);

	// Debug lines are captured only with debugMode set, and the freeing message is a debug line.
	kelmtest::LogCapture::Options options;
	options.debugMode = true;
	kelmtest::LogCapture log(options);
	// Each step draws drawn, resetting its idle time, then sweeps 2 s: after two steps unused has
	// been idle 4 s.
	for (int step = 0; step < 2; ++step)
	{
		drawn->draw(vekta::Rectangle(0.0f, 0.0f, 4.0f, 4.0f), tovan::Color());
		kelm::ColorImage::updateAll(2.0f);
	}
	EXPECT_TRUE(isLive(unused)) << "4 s idle is not enough";
	drawn->draw(vekta::Rectangle(0.0f, 0.0f, 4.0f, 4.0f), tovan::Color());
	// Another 1.5 s brings unused to 5.5 s idle, which is enough for the sweep to free it and take
	// it out of the chapter.
	kelm::ColorImage::updateAll(1.5f);
	EXPECT_FALSE(isLive(unused)) << "freed after 5.5 s";
	EXPECT_FALSE(intro->hasImage("0xFF0000"));
	EXPECT_TRUE(log.contains("DEBUG: Unregistering ColorImage from intro dataset: 0xFF0000"));
	for (kelm::ColorImage* image : { hidden, foreign, composed, drawn })
	{
		EXPECT_TRUE(isLive(image)) << image->getName();
		EXPECT_TRUE(intro->hasImage(image->getName())) << image->getName();
	}
	// The invisible box still names it, and that is enough to count as used.
	EXPECT_EQ(hidden->idleTime, 0.0f) << "found in use, so idle again from 0";
	// Drawn last before the 1.5 s sweep, so 1.5 s idle.
	EXPECT_EQ(drawn->idleTime, 1.5f);

	kelm::ColorImage* again = colour("0xFF0000");
	EXPECT_TRUE(isLive(again)) << "asking again makes a new one";
	EXPECT_EQ(again->idleTime, 0.0f);

	// Once nothing names them, they go too.
	intro->destroyObjects(hiddenBox);
	this->uiChapter->destroyObjects(foreignBox);
	this->uiChapter->unregisterImage(composite);
	delete composite;
	// With nothing naming them, again, hidden, foreign, composed and drawn go in this sweep; with
	// unused that makes 6 messages.
	kelm::ColorImage::updateAll(5.5f);
	EXPECT_TRUE(kelm::ColorImage::getAll().empty());
	EXPECT_EQ(log.count("Unregistering ColorImage from intro dataset"), 6);
}

namespace
{
	// A UI test fixture that draws a frame to an image the test reads back.
	class ColourImagePicture : public uitest::PictureUITest
	{
	};
}

TEST_F(ColourImagePicture, HalfAlphaAndClippedFills)
{
	// Makes a colour image straight from the colour name and shows it in a 200×100 box; a centre
	// of 0,0 makes x,y its top-left corner.
	auto box = [this](const char* name, const char* colour, float x, float y) {
		kelm::ColorImage* image = new kelm::ColorImage(colour);
		this->dataset->registerImage(image);
		tovanui::ImageBox* object = new tovanui::ImageBox(name);
		object->setRect(x, y, 200.0f, 100.0f);
		object->setCenter(vekta::Vector2(0.0f, 0.0f));
		this->root->registerChild(object);
		object->setImage(image);
		return image;
	};
	// Red is drawn after white in the same place, so half-transparent red lies over white.
	box("white", "0xFFFFFF", 20.0f, 20.0f);
	box("red", "0xFF000080", 20.0f, 20.0f);
	// The blue box spans x 20 to 220 at y 140 to 240; the clip keeps x 120 to 220.
	box("blue", "0x0000FF", 20.0f, 140.0f)->setClipRect(vekta::Rectangle(0.5f, 0.0f, 0.5f, 1.0f));
	std::unique_ptr<tovan::Image> shot = this->drawFrame("colour_images.png");
	ASSERT_NE(shot, nullptr);
	// Four bytes a pixel, row by row; alpha is set to 255 so only the colour is compared.
	auto pixel = [&shot](int x, int y) {
		const unsigned char* p = shot->data + ((size_t)y * shot->width + x) * 4;
		return tovan::Color(p[0], p[1], p[2], 255);
	};
	// (120,70) lies inside the white and red boxes at x 20–220, y 20–120.
	tovan::Color pink = pixel(120, 70);
	EXPECT_EQ(pink.r, 255);
	EXPECT_NEAR(pink.g, 127, 2) << "half-transparent red over white";
	EXPECT_NEAR(pink.b, 127, 2);
	EXPECT_EQ(pixel(70, 190).hex(), "000000FF") << "the clipped-off left half stays clear";
	EXPECT_EQ(pixel(170, 190).hex(), "0000FFFF");
	// (300,70) lies right of every box, so it shows the clear background.
	EXPECT_EQ(pixel(300, 70).hex(), "000000FF");
}
