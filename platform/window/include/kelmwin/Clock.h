#pragma once

namespace kelmwin {

// Milliseconds on a clock that never jumps, counted from the first call in the process;
// fractions of a millisecond are kept.
double monotonicMilliseconds();

// Blocks the calling thread; 0 or less only gives up the time slice.
void sleepMilliseconds(int milliseconds);

}  // namespace kelmwin
