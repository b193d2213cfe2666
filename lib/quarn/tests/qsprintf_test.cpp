#include <gtest/gtest.h>

#include <string>

#include "quarn/qstr.h"

TEST(Qsprintf, Formats)
{
	EXPECT_EQ(qsprintf("%d-%s-%.2f", 3, "x", 1.5), "3-x-1.50");
	EXPECT_EQ(qsprintf("%s", ""), "");
}

TEST(Qsprintf, LongResultsRetryWithTheSameArguments)
{
	// Each retry must format the arguments afresh: a reused va_list would
	// print garbage or crash on the second try.
	std::string long1000(1000, 'a');
	qstr result = qsprintf("%s|%d|%s", long1000.c_str(), 77, "end");
	EXPECT_EQ(result, long1000 + "|77|end");
}

TEST(Qsprintf, SizeLimit)
{
	std::string fits(32767, 'x');
	EXPECT_EQ(qsprintf("%s", fits.c_str()), fits);
	std::string tooLong(32768, 'x');
	EXPECT_EQ(qsprintf("%s", tooLong.c_str()), "");
	EXPECT_EQ(qsprintf("%s%s", fits.c_str(), "y"), "");
}
