/*
 * Checks that clipboard text comes back byte for byte after being set, and that the window layer's
 * millisecond clock and sleep agree with std::chrono::steady_clock.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "kelmwin/Clipboard.h"
#include "kelmwin/Clock.h"

namespace {

TEST(ClipboardTest, TextGoesRoundAsUtf8) {
  // Plain ASCII, multi-byte UTF-8 and the empty string must each come back unchanged.
  for (const std::string text : {"plain", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93 \xF0\x9F\x98\x80", ""}) {
    ASSERT_TRUE(kelmwin::setClipboardText(text));
    EXPECT_EQ(kelmwin::clipboardText(), text);
  }
}

// In milliseconds: what it measures lies within what the standard clock measured around it.
TEST(ClockTest, TimePassesAndNeverRunsBack) {
  const auto outerStart = std::chrono::steady_clock::now();
  const double start = kelmwin::monotonicMilliseconds();
  kelmwin::sleepMilliseconds(20);
  const double after = kelmwin::monotonicMilliseconds();
  const double outer = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - outerStart).count();
  EXPECT_GE(after - start, 19.0);
  // Both readings fall inside the steady_clock interval, so their difference cannot exceed outer;
  // 0.001 ms allows for rounding.
  EXPECT_LE(after - start, outer + 0.001);
  kelmwin::sleepMilliseconds(0);
  EXPECT_GE(kelmwin::monotonicMilliseconds(), after);
}

}  // namespace
