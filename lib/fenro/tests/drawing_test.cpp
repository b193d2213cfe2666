// Drawing text: quads per glyph, colours and alpha from the call and the markup, shadows
// and borders, clipping, batching by page and colour, and the text cache.

#include <gtest/gtest.h>

#include <fenro/fenro.h>

#include "LogCapture.h"
#include "TestFont.h"
#include "TestRenderSystem.h"

namespace
{
	using fenro::Horizontal;
	using fenro::Vertical;

	// Each test gets a fresh RenderScope and Renderer with one TestFont registered as "test",
	// whose cells are laid on a single page taken from the scope, so glyph rectangles can be read
	// back through findCharacter.
	struct DrawingTest : public ::testing::Test
	{
		RenderScope scope;
		fenro::Renderer renderer;
		TestFont* font;
		MemoryTexture* page;

		// The page is set and the cells laid before registerFont, so every test starts with a font
		// whose definitions already have their place on the page.
		DrawingTest()
		{
			font = new TestFont("test");
			page = scope.newPage();
			font->setPage(page);
			font->layCells();
			renderer.registerFont(font);
		}

		// Clears the recorded draws first, so the returned list holds only this call's draws. It
		// is a reference into the render system, so the next draw call replaces what an earlier
		// result shows.
		std::vector<TestRenderSystem::Draw>& draw(const qstr& text, tovan::Color color = tovan::Color(),
			vekta::Rectangle rect = vekta::Rectangle(0, 0, 200, 100))
		{
			scope.system->draws.clear();
			renderer.drawText("test", text, Horizontal::LEFT, Vertical::TOP, color, rect, vekta::Vector2());
			return scope.system->draws;
		}

		// Each glyph is two triangles of three vertices, so 24 vertices count as 4 quads.
		static size_t quads(const TestRenderSystem::Draw& d) { return d.vertices.size() / 6; }
	};
}

TEST_F(DrawingTest, EachGlyphIsOneQuadOnItsPage)
{
	// All four code points share the page and the default colour, so they come out as one draw.
	auto& draws = draw("ab c");
	ASSERT_EQ(draws.size(), 1u);
	EXPECT_EQ(draws[0].texture, page);
	EXPECT_EQ(draws[0].colorMode, tovan::ColorMode::ALPHA_MAP);
	EXPECT_FALSE(draws[0].colored);
	// The space has an empty cell but still makes a quad; 'c' starts at 25.
	ASSERT_EQ(quads(draws[0]), 4u);
	// Vertex 18 is the first of the fourth quad (3 quads of 6 vertices before it), which is 'c'
	// after a, b and the space (10 + 10 + 5 = 25). c[4] is its bottom right, 10 across and 20 down
	// from c[0].
	const tovan::TexturedVertex* c = &draws[0].vertices[18];
	EXPECT_FLOAT_EQ(c[0].x, 25.0f);
	EXPECT_FLOAT_EQ(c[0].y, 2.0f);
	EXPECT_FLOAT_EQ(c[4].x, 35.0f);
	EXPECT_FLOAT_EQ(c[4].y, 22.0f);
	// Texture coordinates of the cell, triangles (tl, tr, bl) and (tr, br, bl).
	const fenro::CharacterDefinition* definition = font->findCharacter('c');
	// The page is 1024 texels square, so texel positions are divided by 1024 to give texture
	// coordinates.
	EXPECT_FLOAT_EQ(c[0].u, definition->rect.x / 1024.0f);
	EXPECT_FLOAT_EQ(c[4].v, (definition->rect.y + 20.0f) / 1024.0f);
	// c[1] and c[3] are both the top right corner, and c[2] and c[5] both the bottom left, because
	// the two triangles share those corners.
	EXPECT_FLOAT_EQ(c[1].x, c[3].x);
	EXPECT_FLOAT_EQ(c[2].y, c[5].y);
	// Drawing leaves the system's colour mode back at DEFAULT.
	EXPECT_EQ(scope.system->colorMode, tovan::ColorMode::DEFAULT);
}

TEST_F(DrawingTest, ColoursAndAlphaFromTheCallAndTheMarkup)
{
	// drawn lists the expected colour of each draw in order. If it is empty, one draw is expected
	// and its colour is not checked.
	struct Case
	{
		const char* text;
		tovan::Color color;
		std::vector<tovan::Color> drawn;
	};
	// Red from the markup with the call's alpha of 128, as "[c:red]" is drawn under a
	// half-transparent call.
	const tovan::Color red(255, 0, 0, 128);
	const Case cases[] = {
		{"x", tovan::Color(255, 255, 255, 255), {}},
		{"x", tovan::Color(0, 255, 0, 255), {tovan::Color(0, 255, 0, 255)}},
		{"[c:red]x", tovan::Color(255, 255, 255, 128), {red}},
		// The text takes the call's alpha; markup alpha only reaches shadows and borders.
		{"[c:FF000080]x", tovan::Color(255, 255, 255, 255), {tovan::Color(255, 0, 0, 255)}},
		{"[c:red]a[/c]b", tovan::Color(0, 0, 255, 255), {tovan::Color(255, 0, 0, 255), tovan::Color(0, 0, 255, 255)}},
		{"[c:nonsense]x", tovan::Color(0, 0, 255, 255), {tovan::Color(0, 0, 255, 255)}},
		// Shadow copies under the text: own alpha times 128 / 255.
		{"[s:red]x", tovan::Color(255, 255, 255, 128), {tovan::Color(255, 0, 0, 128), tovan::Color(255, 255, 255, 128)}},
		{"[s]x", tovan::Color(0, 0, 0, 255), {tovan::Color(0, 0, 0, 255), tovan::Color(0, 0, 0, 255)}},
		// Borders take alpha times f squared.
		{"[b:00FF00]x", tovan::Color(255, 255, 255, 128), {tovan::Color(0, 255, 0, 64), tovan::Color(255, 255, 255, 128)}},
		{"[s:red]a[b]b[/b]c", tovan::Color(0, 0, 255, 255),
			{tovan::Color(255, 0, 0, 255), tovan::Color(0, 0, 0, 255), tovan::Color(0, 0, 255, 255)}},
	};
	for (const Case& c : cases)
	{
		auto& draws = draw(c.text, c.color);
		// An empty drawn list still means exactly one draw.
		ASSERT_EQ(draws.size(), c.drawn.empty() ? 1u : c.drawn.size()) << c.text;
		for (size_t i = 0; i < c.drawn.size(); ++i)
		{
			// Comparing the hex strings checks all four channels at once and prints them readably
			// on failure.
			EXPECT_EQ(draws[i].color.hex(), c.drawn[i].hex()) << c.text << " draw " << i;
		}
	}
}

TEST_F(DrawingTest, MarkupAlphaScalesWithTheFirstColour)
{
	// Shadows keep the pass' colours, so they show what the markup computed.
	renderer.drawText("test", "[c:FF000080][s]x", Horizontal::LEFT, Vertical::TOP, tovan::Color(), vekta::Rectangle(0, 0, 99, 99));
	fenro::RenderText value;
	qstr text = "[c:00000080][c:FF000080]x";
	// prepareFormatting strips the markup from text in place, so createRenderLines gets the plain
	// text together with the tags that point into it.
	qarray<fenro::FormatTag> tags = renderer.prepareFormatting("test", tovan::Color(), text);
	value = renderer.createRenderSequences(renderer.createRenderLines(text, tags, Horizontal::LEFT, Vertical::TOP,
		vekta::Rectangle(0, 0, 99, 99), vekta::Vector2()), tags, vekta::Rectangle(0, 0, 99, 99));
	// A single glyph in one colour gives one sequence, whose colour shows the alpha the markup
	// computed.
	ASSERT_EQ(value.textSequences.size(), 1u);
	// The call's white (alpha 255) sets the global alpha; 0x80 stays 0x80 twice over.
	EXPECT_EQ(value.textSequences[0].color.a, 0x80);
}

TEST_F(DrawingTest, BorderCopiesLieAtTheScaledOffset)
{
	// Scale 2 and a default border: one draw holds the eight border copies and the next holds the
	// glyph itself.
	auto& draws = draw("[x:2][b]a");
	ASSERT_EQ(draws.size(), 2u);
	ASSERT_EQ(quads(draws[0]), 8u);
	const std::vector<tovan::TexturedVertex>& text = draws[1].vertices;
	// The first vertex of each copy, relative to the text's first vertex: the four diagonals, then
	// the four sides. Each is 2 away, matching the scale of 2.
	const float expected[8][2] = {{-2, -2}, {2, -2}, {-2, 2}, {2, 2}, {0, -2}, {-2, 0}, {2, 0}, {0, 2}};
	for (int i = 0; i < 8; ++i)
	{
		// Vertex i * 6 is the first vertex of the i-th copy's quad.
		EXPECT_FLOAT_EQ(draws[0].vertices[i * 6].x - text[0].x, expected[i][0]) << i;
		EXPECT_FLOAT_EQ(draws[0].vertices[i * 6].y - text[0].y, expected[i][1]) << i;
	}
	// The scaled glyph is 20 x 40, raised by half a line for the doubled scale and cut at
	// the rectangle's top.
	EXPECT_FLOAT_EQ(text[4].x - text[0].x, 20.0f);
	EXPECT_FLOAT_EQ(text[0].y, 0.0f);
	EXPECT_FLOAT_EQ(text[4].y, 30.0f);
}

TEST_F(DrawingTest, GlyphsAreCutAtTheRectangle)
{
	// A 10-wide glyph in a 15-wide rectangle: the second glyph keeps its left half.
	auto& draws = draw("ab", tovan::Color(), vekta::Rectangle(0, 0, 15, 100));
	ASSERT_EQ(draws.size(), 1u);
	ASSERT_EQ(quads(draws[0]), 2u);
	const tovan::TexturedVertex* b = &draws[0].vertices[6];
	const fenro::CharacterDefinition* definition = font->findCharacter('b');
	// b's top right corner is cut to the rectangle's right edge at 15, so its source spans 5 of
	// its 10 texels and still starts at its cell's left edge.
	EXPECT_FLOAT_EQ(b[1].x, 15.0f);
	EXPECT_FLOAT_EQ(b[1].u - b[0].u, 5.0f / 1024.0f);
	EXPECT_FLOAT_EQ(b[0].u, definition->rect.x / 1024.0f);
}

TEST_F(DrawingTest, MakeRenderRectangleClipsSourceAndDestination)
{
	// 0x41 is defined at 10 x 10, and the cells are laid again so it gets a place on the page.
	font->define(0x41, 10, 10);
	font->layCells();
	const fenro::CharacterDefinition* definition = font->findCharacter(0x41);
	// The first rectangle is the clip and the second the glyph's destination. The result keeps
	// their overlap (x 2, width 5, height 10) and moves the source 2 texels right and narrows it
	// to 5.
	fenro::RenderRectangle r = font->makeRenderRectangle(vekta::Rectangle(2, 0, 5, 20), vekta::Rectangle(0, 0, 10, 10), 0x41);
	EXPECT_FLOAT_EQ(r.dest.x, 2.0f);
	EXPECT_FLOAT_EQ(r.dest.width, 5.0f);
	EXPECT_FLOAT_EQ(r.dest.height, 10.0f);
	EXPECT_FLOAT_EQ(r.src.x * 1024.0f, definition->rect.x + 2.0f);
	EXPECT_FLOAT_EQ(r.src.width * 1024.0f, 5.0f);
	// When the clip holds the whole destination, the destination stays as given and the source
	// takes its height of 20.
	r = font->makeRenderRectangle(vekta::Rectangle(0, 0, 50, 50), vekta::Rectangle(1, 1, 10, 20), 0x41);
	EXPECT_EQ(r.dest, vekta::Rectangle(1, 1, 10, 20));
	EXPECT_FLOAT_EQ(r.src.height * 1024.0f, 20.0f);
	// Outside the clip: full destination, zero source.
	r = font->makeRenderRectangle(vekta::Rectangle(50, 50, 5, 5), vekta::Rectangle(0, 0, 10, 10), 0x41);
	EXPECT_EQ(r.src, vekta::Rectangle());
	// A code point on no page samples nothing.
	r = font->makeRenderRectangle(vekta::Rectangle(0, 0, 50, 50), vekta::Rectangle(0, 0, 10, 10), 0x1234);
	EXPECT_EQ(r.src, vekta::Rectangle());
	EXPECT_EQ(font->getTexture(0x1234), nullptr);
	EXPECT_FALSE(font->hasChar(0x1234));
}

namespace
{
	// A test font with a second page that glyphs can be defined on.
	class TwoPageFont : public TestFont
	{
	public:
		// Registered under the name "two".
		TwoPageFont() : TestFont("two") { }

		// Appends a page holding only its texture. After setPage this is page index 1.
		void addPage(tovan::Texture* texture)
		{
			Page added;
			added.texture = texture;
			this->pages.push_back(added);
		}

		// Each glyph is 12 x 20. Its rectangle sits at the origin until layCells places it.
		void defineOn(unsigned int code, int pageIndex, float advance)
		{
			fenro::CharacterDefinition definition;
			definition.rect = vekta::Rectangle(0.0f, 0.0f, 12.0f, 20.0f);
			definition.advance = advance;
			this->_setCharacter(code, definition, pageIndex);
		}
	};
}

TEST_F(DrawingTest, GlyphsAreFoundOnTheirOwnPageOnEitherSideOfLatin)
{
	TwoPageFont* two = new TwoPageFont();
	MemoryTexture* first = scope.newPage();
	two->setPage(first);
	// The second page is 256 x 128, so glyphs on it are sampled with u divided by 256 and v by
	// 128.
	MemoryTexture* second = new MemoryTexture(false);
	second->create(256, 128, tovan::Color(0, 0, 0, 0), tovan::Image::ALPHA, tovan::Texture::MANAGED);
	two->addPage(second);
	for (unsigned int code : {0xFFu, 0x100u, 0x3046u, 0x1F600u})
	{
		two->defineOn(code, 1, 12.0f);
	}
	// Defined again: the new metrics count, the first page recorded stays.
	two->defineOn('b', 1, 7.0f);
	two->layCells();
	renderer.registerFont(two);
	const struct
	{
		unsigned int code;
		tovan::Texture* page;
	} cases[] = {{'a', first}, {'b', first}, {0xFFu, second}, {0x100u, second}, {0x3042u, first}, {0x3046u, second},
		{0x20000u, first}, {0x1F600u, second}, {0xFEu, nullptr}, {0x101u, nullptr}, {0x3048u, nullptr}};
	// The empty-page cases (0xFE, 0x101, 0x3048) lie right next to defined code points on either
	// side of Latin. 0x3042 and 0x20000 come from TestFont itself on the first page.
	for (const auto& c : cases)
	{
		EXPECT_EQ(two->getTexture(c.code), c.page) << c.code;
		EXPECT_EQ(two->hasChar(c.code), c.page != nullptr) << c.code;
		EXPECT_EQ(two->findCharacter(c.code) != nullptr, c.page != nullptr) << c.code;
	}
	EXPECT_FLOAT_EQ(two->findCharacter('b')->advance, 7.0f);
	// Pages alternate along the line; each quad samples its own page at that page's size.
	scope.system->draws.clear();
	// The line alternates pages, 'a' U+3046 'a' U+1F600, yet only two draws come out: sequences on
	// the same page and colour are merged across the one between.
	renderer.drawText("two", "a\xE3\x81\x86" "a\xF0\x9F\x98\x80", Horizontal::LEFT, Vertical::TOP, tovan::Color(),
		vekta::Rectangle(0, 0, 200, 100), vekta::Vector2());
	ASSERT_EQ(scope.system->draws.size(), 2u);
	EXPECT_EQ(scope.system->draws[0].texture, first);
	EXPECT_EQ(scope.system->draws[1].texture, second);
	ASSERT_EQ(quads(scope.system->draws[0]), 2u);
	ASSERT_EQ(quads(scope.system->draws[1]), 2u);
	const fenro::CharacterDefinition* kana = two->findCharacter(0x3046);
	const tovan::TexturedVertex* v = scope.system->draws[1].vertices.data();
	EXPECT_FLOAT_EQ(v[0].u, kana->rect.x / 256.0f);
	EXPECT_FLOAT_EQ(v[1].u - v[0].u, kana->rect.width / 256.0f);
	EXPECT_FLOAT_EQ(v[2].v - v[0].v, kana->rect.height / 128.0f);
	const fenro::CharacterDefinition* a = two->findCharacter('a');
	const tovan::TexturedVertex* w = scope.system->draws[0].vertices.data();
	// w[6] is the second 'a' on the first page, sampled at that page's 1024 size.
	EXPECT_FLOAT_EQ(w[6].u, a->rect.x / 1024.0f);
	EXPECT_FLOAT_EQ(w[8].v - w[6].v, a->rect.height / 1024.0f);
}

namespace
{
	// A font of a game's own: it writes its table and its page's list itself.
	class SelfFilledFont : public fenro::Font
	{
	public:
		// Height 20 and line height 24. The single page is pushed directly rather than through
		// setPage.
		explicit SelfFilledFont(tovan::Texture* texture) : fenro::Font("own")
		{
			this->height = 20.0f;
			this->lineHeight = 24.0f;
			Page page;
			page.texture = texture;
			this->pages.push_back(page);
		}

		// A glyph as wide as its advance and 20 high, in the given cell of the page's first row.
		void put(unsigned int code, float advance, int cell)
		{
			// operator[] creates the entry or overwrites it, and the code is added to page 0's
			// list. No layCells is needed, since the rectangle is written here.
			fenro::CharacterDefinition& definition = this->characters[code];
			definition.rect = vekta::Rectangle(cell * 32.0f, 0.0f, advance, 20.0f);
			definition.advance = advance;
			this->pages[0].codes.push_back(code);
		}

		// Only the table entry is removed. page 0's list keeps the code, yet hasChar and
		// findCharacter go by the table.
		void forget(unsigned int code) { this->characters.erase(code); }
		void forgetAll() { this->characters.clear(); }
	};
}

TEST_F(DrawingTest, AFontThatFillsItsOwnTableMeasuresAndDraws)
{
	MemoryTexture* ownPage = scope.newPage();
	SelfFilledFont* own = new SelfFilledFont(ownPage);
	renderer.registerFont(own);
	own->put('a', 10.0f, 0);
	own->put('b', 7.0f, 1);
	own->put(0x3042, 20.0f, 2);
	EXPECT_TRUE(own->hasChar('b'));
	// 10 + 7 + 20 = 37.
	EXPECT_FLOAT_EQ(renderer.getTextWidth("own", "ab\xE3\x81\x82"), 37.0f);
	scope.system->draws.clear();
	renderer.drawText("own", "ba", Horizontal::LEFT, Vertical::TOP, tovan::Color(), vekta::Rectangle(0, 0, 200, 100),
		vekta::Vector2());
	ASSERT_EQ(scope.system->draws.size(), 1u);
	EXPECT_EQ(scope.system->draws[0].texture, ownPage);
	ASSERT_EQ(quads(scope.system->draws[0]), 2u);
	const tovan::TexturedVertex* v = scope.system->draws[0].vertices.data();
	// The first quad is 'b' in cell 1, so u is 32 / 1024. 'a' starts at b's advance of 7.
	EXPECT_FLOAT_EQ(v[0].u, 32.0f / 1024.0f);
	EXPECT_FLOAT_EQ(v[6].x, 7.0f);

	// What it takes out is gone, and what it puts back is found again.
	own->forget('b');
	EXPECT_FALSE(own->hasChar('b'));
	EXPECT_EQ(own->findCharacter('b'), nullptr);
	// A missing 'b' adds nothing, so "bba" measures only a's 10.
	EXPECT_FLOAT_EQ(renderer.getTextWidth("own", "bba"), 10.0f);
	own->forgetAll();
	EXPECT_FALSE(own->hasChar('a'));
	EXPECT_EQ(own->findCharacter(0x3042), nullptr);
	own->put('b', 8.0f, 1);
	// 'a' is gone after forgetAll, and the new 'b' counts twice: 8 + 8 = 16.
	EXPECT_FLOAT_EQ(renderer.getTextWidth("own", "abb"), 16.0f);
	EXPECT_EQ(own->getTexture('b'), ownPage);
}

TEST_F(DrawingTest, SequencesMergeByPageAndColourAcrossOthers)
{
	// Red a and c, default b and d: two draws of two quads each, merged across the sequence
	// between.
	auto& draws = draw("[c:red]a[/c]b[c:red]c[/c]d");
	ASSERT_EQ(draws.size(), 2u);
	EXPECT_EQ(quads(draws[0]), 2u);
	EXPECT_EQ(quads(draws[1]), 2u);

	fenro::RenderSequence one;
	one.texture = page;
	one.color = tovan::Color(1, 2, 3, 4);
	one.vertices.resize(6);
	fenro::RenderSequence other = one;
	other.texture = nullptr;
	fenro::RenderSequence alphaOnly = one;
	alphaOnly.color.a = 99;
	// one and alphaOnly differ only in alpha and merge into 12 vertices. other, on no texture,
	// stays a sequence of its own.
	qarray<fenro::RenderSequence> merged = fenro::Renderer::optimizeSequences({one, other, alphaOnly});
	ASSERT_EQ(merged.size(), 2u);
	EXPECT_EQ(merged[0].vertices.size(), 12u);
	EXPECT_EQ(merged[1].texture, nullptr);
}

TEST_F(DrawingTest, TextCacheBuildsOnceAndAppliesAlphaAtDrawTime)
{
	// Alpha 0 draws nothing but still leaves one cache entry.
	draw("abc", tovan::Color(255, 255, 255, 0));
	EXPECT_TRUE(scope.system->draws.empty());
	EXPECT_EQ(renderer.getTextCache().entryCount(), 1);
	// A warm draw never asks the font for anything.
	font->hasCharCalls = 0;
	// Alpha is applied at draw time: the same entry serves, the draw takes 77, and the font is
	// never asked.
	auto& draws = draw("abc", tovan::Color(255, 255, 255, 77));
	EXPECT_EQ(font->hasCharCalls, 0);
	ASSERT_EQ(draws.size(), 1u);
	EXPECT_EQ(draws[0].color.a, 77);
	EXPECT_EQ(renderer.getTextCache().entryCount(), 1);
	// Lines made for the same key are reused by drawing.
	renderer.makeRenderLines("test", "xyz", Horizontal::LEFT, Vertical::TOP, tovan::Color(), vekta::Rectangle(0, 0, 200, 100));
	font->hasCharCalls = 0;
	draw("xyz");
	EXPECT_EQ(font->hasCharCalls, 0);
}

TEST_F(DrawingTest, LostPagesEmptyTheCachesAndTheTextIsRebuilt)
{
	draw("abc");
	ASSERT_EQ(renderer.getTextCache().entryCount(), 1);
	// After the page is lost, the next draw logs clearing the one entry and builds it again, so
	// the count is back to 1.
	page->lose();
	// Created after the first draw, so it counts only the lines logged by the second.
	kelmtest::LogCapture log;
	draw("abc");
	EXPECT_EQ(log.count("Clearing 1 text cache entries..."), 1);
	EXPECT_EQ(renderer.getTextCache().entryCount(), 1);
}

TEST_F(DrawingTest, UnknownFontsDrawNothingWithALogLine)
{
	kelmtest::LogCapture log;
	scope.system->draws.clear();
	renderer.drawText("nothing", "abc", Horizontal::LEFT, Vertical::TOP, tovan::Color(), vekta::Rectangle(0, 0, 99, 99));
	// Only a and c, outside the unknown font, give quads: one draw of 2.
	renderer.drawText("test", "a[f:nothing]b[/f]c", Horizontal::LEFT, Vertical::TOP, tovan::Color(),
		vekta::Rectangle(0, 0, 99, 99));
	fenro::Renderer empty;
	empty.drawText("", "abc", Horizontal::LEFT, Vertical::TOP, tovan::Color(), vekta::Rectangle(0, 0, 99, 99));
	// The unknown font's call and the empty renderer add no draws.
	ASSERT_EQ(scope.system->draws.size(), 1u);
	EXPECT_EQ(quads(scope.system->draws[0]), 2u);
	EXPECT_GE(log.count("Font 'nothing' does not exist!"), 2);
	EXPECT_GE(log.count("Font '' does not exist!"), 1);
}

TEST_F(DrawingTest, HostileTextDrawsWithoutFaults)
{
	// Nothing is asserted: each text only has to draw and measure without faulting.
	const char* texts[] = {"[c:red", "[f:", "[x:1e30]ab", "[x:-5]ab", "[x:nan]a", "[s:]a[b:zz]b", "\xFF\xFE[c:red]\xC0",
		"[/-][-][-][/-]", "[c:red][c:blue][c:green]a[/c][/c][/c][/c]", " \n \n ", "[f:test:1e9]a", "[f:test:-1]ab"};
	for (const char* text : texts)
	{
		draw(text, tovan::Color(), vekta::Rectangle(0, 0, 30, 30));
		renderer.getTextWidth("test", text);
		renderer.getTextHeight("test", text, 30);
	}
}
