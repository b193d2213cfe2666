/*
 * Checks that colorModeName and colorModeFromName map each of the four listed modes to its
 * lowercase word and back. It also checks that near misses, including a blend-mode word, and
 * values outside the list are refused.
 */
#include <gtest/gtest.h>

#include <tovan/ColorMode.h>

using tovan::ColorMode;

TEST(ColorModeWords, EveryModeReadsBackFromItsWord)
{
	const struct
	{
		ColorMode mode;
		const char* word;
	} cases[] = {
		{ ColorMode::DEFAULT, "default" },
		{ ColorMode::MULTIPLY, "multiply" },
		{ ColorMode::LERP, "lerp" },
		{ ColorMode::ALPHA_MAP, "alpha_map" },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.word);
		ASSERT_NE(nullptr, tovan::colorModeName(c.mode));
		EXPECT_STREQ(c.word, tovan::colorModeName(c.mode));
		// The output starts at a mode other than the expected one, so a parser that succeeds
		// without writing is caught.
		ColorMode read = (c.mode == ColorMode::ALPHA_MAP ? ColorMode::DEFAULT : ColorMode::ALPHA_MAP);
		EXPECT_TRUE(tovan::colorModeFromName(c.word, read));
		EXPECT_EQ(c.mode, read);
	}
}

TEST(ColorModeWords, UnknownWordsAndValuesAreRefused)
{
	// Near misses: case, spacing, spelling, an empty word, and a blend-mode word.
	for (const char* word : { "", "Lerp", "LERP", " lerp", "lerp ", "alphamap", "alpha-map", "add", "1" })
	{
		SCOPED_TRACE(word);
		ColorMode mode = ColorMode::LERP;
		EXPECT_FALSE(tovan::colorModeFromName(word, mode));
		// A refused word must leave the output untouched.
		EXPECT_EQ(ColorMode::LERP, mode);
	}
	for (int value : { -1, 4, 1000 })
	{
		SCOPED_TRACE(value);
		// Values outside the listed modes have no name.
		EXPECT_EQ(nullptr, tovan::colorModeName((ColorMode)value));
	}
}
