/*
 * Passes bytes to CursorFile::decode and calls abort, which the fuzzer reports as a failure, when
 * a refusal gives no reason or a decoded cursor breaks a rule: at least one frame, sides from 1 to
 * maxCursorSide, a pixel buffer of width x height x 4 bytes, a hotspot inside its picture, steps
 * that name an existing frame for at least one jiffy, and a cycle that is not negative.
 */
#pragma once
// What every decoded cursor must hold, whatever bytes it came from.

#include <cstdint>
#include <cstdlib>

#include "kelmwin/CursorFile.h"

#include "../src/IconDirectory.h"

namespace cursorfuzz {

inline void decodeAndCheck(const uint8_t* data, size_t size) {
  kelmwin::CursorFile file;
  std::string error;
  if (!kelmwin::CursorFile::decode(data, size, file, &error)) {
    if (error.empty()) abort();  // a refusal always says why
    return;
  }
  if (file.frames.empty()) abort();
  for (const kelmwin::CursorImage& image : file.frames) {
    if (image.width < 1 || image.height < 1 || image.width > kelmwin::maxCursorSide ||
        image.height > kelmwin::maxCursorSide)
      abort();
    // A 32 x 32 frame needs exactly 4096 bytes; the cast makes the product in size_t, not int.
    if (image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) abort();
    if (image.hotspotX < 0 || image.hotspotY < 0 || image.hotspotX >= image.width || image.hotspotY >= image.height)
      abort();
  }
  for (const kelmwin::CursorStep& step : file.steps) {
    if (step.frame < 0 || static_cast<size_t>(step.frame) >= file.frames.size() || step.jiffies < 1) abort();
  }
  if (file.cycleJiffies() < 0) abort();
}

}  // namespace cursorfuzz
