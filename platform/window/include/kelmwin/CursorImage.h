#pragma once

#include <cstdint>
#include <vector>

namespace kelmwin {

// One picture of a cursor: straight (not premultiplied) RGBA bytes, rows from the top.
struct CursorImage {
  int width = 0;
  int height = 0;
  int hotspotX = 0;  // the pixel that points, inside the picture
  int hotspotY = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes
};

}  // namespace kelmwin
