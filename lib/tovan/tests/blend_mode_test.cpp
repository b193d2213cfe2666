/*
 * Checks that blendModeName and blendModeFromName map each of the five listed modes to its
 * lowercase word and back. It also checks that near-miss words and values outside the list are
 * refused.
 */
#include <gtest/gtest.h>

#include <tovan/BlendMode.h>

using tovan::BlendMode;

TEST(BlendModeWords, EveryModeReadsBackFromItsWord)
{
	const struct
	{
		BlendMode mode;
		const char* word;
	} cases[] = {
		{ BlendMode::DEFAULT, "default" },
		{ BlendMode::ALPHA, "alpha" },
		{ BlendMode::ADD, "add" },
		{ BlendMode::SUBTRACT, "subtract" },
		{ BlendMode::OVERWRITE, "overwrite" },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.word);
		ASSERT_NE(nullptr, tovan::blendModeName(c.mode));
		EXPECT_STREQ(c.word, tovan::blendModeName(c.mode));
		// The output starts at a mode other than the expected one, so a parser that returns true
		// without writing fails the test.
		BlendMode read = (c.mode == BlendMode::OVERWRITE ? BlendMode::DEFAULT : BlendMode::OVERWRITE);
		EXPECT_TRUE(tovan::blendModeFromName(c.word, read));
		EXPECT_EQ(c.mode, read);
	}
}

TEST(BlendModeWords, UnknownWordsAndValuesAreRefused)
{
	// Near misses: case, spacing, an empty word, and a mode other systems have.
	for (const char* word : { "", "Add", "ADD", " add", "add ", "screen", "multiply", "2" })
	{
		SCOPED_TRACE(word);
		BlendMode mode = BlendMode::SUBTRACT;
		EXPECT_FALSE(tovan::blendModeFromName(word, mode));
		// A refused word must leave the output untouched.
		EXPECT_EQ(BlendMode::SUBTRACT, mode);
	}
	for (int value : { -1, 5, 1000 })
	{
		SCOPED_TRACE(value);
		// Values outside the listed modes have no name.
		EXPECT_EQ(nullptr, tovan::blendModeName((BlendMode)value));
	}
}
