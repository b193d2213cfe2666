/*
 * Tests Color against hex text in both directions, its four-byte memory layout and saturating
 * arithmetic. It also checks that malformed or random text throws a quarn::exception and leaves
 * the colour's channels as they were. sameColor turns a mismatch into a message with both colours
 * as hex.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include <quarn/exception.h>
#include <tovan/Color.h>

#include "randomText.h"

using tovan::Color;

namespace
{
	::testing::AssertionResult sameColor(const Color& expected, const Color& actual)
	{
		if (expected == actual)
		{
			return ::testing::AssertionSuccess();
		}
		return ::testing::AssertionFailure() << "expected " << expected.hex().c_str() << ", got " << actual.hex().c_str();
	}
}

TEST(Color, ParsesShortAndLongFormsWithOrWithoutPrefix)
{
	struct Case { const char* text; Color expected; };
	// Six digits leave alpha at 255. For example, 1a, 2b and 3c are 26, 43 and 60, and 80 is 128.
	// The lowercase 0x prefix is optional.
	const Case cases[] = {
		{ "1a2b3c", Color(26, 43, 60, 255) },
		{ "0x1a2b3c", Color(26, 43, 60, 255) },
		{ "1A2B3C", Color(26, 43, 60, 255) },
		{ "1a2b3c80", Color(26, 43, 60, 128) },
		{ "0x1a2b3c80", Color(26, 43, 60, 128) },
		{ "00000000", Color(0, 0, 0, 0) },
		{ "FFFFFFFF", Color(255, 255, 255, 255) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.text);
		// Starting from all zeros means every channel has to be written for the case to pass.
		Color color(0, 0, 0, 0);
		color.set(qstr(c.text));
		EXPECT_TRUE(sameColor(c.expected, color));
		EXPECT_TRUE(sameColor(c.expected, Color(c.text)));
	}
}

TEST(Color, RejectsMalformedTextAndKeepsItsChannels)
{
	// Refused here: an uppercase 0X prefix, 5, 7 or 9 digits, a non-hex letter, a leading blank, a
	// doubled prefix and a sign.
	const char* const cases[] = {
		"", "0x", "1a2b3", "1a2b3c8", "1a2b3g", "0X1A2B3C", "1a2b3c800", " 1a2b3c", "0x0x1a2b3c", "-1a2b3c", "+1a2b3c",
	};
	for (const char* text : cases)
	{
		SCOPED_TRACE(text);
		Color color(1, 2, 3, 4);
		try
		{
			color.set(qstr(text));
			ADD_FAILURE() << "accepted";
		}
		catch (const quarn::exception& e)
		{
			EXPECT_EQ("[Color:132] Color format must be either 0xRRGGBBAA or 0xRRGGBB (with or without 0x prefix)",
				e.getMessage());
		}
		EXPECT_TRUE(sameColor(Color(1, 2, 3, 4), color));
	}
	// A zero byte inside the text is not a digit either.
	Color color(1, 2, 3, 4);
	EXPECT_THROW(color.set(qstr(std::string("1a2b\0c", 6))), quarn::exception);
}

TEST(Color, HexTextRoundTrips)
{
	// hex(true) leaves alpha out, and digits come out uppercase.
	EXPECT_EQ("010203", Color(1, 2, 3, 4).hex(true));
	EXPECT_EQ("01020304", Color(1, 2, 3, 4).hex(false));
	EXPECT_EQ("ABCDEF", Color(0xAB, 0xCD, 0xEF, 0x12).hex(true));
	std::mt19937 random(7);
	for (int i = 0; i < 200; ++i)
	{
		uint32_t word = random();
		// The random word is split high byte first into red, green, blue and alpha, so toUInt must
		// give the same word back.
		Color color((unsigned char)(word >> 24), (unsigned char)(word >> 16), (unsigned char)(word >> 8), (unsigned char)word);
		EXPECT_TRUE(sameColor(color, Color(color.hex())));
		// Lowercase text with the prefix must parse to the same colour.
		EXPECT_TRUE(sameColor(color, Color("0x" + color.hex().lowered())));
		EXPECT_EQ(word, color.toUInt());
	}
}

TEST(Color, MemoryLayoutIsRgbaBytes)
{
	Color color(0x11, 0x22, 0x33, 0x44);
	uint32_t word = 0;
	static_assert(sizeof(Color) == 4, "a colour is four bytes");
	std::memcpy(&word, &color, sizeof(word));
	// The bytes are stored red first, so on a little-endian machine the copied word reads
	// 0x44332211, while toUInt puts red in the top byte.
	EXPECT_EQ(0x44332211u, word);
	EXPECT_EQ(0x11223344u, color.toUInt());
	EXPECT_TRUE(sameColor(Color(0, 0, 0, 0), Color::Transparent));
}

TEST(Color, ArithmeticSaturates)
{
	struct Case { const char* name; Color result; Color expected; };
	const Case cases[] = {
		{ "sum capped", Color(200, 100, 50, 255) + Color(100, 100, 100, 100), Color(255, 200, 150, 255) },
		{ "tint", Color(255, 128, 0, 255) * Color(128, 128, 128, 128), Color(128, 64, 0, 128) },
		{ "tint by white", Color(12, 34, 56, 78) * Color(255, 255, 255, 255), Color(12, 34, 56, 78) },
		{ "tint by black", Color(12, 34, 56, 78) * Color(0, 0, 0, 0), Color(0, 0, 0, 0) },
		{ "scale up clamps", Color(100, 100, 100, 100) * 3.0f, Color(255, 255, 255, 255) },
		{ "negative scale clamps", Color(100, 100, 100, 100) * -1.0f, Color(0, 0, 0, 0) },
		{ "scale truncates", Color(3, 5, 7, 9) * 0.5f, Color(1, 2, 3, 4) },
		{ "huge scale", Color(1, 0, 1, 0) * 1e30f, Color(255, 0, 255, 0) },
		{ "NaN scale", Color(1, 2, 3, 4) * std::nanf(""), Color(0, 0, 0, 0) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_TRUE(sameColor(c.expected, c.result));
	}
	Color color(10, 20, 30, 40);
	// += must return the left operand itself.
	Color& same = (color += Color(1, 1, 1, 1));
	EXPECT_EQ(&color, &same);
	EXPECT_TRUE(sameColor(Color(11, 21, 31, 41), color));
}

TEST(Color, RandomTextNeverCrashes)
{
	// A fixed seed makes each run see the same texts.
	std::mt19937 random(20240611);
	const char alphabet[] = "0123456789abcdefABCDEFxX \t\n-+g\xff";
	for (int i = 0; i < 5000; ++i)
	{
		std::string text = kelmtest::randomText(random, 12, 4, alphabet);
		Color color(9, 9, 9, 9);
		try
		{
			color.set(qstr(text));
			// Accepted text can only have 6 or 8 digits, or 0x followed by 8 digits; 8 characters
			// also cover 0x followed by 6 digits.
			EXPECT_TRUE(text.size() == 6 || text.size() == 8 || text.size() == 10) << text;
		}
		catch (const quarn::exception&)
		{
			// A refusal must leave the channels as they were.
			EXPECT_TRUE(sameColor(Color(9, 9, 9, 9), color));
		}
	}
}
