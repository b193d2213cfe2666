// TrueType fonts from files, memory and the system's list, with real Debian fonts.

#include <algorithm>
#include <cmath>

#include <quarn/File.h>
#include <quarn/Stream.h>

#include "TtfTest.h"

namespace
{
	void readFile(quarn::Stream& stream, const char* path, int limit = -1)
	{
		quarn::File file;
		file.open(path);
		stream.writeRaw(file, limit < 0 ? file.size() : limit);
	}
}

TEST(FenroTtfLibrary, FontsNeedTheLibraryStarted)
{
	RenderScope scope;
	EXPECT_THROW(fenrottf::getLibrary(), quarn::exception);
	EXPECT_THROW(fenrottf::FontTtf(dejaVuSans, "dejavu", 20, 1), quarn::exception);
	// A file that does not exist is refused before the library is needed.
	kelmtest::LogCapture log;
	fenrottf::FontTtf missing("/nonexistent/font.ttf", "missing", 20, 1);
	EXPECT_EQ(log.count("Could not find: /nonexistent/font.ttf"), 1);
	EXPECT_FALSE(missing.hasChar('A'));
}

TEST(FenroTtfLibrary, FontsDeletedAfterTheLibraryStoppedGoQuietly)
{
	// The engine stops this library before the text renderer, which deletes the fonts.
	RenderScope scope;
	fenrottf::init();
	fenrottf::FontTtf* font = new fenrottf::FontTtf(dejaVuSans, "dejavu", 20, 1);
	fenrottf::destroy();
	kelmtest::LogCapture log;
	delete font;
	EXPECT_EQ(log.count("No Face registered"), 0);
	// Started again, a font without a face is still worth a warning.
	fenrottf::init();
	fenrottf::FontTtf missing("/nonexistent/font.ttf", "missing", 20, 1);
	fenrottf::removeFace(&missing);
	EXPECT_EQ(log.count("No Face registered for Font: missing"), 1);
	fenrottf::destroy();
}

TEST_F(TtfTest, GlyphsOfAFileFont)
{
	fenrottf::FontTtf* font = new fenrottf::FontTtf(dejaVuSans, "dejavu", 20, 1);
	fenro::renderer->registerFont(font);
	EXPECT_GT(font->getDescender(), 0.0f);
	EXPECT_FLOAT_EQ(font->getLineHeight(), 20.0f);
	// The basic set is rendered up front onto the first page.
	ASSERT_EQ(font->getTextures().size(), 1u);
	EXPECT_EQ(font->getTextures()[0]->getFormat(), tovan::Image::ALPHA);
	EXPECT_TRUE(font->getCharacters().hasKey('~'));
	EXPECT_FALSE(font->getCharacters().hasKey(0xE9));
	EXPECT_TRUE(font->hasChar(0xE9));
	EXPECT_NE(font->getTexture(0xE9), nullptr);
	const fenro::CharacterDefinition* a = font->findCharacter('A');
	ASSERT_NE(a, nullptr);
	EXPECT_GE(a->advance, 10.0f);
	EXPECT_LE(a->advance, 16.0f);
	// The first texel of a page is never written: unclipped quads sample it.
	const unsigned char* pixels = static_cast<MemoryTexture*>(font->getTextures()[0])->pixels();
	EXPECT_EQ(pixels[0], 0);
	int covered = 0;
	for (int i = 0; i < 1024 * 64; ++i)
	{
		covered += (pixels[i] > 0 ? 1 : 0);
	}
	EXPECT_GT(covered, 1000);
	// A no-break space is the space's glyph under its own code.
	EXPECT_TRUE(font->hasChar(0xA0));
	EXPECT_FLOAT_EQ(font->findCharacter(0xA0)->advance, font->findCharacter(' ')->advance);
	// The renderer measures with it.
	EXPECT_GT(fenro::renderer->getTextWidth("dejavu", "Hello"), 40.0f);
	EXPECT_FLOAT_EQ(fenro::renderer->getTextHeight("dejavu", "Hello", 500), 20.0f + font->getDescender());
}

TEST_F(TtfTest, GlyphsReachTheDeviceTogetherWhenTheirPageIsAskedFor)
{
	struct DeviceCopy
	{
		DeviceCopy() { MemoryTexture::keepDeviceCopy = true; }
		~DeviceCopy() { MemoryTexture::keepDeviceCopy = false; }
	} deviceCopy;
	fenrottf::FontTtf* font = new fenrottf::FontTtf(wqyMicroHei, "hei", 20, 1);
	fenro::renderer->registerFont(font);
	MemoryTexture* page = static_cast<MemoryTexture*>(font->getTextures()[0]);
	const size_t bytes = (size_t)1024 * 1024;
	auto onDevice = [&]() { return page->device.size() == bytes && std::equal(page->pixels(), page->pixels() + bytes,
		page->device.begin()); };
	// Glyphs only measured are written to the page's pixels alone...
	const int before = page->uploads;
	const unsigned int codes[] = {0x6625, 0x7720, 0x4E0D, 0x89BA, 0x6681};
	for (unsigned int code : codes)
	{
		ASSERT_TRUE(font->hasChar(code));
	}
	EXPECT_EQ(page->uploads, before);
	EXPECT_FALSE(onDevice());
	// ...and go up in one upload once the page is asked for to draw one of them.
	EXPECT_EQ(font->getTexture(codes[0]), page);
	EXPECT_EQ(page->uploads, before + 1);
	EXPECT_TRUE(onDevice());
	// Drawn text leaves nothing behind either, page after page.
	qstr text;
	for (unsigned int code = 0x4E00; code < 0x4E00 + 3000; ++code)
	{
		text += qstr::fromUnicode(code);
	}
	fenro::renderer->drawText("hei", text, fenro::Horizontal::LEFT_WRAPPED, fenro::Vertical::TOP,
		tovan::Color(255, 255, 255, 255), vekta::Rectangle(0, 0, 4000, 4000));
	ASSERT_GT(font->getTextures().size(), 1u);
	for (tovan::Texture* texture : font->getTextures())
	{
		page = static_cast<MemoryTexture*>(texture);
		EXPECT_TRUE(onDevice());
	}
}

TEST_F(TtfTest, MissingGlyphsLogOnePerRequest)
{
	qlog::debugMode = true;
	fenrottf::FontTtf font(dejaVuSans, "dejavu", 20, 1);
	kelmtest::LogCapture log;
	EXPECT_FALSE(font.hasChar(0x4E00));
	EXPECT_EQ(font.getTexture(0x4E00), nullptr);
	EXPECT_EQ(log.count(qsprintf("Character '0x4E00' does not exist in: %s", dejaVuSans)), 2);
}

TEST_F(TtfTest, PixelSizeRoundsHalfUp)
{
	// The request is for whole pixels: heights that round alike size the face alike.
	struct Case
	{
		float height;
		float same;
	};
	const Case cases[] = {{44.4f, 44.0f}, {44.5f, 45.0f}, {12.49f, 12.0f}};
	for (const Case& c : cases)
	{
		fenrottf::FontTtf font(dejaVuSans, "a", c.height, 1);
		fenrottf::FontTtf same(dejaVuSans, "b", c.same, 1);
		fenrottf::FontTtf next(dejaVuSans, "c", c.same + 1.0f, 1);
		ASSERT_NE(fenrottf::getFace(&font), nullptr);
		EXPECT_EQ(fenrottf::getFace(&font)->size->metrics.y_scale, fenrottf::getFace(&same)->size->metrics.y_scale) << c.height;
		EXPECT_NE(fenrottf::getFace(&font)->size->metrics.y_scale, fenrottf::getFace(&next)->size->metrics.y_scale) << c.height;
	}
}

TEST_F(TtfTest, FontsFromMemoryAndFromTheSystemList)
{
	quarn::Stream bytes;
	readFile(bytes, dejaVuSans);
	fenrottf::FontTtf memory(bytes, "debug", 44, 0.5f, 44, 9);
	EXPECT_TRUE(memory.hasChar('A'));
	// Created with scale and base scale both 0.5, until a lookup by name resets the scale.
	EXPECT_FLOAT_EQ(memory.getHeight(), 11.0f);
	memory.setScale(1.0f);
	EXPECT_FLOAT_EQ(memory.getHeight(), 22.0f);
	EXPECT_FLOAT_EQ(memory.getDescender(), 4.5f);
	EXPECT_EQ(memory.getFontFilename(), "");

	qarray<qstr> names = fenrottf::getSystemFonts();
	EXPECT_TRUE(names.contains("DejaVu Sans"));
	EXPECT_TRUE(names.contains("DejaVu Sans Bold"));
	EXPECT_EQ(fenrottf::getSystemFontFilename("DejaVu Sans"), dejaVuSans);
	EXPECT_EQ(fenrottf::getSystemFontFilename("No Such Font"), "");
	EXPECT_TRUE(fenrottf::getSystemFontsPath().endsWith("/"));
	fenrottf::FontTtf system("", "DejaVu Sans", 16, 1);
	EXPECT_EQ(system.getFontFilename(), dejaVuSans);
	EXPECT_TRUE(system.hasChar('A'));
	// An unknown name without a file stays empty, silently.
	kelmtest::LogCapture log;
	fenrottf::FontTtf unknown("", "No Such Font", 16, 1);
	EXPECT_FALSE(unknown.hasChar('A'));
	EXPECT_EQ(log.count("Could not"), 0);
}

TEST_F(TtfTest, IdeographsComeFromACollectionsFirstFace)
{
	fenrottf::FontTtf* font = new fenrottf::FontTtf(wqyMicroHei, "hei", 24, 1);
	fenro::renderer->registerFont(font);
	fenro::renderer->setUseIdeographWords(true);
	EXPECT_TRUE(font->hasChar(0x6587));
	qarray<fenro::RenderLine> lines = fenro::renderer->makeRenderLines("hei",
		"\xE6\x96\x87\xE5\xAD\x97\xE6\x96\x87\xE5\xAD\x97\xE3\x80\x82", fenro::Horizontal::LEFT_WRAPPED,
		fenro::Vertical::TOP, tovan::Color(), vekta::Rectangle(0, 0, 60, 200));
	ASSERT_EQ(lines.size(), 2u);
	// The full stop never starts a line.
	EXPECT_EQ(lines[1].text, "\xE6\x96\x87\xE5\xAD\x97\xE3\x80\x82");
}

TEST_F(TtfTest, FullRowsAndPagesMoveOn)
{
	qlog::debugMode = true;
	fenrottf::FontTtf font(wqyMicroHei, "hei", 120, 1);
	kelmtest::LogCapture log;
	int pagesBefore = (int)font.getTextures().size();
	float lastY = 0.0f;
	bool newRow = false;
	unsigned int code = 0x4E00;
	for (; code < 0x4E00 + 200 && font.getTextures().size() == (size_t)pagesBefore; ++code)
	{
		ASSERT_TRUE(font.hasChar(code));
		const fenro::CharacterDefinition* definition = font.findCharacter(code);
		if (definition->rect.y > lastY)
		{
			// A new row starts at the left edge.
			EXPECT_FLOAT_EQ(definition->rect.x, 0.0f);
			newRow = true;
		}
		lastY = definition->rect.y;
	}
	EXPECT_TRUE(newRow);
	ASSERT_EQ(font.getTextures().size(), (size_t)pagesBefore + 1);
	// The glyph that opened the page sits at its top left.
	EXPECT_EQ(font.findCharacter(code - 1)->rect.getPosition(), vekta::Vector2(0, 0));
	EXPECT_EQ(font.getTexture(code - 1), font.getTextures().back());
	EXPECT_EQ(log.count("does not fit, creating new texture."), 1);
}

TEST_F(TtfTest, LostPagesComeBackWithoutFreeingWhatIsDrawn)
{
	fenrottf::FontTtf* font = new fenrottf::FontTtf(dejaVuSans, "dejavu", 20, 1);
	fenro::renderer->registerFont(font);
	auto draw = [this]() {
		scope.system->draws.clear();
		fenro::renderer->drawText("dejavu", "Hello", fenro::Horizontal::LEFT, fenro::Vertical::TOP, tovan::Color(),
			vekta::Rectangle(0, 0, 200, 50));
		return scope.system->draws.size();
	};
	ASSERT_EQ(draw(), 1u);
	MemoryTexture* page = static_cast<MemoryTexture*>(font->getTextures()[0]);
	// A lost managed page is reloaded with its glyphs; the same page is drawn again.
	page->lose();
	ASSERT_EQ(draw(), 1u);
	EXPECT_EQ(scope.system->draws[0].texture, page);
	EXPECT_TRUE(page->isLoaded());
	// A page that cannot come back is replaced; the old texture lives on until the font goes.
	page->lose();
	MemoryTexture::failCreation = true;
	font->hasChar('x');
	MemoryTexture::failCreation = false;
	EXPECT_EQ(fenro::renderer->getTextCache().size(), 0);
	ASSERT_EQ(draw(), 1u);
	EXPECT_NE(scope.system->draws[0].texture, page);
	fenro::renderer->destroyFont(font);
}

TEST_F(TtfTest, PagesThatCannotBeCreatedAreRefusedUntilTheyCanBe)
{
	kelmtest::LogCapture log;
	MemoryTexture::failCreation = true;
	fenrottf::FontTtf font(dejaVuSans, "dejavu", 20, 1);
	EXPECT_GE(log.count("Trying a RGBA format."), 1);
	EXPECT_GE(log.count("could not create a page texture!"), 1);
	EXPECT_TRUE(font.getTextures().empty());
	// Layout asks glyph by glyph: a failed page is not tried again for every one of them.
	fenrottf::FontTtf::pageRetrySeconds = 3600.0f;
	const int failures = log.count("could not create a page texture!");
	for (unsigned int code = 'A'; code <= 'Z'; ++code)
	{
		EXPECT_FALSE(font.hasChar(code));
		EXPECT_EQ(font.getTexture(code), nullptr);
	}
	EXPECT_EQ(log.count("could not create a page texture!"), failures);
	// Once textures can be made again, the font gets its pages at its next try.
	MemoryTexture::failCreation = false;
	EXPECT_FALSE(font.hasChar('A'));
	fenrottf::FontTtf::pageRetrySeconds = 0.0f;
	EXPECT_TRUE(font.hasChar('A'));
	EXPECT_EQ(font.getTextures().size(), 1u);
}

TEST_F(TtfTest, HostileFilesAndSizesAreLogged)
{
	struct Case
	{
		const char* what;
		int bytes;
		float height;
		const char* logged;
	};
	const Case cases[] = {
		{"not a font", -2, 20, "Format not supported in: "},
		{"cut file", 4, 20, "Could not read face 0 in: "},
		{"empty file", 0, 20, "Could not read face 0 in: "},
		{"huge size", -1, 1e9f, "Could not set font size in: "},
		{"no number", -1, NAN, "Could not set font size in: "},
		{"negative size", -1, -20, "Could not set font size in: "},
		{"glyph larger than a page", -1, 1500, "is larger than a page texture!"},
	};
	const std::string folder = std::string(KELM_TEST_OUTPUT) + "/fenrottf";
	quarn::File::create((folder + "/probe").c_str());
	for (const Case& c : cases)
	{
		kelmtest::LogCapture log;
		qstr path = dejaVuSans;
		if (c.bytes == -2)
		{
			path = qstr(folder + "/text.ttf");
			quarn::File file;
			file.open(path, quarn::File::Write);
			for (int i = 0; i < 100; ++i)
			{
				file.writeLine("this is not a font, only a page of text");
			}
		}
		else if (c.bytes >= 0)
		{
			path = qstr(folder + "/cut.ttf");
			quarn::File::createOrClear(path);
			quarn::Stream head;
			readFile(head, dejaVuSans, c.bytes);
			head.rewind();
			quarn::File file;
			file.open(path, quarn::File::Write);
			file.writeRaw(head);
		}
		{
			fenrottf::FontTtf font(path, "hostile", c.height, 1);
			font.hasChar('W');
			font.hasChar(0x4E00);
		}
		EXPECT_GE(log.count(c.logged), 1) << c.what;
	}
	// Fonts cut at every length class, from memory and from a file (read piece by piece as
	// glyphs are asked for, so a cut shows late): logged or loaded, never a fault.
	quarn::Stream whole;
	readFile(whole, dejaVuSans);
	const qstr cutPath = qstr(folder + "/cut.ttf");
	for (int length : {1, 4, 12, 100, 1000, 10000, 100000, whole.size() / 2, whole.size() - 1})
	{
		quarn::Stream cut;
		readFile(cut, dejaVuSans, length);
		quarn::File::createOrClear(cutPath);
		cut.rewind();
		{
			quarn::File file;
			file.open(cutPath, quarn::File::Write);
			file.writeRaw(cut);
		}
		fenrottf::FontTtf fromMemory(cut, "cut", 20, 1, 20, 4);
		fenrottf::FontTtf fromFile(cutPath, "cut file", 20, 1, 20, 4);
		for (unsigned int code : {0x41u, 0x6Au, 0xE9u, 0x20ACu, 0x1F600u})
		{
			EXPECT_EQ(fromMemory.hasChar(code), fromFile.hasChar(code)) << length << " " << code;
		}
	}
}
