#include <gtest/gtest.h>

#include "kelmwin/Clipboard.h"
#include "kelmwin/Clock.h"

namespace {

TEST(ClipboardTest, TextGoesRoundAsUtf8) {
  for (const std::string text : {"plain", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93 \xF0\x9F\x98\x80", ""}) {
    ASSERT_TRUE(kelmwin::setClipboardText(text));
    EXPECT_EQ(kelmwin::clipboardText(), text);
  }
}

TEST(ClockTest, TimePassesAndNeverRunsBack) {
  const double start = kelmwin::monotonicMilliseconds();
  kelmwin::sleepMilliseconds(20);
  const double after = kelmwin::monotonicMilliseconds();
  EXPECT_GE(after - start, 19.0);
  EXPECT_LT(after - start, 2000.0);
  kelmwin::sleepMilliseconds(0);
  EXPECT_GE(kelmwin::monotonicMilliseconds(), after);
}

}  // namespace
