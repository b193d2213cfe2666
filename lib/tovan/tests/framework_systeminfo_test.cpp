/*
 * Compares tovan's system record with the kernel's uname report and plain facts of this process,
 * such as its pointer width. A second getSystemInfo must give the same locale and resolution.
 * getPackageName gives an empty string here and logs one line saying so.
 */
#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <tovan/SystemInfo.h>

#include "window_test_support.h"

TEST(SystemInfo, DescribesThisMachineTruthfully)
{
	tovan::SystemInfo info = tovan::getSystemInfo();
	struct utsname names;
	ASSERT_EQ(uname(&names), 0);
	EXPECT_EQ(info.name, "Linux");
	EXPECT_EQ(info.cpuArch, qstr(names.machine));
	EXPECT_EQ(info.architectureBits, (int)sizeof(void*) * 8);
	EXPECT_GE(info.cpuCores, 1);
	EXPECT_GT(info.ram, 0);
	EXPECT_GT(info.osVersion, 0.0f);
	// On this platform the DPI is expected to be exactly 96.
	EXPECT_EQ(info.displayDpi, 96.0f);
	ASSERT_NE(info.locale, "");
	// The locale must be lower case and its variant upper case.
	EXPECT_EQ(info.locale, info.locale.lowered());
	EXPECT_EQ(info.localeVariant, info.localeVariant.uppered());

	// Gathered once: later copies are the same record.
	tovan::SystemInfo again = tovan::getSystemInfo();
	EXPECT_EQ(again.locale, info.locale);
	EXPECT_EQ(again.displayResolution.x, info.displayResolution.x);
}

TEST(SystemInfo, ThereIsNoPackageNameHere)
{
	LogListener log;
	EXPECT_EQ(tovan::getPackageName(), "");
	EXPECT_EQ(log.count("Cannot use getPackageName() on this platform."), 1);
}
