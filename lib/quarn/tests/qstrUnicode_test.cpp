/*
 * Tests qstr's UTF-8 helpers on a text whose four characters take 1, 2, 3 and 4 bytes. It covers
 * counting characters, decoding to code points (uStr) and to 16-bit units (wStr), and reading one
 * character at a byte offset. It also covers cutting by character position and encoding code
 * points or 16-bit units back to UTF-8. On malformed input, counts and lengths must stay within
 * the byte size.
 */
#include <gtest/gtest.h>

#include <string>

#include "quarn/qstr.h"

// "aä€😀": 1, 2, 3 and 4 bytes.
static const qstr mixed("a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80");

TEST(QstrUnicode, DecodingWalkers)
{
	EXPECT_EQ(mixed.utf8Size(), 4);
	qustr u = mixed.uStr();
	ASSERT_EQ(u.size(), 4u);
	EXPECT_EQ(u[0], 0x61u);
	EXPECT_EQ(u[1], 0xE4u);
	EXPECT_EQ(u[2], 0x20ACu);
	EXPECT_EQ(u[3], 0x1F600u);
	std::u16string w = mixed.wStr();
	ASSERT_EQ(w.size(), 4u);
	// wStr keeps one unit per character, so 0x1F600 is cut to its low 16 bits, 0xF600, rather than
	// split into a surrogate pair.
	EXPECT_EQ(w[3], (char16_t)0xF600);
	int length = 0;
	// The offset counts bytes. The third character starts at byte 3, after one 1-byte and one
	// 2-byte character, and length reports its 3 bytes.
	EXPECT_EQ(mixed.firstUnicodeChar(3, &length), 0x20ACu);
	EXPECT_EQ(length, 3);
	// At the end, or before the start, the result is 0 with length 1, so a caller stepping by
	// length always moves forward.
	EXPECT_EQ(mixed.firstUnicodeChar((int)mixed.size(), &length), 0u);
	EXPECT_EQ(length, 1);
	EXPECT_EQ(mixed.firstUnicodeChar(-5, &length), 0u);
	EXPECT_EQ(length, 1);
	EXPECT_EQ(mixed.firstUnicodeChar(), 0x61u);
}

TEST(QstrUnicode, SubString)
{
	EXPECT_EQ(mixed.utf8SubString(1, 2), "\xC3\xA4\xE2\x82\xAC");
	// A negative start is clamped to 0, and a count past the end stops at the end.
	EXPECT_EQ(mixed.utf8SubString(-3, 1), "a");
	EXPECT_EQ(mixed.utf8SubString(3, 10), "\xF0\x9F\x98\x80");
	EXPECT_EQ(mixed.utf8SubString(9, 1), "");
	EXPECT_EQ(mixed.utf8SubString(0, -1), "");
}

TEST(QstrUnicode, MalformedInputStaysInsideTheText)
{
	// Lead bytes promising more than the text holds, stray continuation bytes,
	// and a zero byte in a lead position.
	const std::string inputs[] = {
		"\xF0", "a\xE2\x82", "\xC3", "\x80\x80", "\xFF\xFE", std::string("\xE2\0\0x", 4), std::string("ab\0cd", 5),
	};
	for (const std::string& input : inputs)
	{
		// Long enough to live in an exact-size heap buffer, so reads past the end are caught.
		qstr text(std::string(16, 'p') + input);
		int count = text.utf8Size();
		EXPECT_LE(count, (int)text.size());
		EXPECT_EQ(text.uStr().size(), (size_t)count);
		EXPECT_EQ(text.wStr().size(), (size_t)count);
		EXPECT_LE(text.utf8SubString(0, 100).size(), text.size());
		// i runs up to the size inclusive, so the end offset is checked too.
		for (int i = 0; i <= (int)text.size(); ++i)
		{
			int length = 0;
			text.firstUnicodeChar(i, &length);
			EXPECT_GE(length, 1);
			EXPECT_LE(length, 4);
		}
	}
	// Counting stops at a zero byte in a lead position, so the bytes after it are not counted.
	EXPECT_EQ(qstr(std::string("ab\0cd", 5)).utf8Size(), 2);
	// Continuation bytes are taken as they come, a zero among them included.
	EXPECT_EQ(qstr(std::string("\xE2\0\0x", 4)).utf8Size(), 2);
	// Four stray continuation bytes decode as a single character, 0.
	EXPECT_EQ(qstr("\x80\x80\x80\x80").uStr(), qustr(1, 0u));
}

TEST(QstrUnicode, Encoding)
{
	EXPECT_EQ(qstr::fromUnicode(0u), "");
	EXPECT_EQ(qstr::fromUnicode(0x41u), "A");
	EXPECT_EQ(qstr::fromUnicode(0xE4u), "\xC3\xA4");
	EXPECT_EQ(qstr::fromUnicode(0x20ACu), "\xE2\x82\xAC");
	EXPECT_EQ(qstr::fromUnicode(0x1F600u), "\xF0\x9F\x98\x80");
	// Code points above 0x10FFFF still encode, in 5 and 6 bytes, up to 0x7FFFFFFF. 0x80000000,
	// like 0, gives an empty text.
	EXPECT_EQ(qstr::fromUnicode(0x200000u), "\xF8\x88\x80\x80\x80");
	EXPECT_EQ(qstr::fromUnicode(0x7FFFFFFFu), "\xFD\xBF\xBF\xBF\xBF\xBF");
	EXPECT_EQ(qstr::fromUnicode(0x80000000u), "");
	EXPECT_EQ(qstr::fromUnicode(0xD800u), "\xED\xA0\x80");
	EXPECT_EQ(qstr::fromUnicode(mixed.uStr().c_str()), mixed);
	EXPECT_EQ(qstr::fromUnicode((const unsigned int*)nullptr), "");
	// A zero inside an array adds nothing and does not end the text, so 0xE4 after it is still
	// encoded.
	EXPECT_EQ(qstr::fromUnicode(qarray<unsigned int>{ 0x61u, 0u, 0xE4u }), "a\xC3\xA4");
}

TEST(QstrUnicode, WideText)
{
	EXPECT_EQ(qstr::fromUnicode(u"a\u00E4\u20AC"), "a\xC3\xA4\xE2\x82\xAC");
	EXPECT_EQ(qstr::fromUnicode((const char16_t*)nullptr), "");
	// Surrogates are encoded one by one, never paired.
	const char16_t pair[] = { 0xD83D, 0xDE00, 0 };
	EXPECT_EQ(qstr::fromUnicode(pair), "\xED\xA0\xBD\xED\xB8\x80");
	qstr text("Gr\xC3\xBC\xC3\x9F" "e");
	// Text that fits in 16-bit units survives the round trip through wStr unchanged.
	EXPECT_EQ(qstr::fromUnicode(text.wStr().c_str()), text);
}
