// Cutting text into words, filling lines and placing them, with the test font's
// known metrics (letters 10 wide, space 5, ideographs 20, line height 24).

#include <gtest/gtest.h>

#include <fenro/fenro.h>

#include "LogCapture.h"
#include "TestFont.h"

namespace
{
	using fenro::Horizontal;
	using fenro::Vertical;

	struct LayoutTest : public ::testing::Test
	{
		fenro::Renderer renderer;

		LayoutTest() { renderer.registerFont(new TestFont("test")); }

		qarray<fenro::RenderLine> layout(const qstr& text, Horizontal horizontal, float width, float height = 1000.0f,
			Vertical vertical = Vertical::TOP, vekta::Vector2 offset = vekta::Vector2())
		{
			return renderer.makeRenderLinesUnformatted("test", text, horizontal, vertical, tovan::Color(),
				vekta::Rectangle(0.0f, 0.0f, width, height), offset);
		}

		// The words of a text as "text|text|..." .
		qstr words(const qstr& text, float width)
		{
			qarray<fenro::RenderWord> result = renderer.createRenderWords(text,
				renderer.prepareUnformatted("test", tovan::Color()), vekta::Rectangle(0.0f, 0.0f, width, 100.0f));
			qstr joined;
			for (const fenro::RenderWord& word : result)
			{
				joined += (joined == "" ? "" : "|") + word.text;
			}
			return joined;
		}

		// The lines' texts as "text/text/...".
		static qstr texts(const qarray<fenro::RenderLine>& lines)
		{
			qstr joined;
			for (size_t i = 0; i < lines.size(); ++i)
			{
				joined += (i == 0 ? "" : "/") + lines.at(i).text;
			}
			return joined;
		}
	};
}

TEST_F(LayoutTest, WordsAlternateSpacesAndOtherRuns)
{
	struct Case
	{
		const char* text;
		float width;
		bool ideographWords;
		const char* words;
	};
	// U+4E8C and U+4E09 are ideographs; U+3002 and U+3001 closing punctuation.
	const Case cases[] = {
		{"a b", 100, false, "a| |b"},
		{"  ab  c", 100, false, "  |ab|  |c"},
		{"a\tb\xC2\xA0" "c", 100, false, "a\tb\xC2\xA0" "c"},
		{"a\nb", 100, false, "a|\n|b"},
		{"\n\n", 100, false, "\n|\n"},
		// A word wider than the rectangle is cut into pieces that fit.
		{"abcdefg", 30, false, "abc|def|g"},
		{"\xE4\xBA\x8C\xE4\xB8\x89\xE3\x80\x82", 100, true, "\xE4\xBA\x8C|\xE4\xB8\x89\xE3\x80\x82"},
		{"\xE4\xBA\x8C\xE4\xB8\x89\xE3\x80\x82", 100, false, "\xE4\xBA\x8C\xE4\xB8\x89\xE3\x80\x82"},
		{"abc\xE3\x80\x81" "def", 200, false, "abc\xE3\x80\x81|def"},
		{"\xE3\x80\x81" "abc", 200, false, "\xE3\x80\x81" "abc"},
		// Mixed Latin and ideographs with ideograph words on.
		{"ab\xE4\xBA\x8C\xE4\xB8\x89" "cd", 200, true, "ab\xE4\xBA\x8C|\xE4\xB8\x89|cd"},
		// Supplementary-plane ideograph.
		{"\xF0\xA0\x80\x80\xF0\xA0\x80\x80", 200, true, "\xF0\xA0\x80\x80|\xF0\xA0\x80\x80"},
	};
	for (const Case& c : cases)
	{
		renderer.setUseIdeographWords(c.ideographWords);
		EXPECT_EQ(words(c.text, c.width), c.words) << c.text;
	}
}

TEST_F(LayoutTest, RunsThatCannotFitStopWithAWarning)
{
	struct Case
	{
		const char* text;
		float width;
		const char* words;
	};
	const Case cases[] = {
		// A letter wider than the rectangle.
		{"ab", 5, ""},
		// A space wider than the rectangle: a zero-width label showing " x" must not hang.
		{" x", 0, ""},
		{"x y", 4, ""},
		{"x y", 9, ""},
	};
	for (const Case& c : cases)
	{
		kelmtest::LogCapture log;
		EXPECT_EQ(words(c.text, c.width), c.words) << c.text;
		EXPECT_EQ(log.count("String does not fit in rect: "), 1) << c.text;
	}
	EXPECT_FLOAT_EQ(renderer.getTextHeight("test", " x", 1.0f), 4.0f);
}

TEST_F(LayoutTest, LinesBreakAndWrap)
{
	struct Case
	{
		const char* text;
		Horizontal horizontal;
		float width;
		const char* lines;
	};
	const Case cases[] = {
		{"", Horizontal::LEFT, 100, ""},
		{"a b", Horizontal::LEFT, 100, "a b"},
		{"a b", Horizontal::LEFT_WRAPPED, 20, "a/b"},
		{"abcdefg", Horizontal::LEFT, 30, "abcdefg"},
		{"abcdefg", Horizontal::LEFT_WRAPPED, 30, "abc/def/g"},
		{"ab cd ef", Horizontal::CENTER_WRAPPED, 55, "ab cd/ef"},
		{"a\nb", Horizontal::LEFT, 100, "a/b"},
		{"a\n", Horizontal::CENTER, 100, "a"},
		{"\n\n", Horizontal::LEFT, 100, "/"},
		{"  a  ", Horizontal::LEFT_WRAPPED, 100, "a"},
		{"  a  ", Horizontal::LEFT, 100, "  a  "},
		// Ideographs wrap between characters when ideograph words are on (set below).
		{"\xE4\xBA\x8C\xE4\xB8\x89\xE5\x9B\x9B\xE3\x80\x82", Horizontal::LEFT_WRAPPED, 60,
			"\xE4\xBA\x8C\xE4\xB8\x89/\xE5\x9B\x9B\xE3\x80\x82"},
	};
	renderer.setUseIdeographWords(true);
	for (const Case& c : cases)
	{
		EXPECT_EQ(texts(layout(c.text, c.horizontal, c.width)), c.lines) << c.text;
	}
}

TEST_F(LayoutTest, LineFieldsCountRemovedSpacesAndTermination)
{
	qarray<fenro::RenderLine> lines = layout("a b", Horizontal::LEFT_WRAPPED, 20);
	ASSERT_EQ(lines.size(), 2u);
	EXPECT_EQ(lines[0].start, 0);
	EXPECT_EQ(lines[0].count, 2);
	EXPECT_EQ(lines[1].start, 2);
	EXPECT_FLOAT_EQ(lines[1].rect.y, 24.0f);
	EXPECT_FLOAT_EQ(lines[1].rect.height, 20.0f);

	lines = layout("ab c\nd", Horizontal::LEFT, 100);
	ASSERT_EQ(lines.size(), 2u);
	EXPECT_TRUE(lines[0].terminated);
	EXPECT_FALSE(lines[1].terminated);
	EXPECT_EQ(lines[0].spaces, 1);
	EXPECT_FLOAT_EQ(lines[0].rect.width, 35.0f);
	ASSERT_EQ(lines[0].words.size(), 3u);
	EXPECT_FLOAT_EQ(lines[0].words[2].rect.x, 25.0f);
	EXPECT_EQ(lines[0].words[0].charWidths, qarray<float>({10.0f, 10.0f}));
}

TEST_F(LayoutTest, HorizontalAndVerticalPlacement)
{
	struct Case
	{
		const char* text;
		Horizontal horizontal;
		Vertical vertical;
		vekta::Vector2 offset;
		float x;
		float y;
	};
	// Rectangle 100 x 100; "ab" is 20 wide; one line of height 24, descender 4.
	const Case cases[] = {
		{"ab", Horizontal::LEFT, Vertical::TOP, vekta::Vector2(), 0, 0},
		{"ab", Horizontal::LEFT, Vertical::TOP, vekta::Vector2(5, 7), -5, -7},
		{"ab", Horizontal::CENTER, Vertical::TOP, vekta::Vector2(), 40, 0},
		{"ab", Horizontal::CENTER_WRAPPED, Vertical::CENTER, vekta::Vector2(), 40, 36},
		{"ab", Horizontal::RIGHT, Vertical::BOTTOM, vekta::Vector2(), 80, 72},
		{"ab", Horizontal::RIGHT_WRAPPED, Vertical::BOTTOM, vekta::Vector2(10, 0), 70, 72},
		// A terminated last line counts as one more line.
		{"ab\n", Horizontal::LEFT, Vertical::CENTER, vekta::Vector2(), 0, 24},
	};
	for (const Case& c : cases)
	{
		qarray<fenro::RenderLine> lines = layout(c.text, c.horizontal, 100, 100, c.vertical, c.offset);
		ASSERT_EQ(lines.size(), 1u) << c.text;
		EXPECT_FLOAT_EQ(lines[0].rect.x, c.x) << c.text << " " << (int)c.horizontal;
		EXPECT_FLOAT_EQ(lines[0].rect.y, c.y) << c.text << " " << (int)c.vertical;
		EXPECT_FLOAT_EQ(lines[0].words[0].rect.x, c.x) << c.text;
		EXPECT_FLOAT_EQ(lines[0].words[0].rect.y, c.y) << c.text;
	}
}

TEST_F(LayoutTest, JustifiedLinesSpreadTheirWords)
{
	// "aa bb cc" holds 60 of letters in 100 with two spaces: the gap per space is 20.
	qarray<fenro::RenderLine> lines = renderer.makeRenderLinesUnformatted("test",
		"aa bb cc dddddddd eeeeeeeee\nxx yy\nzz", Horizontal::JUSTIFIED, Vertical::TOP, tovan::Color(),
		vekta::Rectangle(0, 0, 100, 1000), vekta::Vector2());
	ASSERT_EQ(texts(lines), "aa bb cc/dddddddd/eeeeeeeee/xx yy/zz");
	ASSERT_EQ(lines[0].words.size(), 3u);
	EXPECT_FLOAT_EQ(lines[0].words[0].rect.x, 0.0f);
	EXPECT_FLOAT_EQ(lines[0].words[1].rect.x, 40.0f);
	EXPECT_FLOAT_EQ(lines[0].words[2].rect.x, 80.0f);
	EXPECT_FLOAT_EQ(lines[0].rect.x, 0.0f);
	// A single word on a line that is not the last is centred.
	EXPECT_FLOAT_EQ(lines[1].rect.x, 10.0f);
	EXPECT_FLOAT_EQ(lines[1].words[0].rect.x, 10.0f);
	// Terminated lines and the last line keep their places and their spaces.
	EXPECT_FLOAT_EQ(lines[2].rect.x, 0.0f);
	ASSERT_EQ(lines[3].words.size(), 3u);
	EXPECT_FLOAT_EQ(lines[3].words[2].rect.x, 25.0f);
	EXPECT_FLOAT_EQ(lines[4].rect.x, 0.0f);
}

TEST_F(LayoutTest, LinesOutsideTheRectangleAreRemoved)
{
	// With an offset of 30 the first line lies above the rectangle.
	qarray<fenro::RenderLine> lines = layout("a\nb\nc", Horizontal::LEFT, 100, 40, Vertical::TOP, vekta::Vector2(0, 30));
	EXPECT_EQ(texts(lines), "b/c");
	// Empty lines are always kept.
	lines = layout("\n\n\nx", Horizontal::LEFT, 100, 40, Vertical::TOP, vekta::Vector2(0, 60));
	EXPECT_EQ(texts(lines), "///x");
}

TEST_F(LayoutTest, MarkupScalesAndFontsChangeWidths)
{
	renderer.registerFont(new TestFont("big", 40, 48, 8, 2.0f));
	struct Case
	{
		const char* text;
		float width;
	};
	const Case cases[] = {
		{"ab", 20},
		{"[x:2]ab[/x]c", 50},
		{"a[f:big]b[/f]c", 40},
		{"a[f:big:0.5]b[/f]c", 30},
		{"ab\nabcd", 40},
		{"\n\n", 0},
		{"[c:red]a[/c]b[x:3]", 20},
		{"a[f:nothing]bc[/f]d", 20},
	};
	for (const Case& c : cases)
	{
		EXPECT_FLOAT_EQ(renderer.getTextWidth("test", c.text), c.width) << c.text;
	}
	// Lines wider than the rectangle never appear in measurements of the widest line.
	EXPECT_FLOAT_EQ(renderer.getTextHeight("test", "ab", 100), 28.0f);
	EXPECT_FLOAT_EQ(renderer.getTextHeight("test", "ab cd ef", 25), 3 * 24.0f + 4.0f);
	EXPECT_FLOAT_EQ(renderer.getTextHeight("test:2", "ab", 100), 56.0f);
	EXPECT_FLOAT_EQ(renderer.getTextHeight("test", "", 100), 0.0f);
	EXPECT_FLOAT_EQ(renderer.getTextHeight("test", "ab", 0), 0.0f);
}

TEST_F(LayoutTest, PiecesThatDifferOnlyInMarkupAreMeasuredApart)
{
	EXPECT_FLOAT_EQ(renderer.getTextWidth("test", "ab"), 20.0f);
	EXPECT_FLOAT_EQ(renderer.getTextWidth("test", "[x:2]ab"), 40.0f);
	// A tag of the first piece still acts on the next.
	EXPECT_FLOAT_EQ(renderer.getTextWidth("test", "a[x:3]\nab"), 60.0f);
}

TEST_F(LayoutTest, UnknownFontsMeasureZeroWithALogLine)
{
	fenro::Renderer empty;
	kelmtest::LogCapture log;
	EXPECT_FLOAT_EQ(empty.getTextWidth("", "abc"), 0.0f);
	EXPECT_FLOAT_EQ(empty.getTextHeight("", "abc", 100), 0.0f);
	EXPECT_FLOAT_EQ(renderer.getTextWidth("tset", "abc"), 0.0f);
	qarray<fenro::RenderLine> lines = renderer.makeRenderLines("tset", "a[f:test]b[/f]c", Horizontal::LEFT,
		Vertical::TOP, tovan::Color(), vekta::Rectangle(0, 0, 100, 100));
	ASSERT_EQ(lines.size(), 1u);
	EXPECT_EQ(lines[0].text, "abc");
	EXPECT_GE(log.count("Font '' does not exist!"), 2);
	EXPECT_GE(log.count("Font 'tset' does not exist!"), 2);
}

TEST_F(LayoutTest, ZeroByteCutsTheText)
{
	kelmtest::LogCapture log;
	qstr text("ab\0cd", 5);
	EXPECT_EQ(words(text, 100), "ab");
	EXPECT_EQ(log.count("has \\0 character before the actual end!"), 1);
}

TEST_F(LayoutTest, InvalidUtf8IsLaidOutWithoutReadingPastTheText)
{
	const char* cases[] = {"\xFF", "a\xE4\xB8", "\xF0\x9F", "\xC3", "[c:red]\xE4", "\x80\x80\x80 x"};
	for (const char* text : cases)
	{
		qarray<fenro::RenderLine> lines = renderer.makeRenderLines("test", text, Horizontal::LEFT_WRAPPED,
			Vertical::CENTER, tovan::Color(), vekta::Rectangle(0, 0, 50, 50));
		for (const fenro::RenderLine& line : lines)
		{
			EXPECT_LE(line.start + line.count, (int)qstr(text).size()) << text;
		}
		renderer.getTextWidth("test", text);
	}
}
