/*
 * Tests qstr. It covers number texts and construction from chars, null pointers and std::string,
 * then splitting from either end, substrings, trimming, case, replacement and number reading. It
 * also covers truth and number checks, hashing, and mixing with std::string. A zero byte counts in
 * the size but ends the operations that scan the text. Float texts ignore the C numeric locale.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "quarn/qstr.h"

TEST(Qstr, NumberTexts)
{
	EXPECT_EQ(qstr(-7), "-7");
	// Floats print with six decimals as %f does. 3.4e38 has 39 integer digits, plus the point and
	// six decimals, which makes 46 characters.
	EXPECT_EQ(qstr(0.1f), "0.100000");
	EXPECT_EQ(qstr(2.0f), "2.000000");
	EXPECT_EQ(qstr(-3.0f), "-3.000000");
	// The lowest int is written as an expression because 2147483648 alone does not fit an int
	// literal.
	EXPECT_EQ(qstr(-2147483647 - 1), "-2147483648");
	qstr s("x");
	s = 1.5f;
	EXPECT_EQ(s, "1.500000");
	s = 42;
	EXPECT_EQ(s, "42");
	EXPECT_EQ(qstr(3.4e38f).size(), 46u);
}

TEST(Qstr, ConstructionAndAssignment)
{
	// A '\0' char gives a one-byte text, not an empty one.
	EXPECT_EQ(qstr('\0').size(), 1u);
	EXPECT_EQ(qstr('a'), "a");
	EXPECT_EQ(qstr((const char*)nullptr), "");
	qstr s;
	s = 'c';
	EXPECT_EQ(s, "c");
	s = std::string("std");
	EXPECT_EQ(s, "std");
	s = (const char*)nullptr;
	EXPECT_EQ(s, "");
}

TEST(Qstr, JoiningWithTheZeroChar)
{
	qstr s("ab");
	EXPECT_EQ((s + '\0').size(), 3u);
	s += '\0';
	EXPECT_EQ(s, "ab");
	EXPECT_EQ("x" + s + "y" + qstr("z") + 'w', "xabyzw");
	EXPECT_EQ(s, "ab");
}

TEST(Qstr, ZeroByteEndsScanningOperationsButNotTheSize)
{
	// Built with a byte count, so the zero byte is kept: the size is 6 while scanning sees only
	// 'a,b'.
	qstr s("a,b", 3);
	s += qstr("\0,c", 3);
	ASSERT_EQ(s.size(), 6u);
	EXPECT_EQ(s.split(",").size(), 2u);
	EXPECT_EQ(s.replaced(",", ";"), "a;b");
	EXPECT_EQ(qstr(std::string("  a\0b", 5)).ltrimmed(), "a");
}

struct SplitCase
{
	const char* text;
	const char* delimiter;
	int maxSplits;
	bool removeEmpty;
	const char* expected; // pieces joined with '|'
};

// Appends '#' and the piece count, so an empty result '#0' differs from one empty piece '#1'.
static std::string joinedPieces(const qarray<qstr>& pieces)
{
	return pieces.joined("|") + "#" + std::to_string(pieces.size());
}

TEST(Qstr, Split)
{
	// maxSplits -1 means no limit and 0 means no split. An empty delimiter leaves the text whole.
	// removeEmpty drops empty pieces, so an empty text gives no piece instead of one empty piece.
	const SplitCase cases[] = {
		{ "a,,b", ",", -1, false, "a||b#3" },
		{ "a,,b", ",", -1, true, "a|b#2" },
		{ "", ",", -1, false, "#1" },
		{ "", ",", -1, true, "#0" },
		{ "a,b,c", ",", 1, false, "a|b,c#2" },
		{ ",a,", ",", -1, false, "|a|#3" },
		{ "a::b::c", "::", -1, false, "a|b|c#3" },
		{ "abc", "", -1, false, "abc#1" },
		{ "a,b", ",", 0, false, "a,b#1" },
	};
	for (const SplitCase& c : cases)
	{
		EXPECT_EQ(joinedPieces(qstr(c.text).split(c.delimiter, c.maxSplits, c.removeEmpty)), c.expected)
			<< "'" << c.text << "' at '" << c.delimiter << "' max " << c.maxSplits;
	}
	EXPECT_EQ(joinedPieces(qstr("a b").split(' ')), "a|b#2");
	EXPECT_EQ(joinedPieces(qstr("a--b").split(qstr("--"))), "a|b#2");
}

TEST(Qstr, RSplit)
{
	// rsplit counts its splits from the end: max 1 on 'a.b.c' gives 'a.b' and 'c'. 'a..' cut once
	// from the right gives 'a.' and an empty piece, which removeEmpty drops.
	const SplitCase cases[] = {
		{ "a.b.c", ".", 1, false, "a.b|c#2" },
		{ "a.b.c", ".", 2, false, "a|b|c#3" },
		{ "a.b.c", ".", 5, false, "a|b|c#3" },
		{ "a.b.c", ".", -1, false, "a|b|c#3" },
		{ ".a", ".", 1, false, "|a#2" },
		{ "a..", ".", 1, true, "a.#1" },
		{ "", ".", 1, false, "#1" },
		{ "x", ".", 0, false, "x#1" },
		{ "ab", "", 1, false, "ab#1" },
		{ "a::b::c", "::", 1, false, "a::b|c#2" },
	};
	for (const SplitCase& c : cases)
	{
		EXPECT_EQ(joinedPieces(qstr(c.text).rsplit(c.delimiter, c.maxSplits, c.removeEmpty)), c.expected)
			<< "'" << c.text << "' at '" << c.delimiter << "' max " << c.maxSplits;
	}
}

TEST(Qstr, OneCut)
{
	qstr left("L"), right("R");
	// Without the delimiter, the two-output form returns false and leaves left and right
	// untouched.
	EXPECT_FALSE(qstr("abc").split(".", left, right));
	EXPECT_EQ(left, "L");
	EXPECT_EQ(right, "R");
	ASSERT_TRUE(qstr("a.b.c").split(".", left, right));
	EXPECT_EQ(left, "a");
	EXPECT_EQ(right, "b.c");
	ASSERT_TRUE(qstr("a.b.c").rsplit(".", left, right));
	EXPECT_EQ(left, "a.b");
	EXPECT_EQ(right, "c");
	// An empty delimiter matches at the start for split and at the end for rsplit, so one side is
	// empty.
	ASSERT_TRUE(qstr("ab").split("", left, right));
	EXPECT_EQ(left, "");
	EXPECT_EQ(right, "ab");
	ASSERT_TRUE(qstr("ab").rsplit("", left, right));
	EXPECT_EQ(left, "ab");
	EXPECT_EQ(right, "");
}

TEST(Qstr, StartsAndEndsWith)
{
	qstr s("file.png");
	EXPECT_TRUE(s.startsWith("file"));
	EXPECT_TRUE(s.startsWith(""));
	EXPECT_FALSE(s.startsWith("file.png.x"));
	EXPECT_TRUE(s.endsWith(".png"));
	EXPECT_TRUE(s.endsWith(""));
	EXPECT_FALSE(s.endsWith("x.file.png"));
	EXPECT_FALSE(s.endsWith(".PNG"));
}

TEST(Qstr, Substrings)
{
	qstr s("abcdef");
	// The count is clamped at the end, and a start equal to the size gives an empty text, but a
	// start past it throws.
	EXPECT_EQ(s(1, 2), "bc");
	EXPECT_EQ(s(4, 10), "ef");
	EXPECT_EQ(s(6, 1), "");
	EXPECT_THROW(s(7, 1), std::out_of_range);
	EXPECT_EQ(s.subString(2, -1), "cdef");
	EXPECT_EQ(s.subString(0, -2), "abcde");
	EXPECT_EQ(s.subString(2, -2), "cdef");
	EXPECT_THROW(s.subString(-1, 2), std::out_of_range);
	// operator[] returns a one-character qstr, and a negative index throws.
	EXPECT_EQ(s[0], "a");
	EXPECT_EQ(s[5], "f");
	EXPECT_THROW(s[6], std::out_of_range);
	EXPECT_THROW(s[-1], std::out_of_range);
}

TEST(Qstr, CaseAndTrimming)
{
	// Only ASCII letters change case; the multi-byte letters keep their bytes.
	EXPECT_EQ(qstr("AbC \xC3\x84").lowered(), "abc \xC3\x84");
	EXPECT_EQ(qstr("aBc \xC3\xA4").uppered(), "ABC \xC3\xA4");
	EXPECT_EQ(qstr("  a b  ").trimmed(), "a b");
	EXPECT_EQ(qstr("xxaxx").trimmed('x'), "a");
	EXPECT_EQ(qstr("xxaxx").ltrimmed('x'), "axx");
	EXPECT_EQ(qstr("xxaxx").rtrimmed('x'), "xxa");
	EXPECT_EQ(qstr("xxx").trimmed('x'), "");
	EXPECT_EQ(qstr("").trimmed(), "");
}

TEST(Qstr, Replaced)
{
	// Matches are found left to right without overlap, and inserted text is not searched again.
	// That is why 'b' to 'bb' and '%s' to '%s%s' end.
	EXPECT_EQ(qstr("aaa").replaced("aa", "b"), "ba");
	EXPECT_EQ(qstr("abc").replaced("b", "bb"), "abbc");
	EXPECT_EQ(qstr("abc").replaced("", "x"), "abc");
	EXPECT_EQ(qstr("a\\b\\c").replaced(qstr("\\"), "/"), "a/b/c");
	EXPECT_EQ(qstr("x").replaced("x", qstr("")), "");
	EXPECT_EQ(qstr("%s%s").replaced(qstr("%s"), qstr("%s%s")), "%s%s%s%s");
}

TEST(Qstr, NumberReading)
{
	EXPECT_EQ(qstr("12.7").toInt(), 12);
	EXPECT_EQ(qstr("x1").toInt(), 0);
	EXPECT_EQ(qstr("  -42abc").toInt(), -42);
	// Reading stops at the first non-digit, so '12.7' gives 12. Values beyond the int range clamp
	// to INT_MAX or INT_MIN.
	EXPECT_EQ(qstr("99999999999999999999").toInt(), 2147483647);
	EXPECT_EQ(qstr("-99999999999999999999").toInt(), -2147483647 - 1);
	EXPECT_FLOAT_EQ(qstr("1.5abc").toFloat(), 1.5f);
	EXPECT_FLOAT_EQ(qstr(" -0.25").toFloat(), -0.25f);
	EXPECT_EQ(qstr("abc").toFloat(), 0.0f);
	EXPECT_EQ(qstr("ff").unhex(), 255u);
	EXPECT_EQ(qstr("FFFFFFFF").unhex(), 0xFFFFFFFFu);
	// unhex gives 0 for '0x10' and for an empty text. More digits than 32 bits hold clamp to
	// 0xFFFFFFFF.
	EXPECT_EQ(qstr("0x10").unhex(), 0u);
	EXPECT_EQ(qstr("").unhex(), 0u);
	EXPECT_EQ(qstr("123456789ABCDEF").unhex(), 0xFFFFFFFFu);
}

TEST(Qstr, FloatsIgnoreTheUserLocale)
{
	// A locale with a decimal comma must not change number texts either way.
	const char* previous = setlocale(LC_NUMERIC, nullptr);
	// setlocale can return null, so the name to restore falls back to 'C'.
	std::string saved = (previous != nullptr ? previous : "C");
	// The test packages provide the locale; without it the test would show nothing.
	ASSERT_NE(setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is missing: tools/install-deps.sh --tests builds it";
	char local[16];
	// Proves that the locale really writes a decimal comma; otherwise the qstr checks below would
	// show nothing.
	snprintf(local, sizeof(local), "%.1f", 1.5);
	EXPECT_STREQ(local, "1,5") << "the locale writes numbers as the user's do";
	EXPECT_EQ(qstr(1.5f), "1.500000");
	EXPECT_FLOAT_EQ(qstr("1.5").toFloat(), 1.5f);
	setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Qstr, ToBool)
{
	// Only an empty text, '0' and three spellings of false are false. Anything else is true, ' 0',
	// '00' and 'no' included.
	const char* falses[] = { "", "0", "false", "FALSE", "False" };
	for (const char* text : falses)
	{
		EXPECT_FALSE(qstr(text).toBool()) << text;
	}
	const char* trues[] = { "no", " 0", "0.0", "00", "1", "true", "x" };
	for (const char* text : trues)
	{
		EXPECT_TRUE(qstr(text).toBool()) << text;
	}
}

TEST(Qstr, IsNumberAndIsHex)
{
	// A lone minus or point counts as a number. A plus sign, an exponent, a second point or minus,
	// or a space does not, and neither does an empty text.
	const char* numbers[] = { "-", ".", "-.", "0", "-12.5", "12." };
	for (const char* text : numbers)
	{
		EXPECT_TRUE(qstr(text).isNumber()) << text;
	}
	const char* others[] = { "", "+1", "1.2.3", "1e5", "--1", "1-", " 1" };
	for (const char* text : others)
	{
		EXPECT_FALSE(qstr(text).isNumber()) << text;
	}
	EXPECT_TRUE(qstr("09afAF").isHex());
	EXPECT_FALSE(qstr("").isHex());
	EXPECT_FALSE(qstr("0x1").isHex());
	EXPECT_FALSE(qstr("g").isHex());
}

TEST(Qstr, HashAndOrdering)
{
	// The hash equals std::string's for the same bytes, so both kinds of key hash alike.
	EXPECT_EQ(std::hash<qstr>()(qstr("abc")), std::hash<std::string>()("abc"));
	EXPECT_TRUE(qstr("a") < qstr("b"));
	EXPECT_TRUE(qstr("a") != "b");
}

TEST(Qstr, MixesWithStandardStrings)
{
	std::string standard("s");
	qstr joined = qstr("q") + standard + std::string("t");
	EXPECT_EQ(joined, "qst");
	joined += standard;
	EXPECT_EQ(joined, "qsts");
	EXPECT_TRUE(joined == std::string("qsts"));
}

TEST(Qstr, ComparesWithStandardStrings)
{
	qstr q("a");
	std::string s("a");
	EXPECT_TRUE(q == s);
	EXPECT_TRUE(s == q);
	EXPECT_FALSE(q != s);
	EXPECT_TRUE(q == std::string("a"));
	EXPECT_EQ(q + std::string("b") + std::string("c"), "abc");
	EXPECT_EQ(std::string("x") + q, "xa");
}
