/*
 * Measures elapsed milliseconds on a steady clock and puts the calling thread to sleep.
 */
#include "kelmwin/Clock.h"

#include <chrono>
#include <thread>

namespace kelmwin {

double monotonicMilliseconds() {
  using Clock = std::chrono::steady_clock;
  // The origin is fixed on the first call, so results count from about 0 at that call.
  static const Clock::time_point origin = Clock::now();
  return std::chrono::duration<double, std::milli>(Clock::now() - origin).count();
}

void sleepMilliseconds(int milliseconds) {
  // A wait of zero or less only yields the thread.
  if (milliseconds <= 0) std::this_thread::yield();
  else std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace kelmwin
