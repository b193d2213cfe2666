/*
 * Checks the text forms of vectors and rectangles, and the generated names, in tovan's utility
 * functions. The format tests run under CommaLocale, which shows that printing and parsing keep a
 * dot as the decimal separator whatever LC_NUMERIC says. The parse tests trace how bad or extreme
 * parts are read, which part counts raise a quarn::exception with an exact message, and that
 * random text only ever raises that exception. generateName keeps a counter per prefix for the
 * whole process, so its expected numbers depend on the order of calls.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <random>

#include <quarn/exception.h>
#include <tovan/tovanUtil.h>

#include "randomText.h"

namespace
{
	// Switches the process to a locale with a decimal comma while it lives, when one is installed.
	class CommaLocale
	{
	public:
		// Tries the names in order and keeps the first one setlocale accepts; when none is
		// installed, the locale is left unchanged and the tests run under it.
		CommaLocale()
		{
			// The string setlocale returns may be overwritten by its next call, so it is copied
			// before any change.
			std::string previous = setlocale(LC_NUMERIC, nullptr);
			this->saved = previous;
			for (const char* name : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "C.UTF-8" })
			{
				if (setlocale(LC_NUMERIC, name) != nullptr)
				{
					return;
				}
			}
		}
		// Restores the saved name so that later tests see the locale the process had before.
		~CommaLocale() { setlocale(LC_NUMERIC, this->saved.c_str()); }

	private:
		std::string saved;
	};
}

TEST(TextForms, WritesSixDecimalsJoinedByCommas)
{
	CommaLocale locale;
	// Each component is printed with six decimals and a dot, even while a comma locale is active,
	// and negatives keep their sign, as -2 gives -2.000000.
	EXPECT_EQ("1.500000,-2.000000", tovan::vector2ToStr(vekta::Vector2(1.5f, -2.0f)));
	EXPECT_EQ("0.000000,0.250000,-3.000000", tovan::vector3ToStr(vekta::Vector3(0.0f, 0.25f, -3.0f)));
	EXPECT_EQ("1.000000,2.000000,30.500000,40.000000", tovan::rectToStr(vekta::Rectangle(1.0f, 2.0f, 30.5f, 40.0f)));
}

TEST(TextForms, ReadsVectorsAndRectangles)
{
	CommaLocale locale;
	struct Case { const char* text; float x; float y; };
	// Each part is read from its leading number: 2abc gives 2 and -1e2 gives -100. Unreadable or
	// empty parts give 0, values beyond float range clamp to plus or minus FLT_MAX, nan reads as 0
	// and inf as FLT_MAX.
	const Case cases[] = {
		{ "1.500000,-2.000000", 1.5f, -2.0f },
		{ " 3 , 4 ", 3.0f, 4.0f },
		{ "a,b", 0.0f, 0.0f },
		{ ",", 0.0f, 0.0f },
		{ "2abc,-1e2", 2.0f, -100.0f },
		{ "1e999,-1e999", FLT_MAX, -FLT_MAX },
		{ "nan,inf", 0.0f, FLT_MAX },
		{ "99999999999999999999,1", 1e20f, 1.0f },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.text);
		vekta::Vector2 v = tovan::strToVector2(c.text);
		EXPECT_FLOAT_EQ(c.x, v.x);
		EXPECT_FLOAT_EQ(c.y, v.y);
	}
	// Spaces around a part are skipped.
	vekta::Vector3 v3 = tovan::strToVector3("1, 2.5 ,-3");
	EXPECT_EQ(vekta::Vector3(1.0f, 2.5f, -3.0f), v3);
	vekta::Rectangle r = tovan::strToRect("10,20,300.25,-4");
	EXPECT_EQ(10.0f, r.x);
	EXPECT_EQ(20.0f, r.y);
	EXPECT_EQ(300.25f, r.width);
	EXPECT_EQ(-4.0f, r.height);
}

TEST(TextForms, RoundTrips)
{
	std::mt19937 random(11);
	std::uniform_real_distribution<float> number(-10000.0f, 10000.0f);
	for (int i = 0; i < 100; ++i)
	{
		// Six decimals: start from values that they hold exactly.
		vekta::Vector2 v2(qstr(number(random)).toFloat(), qstr(number(random)).toFloat());
		vekta::Vector3 v3(qstr(number(random)).toFloat(), qstr(number(random)).toFloat(), qstr(number(random)).toFloat());
		vekta::Rectangle r(v2.x, v2.y, v3.x, v3.y);
		// Compares printed forms rather than floats, so a round trip passes when parsing the text
		// and printing it again gives the same six decimals.
		EXPECT_EQ(tovan::vector2ToStr(v2), tovan::vector2ToStr(tovan::strToVector2(tovan::vector2ToStr(v2))));
		EXPECT_EQ(tovan::vector3ToStr(v3), tovan::vector3ToStr(tovan::strToVector3(tovan::vector3ToStr(v3))));
		EXPECT_EQ(tovan::rectToStr(r), tovan::rectToStr(tovan::strToRect(tovan::rectToStr(r))));
	}
}

TEST(TextForms, WrongPartCountsAreRejected)
{
	struct Case { const char* text; int parts; const char* message; };
	// An empty part still counts: '3,,4' has three parts and '1,2,3,4,' has five, so both are
	// rejected, while ',' above is two empty parts and parses as zeros.
	const Case cases[] = {
		{ "1,2,3", 2, "[tovanUtil:182] Cannot convert string '1,2,3' to vekta::Vector2." },
		{ "3,,4", 2, "[tovanUtil:182] Cannot convert string '3,,4' to vekta::Vector2." },
		{ "", 2, "[tovanUtil:182] Cannot convert string '' to vekta::Vector2." },
		{ "1", 2, "[tovanUtil:182] Cannot convert string '1' to vekta::Vector2." },
		{ "1,2", 3, "[tovanUtil:192] Cannot convert string '1,2' to vekta::Vector3." },
		{ "1,2,3,4", 3, "[tovanUtil:192] Cannot convert string '1,2,3,4' to vekta::Vector3." },
		{ "1,2,3", 4, "[tovanUtil:202] Cannot convert string '1,2,3' to vekta::Rectangle." },
		{ "1,2,3,4,", 4, "[tovanUtil:202] Cannot convert string '1,2,3,4,' to vekta::Rectangle." },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.text);
		try
		{
			// Any count other than 2 or 3 goes to strToRect.
			switch (c.parts)
			{
			case 2: tovan::strToVector2(c.text); break;
			case 3: tovan::strToVector3(c.text); break;
			default: tovan::strToRect(c.text); break;
			}
			// Reached only when the parser returned instead of throwing.
			ADD_FAILURE() << "accepted";
		}
		catch (const quarn::exception& e)
		{
			// The whole message is compared, including its bracketed prefix and the quoted input.
			EXPECT_EQ(c.message, e.getMessage());
		}
	}
}

TEST(TextForms, RandomTextNeverCrashes)
{
	std::mt19937 random(424242);
	// Mostly characters that appear in numbers and comma lists, so many texts come close to valid
	// input.
	const char alphabet[] = "0123456789.,-+eE xinfa\t";
	for (int i = 0; i < 5000; ++i)
	{
		std::string text = kelmtest::randomText(random, 40, 5, alphabet);
		// Each text goes through all three parsers; only quarn::exception is caught, so any other
		// exception or a crash fails the test.
		for (int kind = 0; kind < 3; ++kind)
		{
			try
			{
				switch (kind)
				{
				case 0: tovan::strToVector2(text); break;
				case 1: tovan::strToVector3(text); break;
				default: tovan::strToRect(text); break;
				}
			}
			catch (const quarn::exception&)
			{
			}
		}
	}
}

TEST(GeneratedNames, CountPerExactPrefix)
{
	// Dots become underscores and the prefix's own counter, starting at 1, is appended; an empty
	// prefix yields the bare count.
	EXPECT_EQ("test_gen_ImageBox1", tovan::generateName("test.gen.ImageBox"));
	EXPECT_EQ("test_gen_ImageBox2", tovan::generateName("test.gen.ImageBox"));
	// Another prefix with the same result text still has its own counter.
	EXPECT_EQ("test_gen_ImageBox1", tovan::generateName("test_gen_ImageBox"));
	EXPECT_EQ("test_gen_ImageBox3", tovan::generateName("test.gen.ImageBox"));
	EXPECT_EQ("1", tovan::generateName(""));
}
