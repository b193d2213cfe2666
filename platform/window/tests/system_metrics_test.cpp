/*
 * Tests the locale, memory and machine-description helpers: pure parsers fed fixed strings, an
 * environment-driven locale lookup, and a live query of the running Linux machine with a display.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "kelmwin/SystemMetrics.h"

namespace {

TEST(SystemMetricsTest, LocaleNamesGiveLanguageAndCountry) {
  struct Case {
    const char* value;
    const char* language;
    const char* country;
  };
  // Language comes out lower case and country upper case, with encoding and @modifier dropped. C,
  // POSIX, empty and non-letter names give "en" with no country, and a non-letter country is
  // dropped.
  const Case cases[] = {
      {"de_DE.UTF-8", "de", "DE"},
      {"fr_CA", "fr", "CA"},
      {"pt_br.utf8@euro", "pt", "BR"},
      {"EN_us", "en", "US"},
      {"ja", "ja", ""},
      {"sr@latin", "sr", ""},
      {"ast_ES.UTF-8", "ast", "ES"},
      {"C", "en", ""},
      {"C.UTF-8", "en", ""},
      {"POSIX", "en", ""},
      {"", "en", ""},
      {"../../etc", "en", ""},
      {"de_1234", "de", ""},
  };
  for (const Case& c : cases) {
    // The "x" start values show that both outputs are always overwritten, so an empty country is
    // really cleared.
    std::string language = "x", country = "x";
    kelmwin::parseLocaleName(c.value, language, country);
    EXPECT_EQ(language, c.language) << c.value;
    EXPECT_EQ(country, c.country) << c.value;
  }
}

TEST(SystemMetricsTest, LocaleComesFromTheFirstVariableSet) {
  struct Case {
    const char* all;
    const char* messages;
    const char* lang;
    const char* language;
  };
  // LC_ALL wins over LC_MESSAGES, which wins over LANG; an empty value counts as unset, and none
  // at all gives "en".
  const Case cases[] = {
      {"it_IT.UTF-8", "de_DE", "fr_FR", "it"},
      {nullptr, "de_DE", "fr_FR", "de"},
      {"", "", "fr_FR", "fr"},
      {nullptr, nullptr, nullptr, "en"},
  };
  auto set = [](const char* name, const char* value) {
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  };
  for (const Case& c : cases) {
    set("LC_ALL", c.all);
    set("LC_MESSAGES", c.messages);
    set("LANG", c.lang);
    std::string language, country;
    kelmwin::userLocale(language, country);
    EXPECT_EQ(language, c.language);
  }
  // Cleared so later tests do not inherit the last case's locale.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  unsetenv("LANG");
}

TEST(SystemMetricsTest, TotalMemoryIsReadFromMeminfo) {
  // 16318328 kB / 1024 = 15935.87, truncated to 15935 MB.
  EXPECT_EQ(kelmwin::parseMemTotalMb("MemFree: 1 kB\nMemTotal:       16318328 kB\n"), 15935);
  // Below 1024 kB the value rounds down to 0 MB; a missing or non-numeric MemTotal also gives 0.
  EXPECT_EQ(kelmwin::parseMemTotalMb("MemTotal: 1023 kB\n"), 0);
  EXPECT_EQ(kelmwin::parseMemTotalMb("MemFree: 2048 kB\n"), 0);
  EXPECT_EQ(kelmwin::parseMemTotalMb("MemTotal: lots\n"), 0);
  EXPECT_EQ(kelmwin::parseMemTotalMb(""), 0);
  // An overflowing value is clamped to the largest int.
  EXPECT_EQ(kelmwin::parseMemTotalMb("MemTotal: 99999999999999999999 kB\n"), 0x7FFFFFFF);
}

TEST(SystemMetricsTest, TheMachineIsDescribed) {
  const kelmwin::SystemMetrics metrics = kelmwin::querySystemMetrics();
  EXPECT_EQ(metrics.osName, "Linux");
  EXPECT_FALSE(metrics.osRelease.empty());
  EXPECT_GT(metrics.osMajor, 0);
  EXPECT_FALSE(metrics.architecture.empty());
  EXPECT_EQ(metrics.architectureBits, static_cast<int>(sizeof(void*) * 8));
  EXPECT_GE(metrics.processorCount, 1);
  EXPECT_GT(metrics.totalMemoryMb, 0);
  EXPECT_GT(metrics.displayWidth, 0) << "the tests run with a display";
  EXPECT_GT(metrics.displayHeight, 0);
}

}  // namespace
