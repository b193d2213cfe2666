/*
 * Tests quarn's numeric helpers against fixed tables. qfloor returns a float, while qceil and
 * qround return ints. finiteFloat turns text into a finite float. crc32 and its table are checked
 * against known values. getEnvironmentVariable is checked for set, empty and unset variables.
 * qrand must repeat its sequence for a repeated seed and stay within 0 to 32767 under concurrent
 * callers.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "quarn/crc32.h"
#include "quarn/environment.h"
#include "quarn/finiteFloat.h"
#include "quarn/qmath.h"
#include "quarn/qrandom.h"

TEST(Rounding, Table)
{
	struct Case
	{
		float x;
		float floor;
		int ceil;
		int round;
	};
	// Halves round upward, as floor(x + 0.5) would: 2.5 gives 3, -2.5 gives -2 and -0.5 gives 0. A
	// value such as -2.6 still goes to -3.
	const Case cases[] = {
		{ 2.7f, 2.0f, 3, 3 },
		{ -2.5f, -3.0f, -2, -2 },
		{ -2.0f, -2.0f, -2, -2 },
		{ 0.0f, 0.0f, 0, 0 },
		{ 2.1f, 2.0f, 3, 2 },
		{ -2.7f, -3.0f, -2, -3 },
		{ 3.0f, 3.0f, 3, 3 },
		{ 0.5f, 0.0f, 1, 1 },
		{ 1.49f, 1.0f, 2, 1 },
		{ -0.5f, -1.0f, 0, 0 },
		{ -2.6f, -3.0f, -2, -3 },
		{ 2.5f, 2.0f, 3, 3 },
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(quarn::qfloor(c.x), c.floor) << c.x;
		EXPECT_EQ(quarn::qceil(c.x), c.ceil) << c.x;
		EXPECT_EQ(quarn::qround(c.x), c.round) << c.x;
	}
}

TEST(Rounding, OutOfRangeValuesDoNotCrash)
{
	// Not meaningful, but must not be undefined either (the sanitizer checks).
	const float values[] = { 1e20f, -1e20f, __builtin_inff(), -__builtin_inff(), __builtin_nanf("") };
	for (float v : values)
	{
		quarn::qfloor(v);
		quarn::qceil(v);
		quarn::qround(v);
	}
}

TEST(FiniteFloat, OutOfRangeIsClampedAndNanIsZero)
{
	struct Case { const char* text; float expected; };
	// A partial parse keeps the leading number. Overflow and infinities clamp to plus or minus
	// FLT_MAX. NaN of either sign, text without a number and the underflowing 1e-50 all give 0.
	const Case cases[] = {
		{ "1.5abc", 1.5f },
		{ "abc", 0.0f },
		{ "", 0.0f },
		{ "1e999", FLT_MAX },
		{ "-1e999", -FLT_MAX },
		{ "inf", FLT_MAX },
		{ "-infinity", -FLT_MAX },
		{ "nan", 0.0f },
		{ "-nan", 0.0f },
		{ "1e-50", 0.0f },
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(quarn::finiteFloat(c.text), c.expected) << c.text;
	}
}

TEST(Crc32, StandardCheckValues)
{
	const char* digits = "123456789";
	EXPECT_EQ(quarn::crc32((const unsigned char*)digits, 9), 0xCBF43926u);
	// A zero length and a null buffer both give 0 instead of reading anything.
	EXPECT_EQ(quarn::crc32((const unsigned char*)digits, 0), 0u);
	EXPECT_EQ(quarn::crc32(nullptr, 5), 0u);
	const char* fox = "The quick brown fox jumps over the lazy dog";
	EXPECT_EQ(quarn::crc32((const unsigned char*)fox, (int)strlen(fox)), 0x414FA339u);
	// initCrc32Table returns the table crc32 uses. Its first, second and last entries are pinned,
	// so a change to how the table is built shows up here.
	const unsigned int* table = quarn::initCrc32Table();
	EXPECT_EQ(table[0], 0u);
	EXPECT_EQ(table[1], 0x77073096u);
	EXPECT_EQ(table[255], 0x2D02EF8Du);
}

TEST(Environment, Lookup)
{
	// The value holds raw UTF-8 bytes, which must come back unchanged.
	setenv("QUARN_TEST_VALUE", "caf\xC3\xA9", 1);
	setenv("QUARN_TEST_EMPTY", "", 1);
	unsetenv("QUARN_TEST_UNSET");
	EXPECT_EQ(quarn::getEnvironmentVariable("QUARN_TEST_VALUE"), "caf\xC3\xA9");
	EXPECT_EQ(quarn::getEnvironmentVariable("QUARN_TEST_EMPTY"), "");
	// An unset variable gives the same empty text as an empty one, so the result cannot tell them
	// apart.
	EXPECT_EQ(quarn::getEnvironmentVariable("QUARN_TEST_UNSET"), "");
}

TEST(Random, ClassicSequenceAndRange)
{
	// The classic generator seeded with 1 starts 41, 18467, 6334.
	quarn::qsrand(1);
	EXPECT_EQ(quarn::qrand(), 41);
	EXPECT_EQ(quarn::qrand(), 18467);
	EXPECT_EQ(quarn::qrand(), 6334);
	// Reseeding with the same value restarts the same sequence, whatever that seed's first value
	// is.
	quarn::qsrand(12345);
	int first = quarn::qrand();
	quarn::qsrand(12345);
	EXPECT_EQ(quarn::qrand(), first);
}

TEST(Random, ManyThreadsStayInRange)
{
	std::vector<std::thread> threads;
	// Each thread writes only its own flag, so no locking is needed. The joins make the writes
	// visible before the check.
	bool inRange[4] = { true, true, true, true };
	for (int t = 0; t < 4; ++t)
	{
		threads.emplace_back([t, &inRange] {
			for (int i = 0; i < 10000; ++i)
			{
				int r = quarn::qrand();
				if (r < 0 || r > 32767)
				{
					inRange[t] = false;
				}
			}
		});
	}
	for (std::thread& thread : threads)
	{
		thread.join();
	}
	EXPECT_TRUE(inRange[0] && inRange[1] && inRange[2] && inRange[3]);
}
