// Parsing markup into plain text and tags, and applying the tags while drawing.

#include <gtest/gtest.h>

#include <fenro/fenro.h>

#include "LogCapture.h"
#include "TestFont.h"

namespace
{
	using Type = fenro::FormatTag::Type;

	// plain is the expected text after stripping. Each tag's start is a byte position in plain,
	// and its count is the byte length of the tag in the source, e.g. "[c:red]ab[/c]c" gives COLOR
	// at 0 with count 7 and CLOSE at 2 with count 4. warnings counts unopened-close log lines.
	struct ParseCase
	{
		const char* text;
		const char* plain;
		std::vector<fenro::FormatTag> tags;
		int warnings;
	};

	fenro::FormatTag tag(Type type, const char* data, int start, int count)
	{
		return fenro::FormatTag(type, data, start, count);
	}
}

TEST(Markup, ParsesTagsIntoPlainTextAndPositions)
{
	const ParseCase cases[] = {
		{"plain", "plain", {}, 0},
		{"", "", {}, 0},
		{"a[]b", "a[b", {}, 0},
		{"a[[c:red]b", "a[[c:red]b", {}, 0},
		{"[c:red]ab[/c]c", "abc", {tag(Type::COLOR, "red", 0, 7), tag(Type::CLOSE, "", 2, 4)}, 0},
		{"[-]a[c:red]b[/-]c", "a[c:red]bc", {tag(Type::IGNORE_FORMATTING, "", 0, 3), tag(Type::CLOSE, "", 9, 4)}, 0},
		{"[-]a[/c]b", "a[/c]b", {tag(Type::IGNORE_FORMATTING, "", 0, 3)}, 0},
		{"[/c]x", "[/c]x", {}, 1},
		{"[c:red][/b]", "[/b]", {tag(Type::COLOR, "red", 0, 7)}, 1},
		{"[q:1]x", "[q:1]x", {}, 0},
		{"a[b", "a[b", {}, 0},
		{"a]b", "a]b", {}, 0},
		// Multi-byte characters move positions by their byte lengths.
		{"\xC3\xA9[c:red]x", "\xC3\xA9x", {tag(Type::COLOR, "red", 2, 7)}, 0},
		{"[c:\xE7\xBA\xA2]x", "x", {tag(Type::COLOR, "\xE7\xBA\xA2", 0, 7)}, 0},
		// The third character is skipped whatever it is; short tags have no data.
		{"[cxred]x", "x", {tag(Type::COLOR, "red", 0, 7)}, 0},
		{"[c:]x[n]", "x", {tag(Type::COLOR, "", 0, 4), tag(Type::NO_EFFECT, "", 1, 3)}, 0},
		{"[f:serif:2]a[x:1.5]b[/x][/f]", "ab",
			{tag(Type::FONT, "serif:2", 0, 11), tag(Type::SCALE, "1.5", 1, 7), tag(Type::CLOSE, "", 2, 4),
				tag(Type::CLOSE, "", 2, 4)}, 0},
		{"[s]a[/s][b:blue]b", "ab",
			{tag(Type::SHADOW, "", 0, 3), tag(Type::CLOSE, "", 1, 4), tag(Type::BORDER, "blue", 1, 8)}, 0},
		// Nesting is strict: the inner tag must close first.
		{"[c:red][s]a[/c][/s]", "a[/c]", {tag(Type::COLOR, "red", 0, 7), tag(Type::SHADOW, "", 0, 3), tag(Type::CLOSE, "", 5, 4)}, 1},
		// Unterminated and hostile input.
		{"[c:red", "[c:red", {}, 0},
		{"x[", "x[", {}, 0},
		{"[/]", "[/]", {}, 1},
		{"[c:red]", "", {tag(Type::COLOR, "red", 0, 7)}, 0},
		{"\x80[c:red]\xFF", "\x80\xFF", {tag(Type::COLOR, "red", 1, 7)}, 0},
	};
	// One renderer serves every case. A LogCapture per case keeps the warning counts apart.
	fenro::Renderer renderer;
	for (const ParseCase& c : cases)
	{
		kelmtest::LogCapture log;
		qarray<fenro::FormatTag> tags;
		// Returns the plain text and appends the tags in source order.
		qstr plain = renderer.analyzeFormatting(c.text, tags);
		EXPECT_EQ(plain, c.plain) << c.text;
		ASSERT_EQ(tags.size(), c.tags.size()) << c.text;
		for (size_t i = 0; i < tags.size(); ++i)
		{
			EXPECT_EQ(tags.at(i).type, c.tags[i].type) << c.text << " tag " << i;
			EXPECT_EQ(tags.at(i).data, c.tags[i].data) << c.text << " tag " << i;
			EXPECT_EQ(tags.at(i).start, c.tags[i].start) << c.text << " tag " << i;
			EXPECT_EQ(tags.at(i).count, c.tags[i].count) << c.text << " tag " << i;
		}
		EXPECT_EQ(log.count("Closing tag that was not opened"), c.warnings) << c.text;
	}
}

TEST(Markup, ClosingTagWarningNamesTheLetterAndTheText)
{
	fenro::Renderer renderer;
	kelmtest::LogCapture log;
	qarray<fenro::FormatTag> tags;
	renderer.analyzeFormatting("[/c]x", tags);
	// The warning quotes the closing tag and the whole source text.
	EXPECT_EQ(log.count("Closing tag that was not opened ('[/c]' in '[/c]x')!"), 1);
}

TEST(Markup, PrepareFunctionsPutTheCallsFontAndColourFirst)
{
	fenro::Renderer renderer;
	qstr text = "[c:red]x";
	// The call's font and colour come first, at position 0 with count 0. The colour is written as
	// eight hex digits, 1, 2, 3, 4 giving "01020304". The text's own tags follow, and the text is
	// stripped in place.
	qarray<fenro::FormatTag> tags = renderer.prepareFormatting("arial", tovan::Color(1, 2, 3, 4), text);
	EXPECT_EQ(text, "x");
	ASSERT_EQ(tags.size(), 3u);
	EXPECT_EQ(tags[0], tag(Type::FONT, "arial", 0, 0));
	EXPECT_EQ(tags[1], tag(Type::COLOR, "01020304", 0, 0));
	EXPECT_EQ(tags[2].type, Type::COLOR);

	// Without markup only those two leading tags are made, here red with full alpha as "FF0000FF".
	qarray<fenro::FormatTag> unformatted = renderer.prepareUnformatted("arial", tovan::Color(255, 0, 0, 255));
	ASSERT_EQ(unformatted.size(), 2u);
	EXPECT_EQ(unformatted[1].data, "FF0000FF");

	qarray<fenro::FormatTag> measuring;
	// For measuring, the font tag leads but no colour tag is made. The stripped text is returned
	// rather than written back.
	EXPECT_EQ(renderer.prepareFormattingForMeasuring("arial", "a[x:2]b", measuring), "ab");
	ASSERT_EQ(measuring.size(), 2u);
	EXPECT_EQ(measuring[0], tag(Type::FONT, "arial", 0, 0));
	EXPECT_EQ(measuring[1].type, Type::SCALE);
}

TEST(Markup, RandomBytesNeverBreakTheParser)
{
	fenro::Renderer renderer;
	// A fixed seed gives the same 300 texts on every run.
	uint32_t state = 12345;
	const char alphabet[] = "[]/:-cfxnsbq \xC3\xA9\xE4\xB8\x80\xFF\x80";
	for (int round = 0; round < 300; ++round)
	{
		qstr text;
		// Each round's length, 0 to 39, comes from the state left by the previous round.
		int length = (int)(state % 40);
		for (int i = 0; i < length; ++i)
		{
			// A linear congruential step. Bits from 16 upwards pick the letter, leaving out the
			// alphabet's terminating zero.
			state = state * 1664525u + 1013904223u;
			text += alphabet[(state >> 16) % (sizeof(alphabet) - 1)];
		}
		qarray<fenro::FormatTag> tags;
		qstr plain = renderer.analyzeFormatting(text, tags);
		// Stripping only removes bytes, and every tag must point inside the plain text, at its end
		// at most.
		ASSERT_LE(plain.size(), text.size());
		for (const fenro::FormatTag& t : tags)
		{
			ASSERT_GE(t.start, 0);
			ASSERT_LE(t.start, (int)plain.size());
		}
		// One more step, so the next round's length does not follow from its last letter.
		state = state * 1664525u + 1013904223u;
	}
}
