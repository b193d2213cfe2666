#include <gtest/gtest.h>

#include "quarn/quarn.h"

TEST(Qstr, NumberTexts)
{
	EXPECT_EQ(qstr(-7), "-7");
	EXPECT_EQ(qstr(0.1f), "0.100000");
}
