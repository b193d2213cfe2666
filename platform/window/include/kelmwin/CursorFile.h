#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kelmwin/CursorImage.h"

namespace kelmwin {

// One step of an animated cursor: which frame shows, for how many jiffies (1/60 s).
struct CursorStep {
  int frame = 0;
  int jiffies = 1;
};

// The contents of a Windows cursor file: a static ".cur" (an icon directory whose entries are
// bitmaps or PNG pictures; the entry nearest 32 x 32 is taken) or an animated ".ani"
// (RIFF "ACON" with its frames, rates and sequence).
class CursorFile {
 public:
  std::vector<CursorImage> frames;
  std::vector<CursorStep> steps;  // empty for a static cursor

  // Reads a cursor from bytes; false with the reason in error when they are not a cursor.
  static bool decode(const uint8_t* data, size_t size, CursorFile& out, std::string* error = nullptr);

  // Reads a cursor file from disk; false with the reason in error.
  static bool load(const std::string& path, CursorFile& out, std::string* error = nullptr);

  // Whether it has more than one step to show.
  bool isAnimated() const { return steps.size() > 1; }

  // Length of one pass through the steps, in jiffies; 0 for a static cursor.
  int cycleJiffies() const;
};

}  // namespace kelmwin
