/*
 * Fits a picture into an area, keeping its aspect ratio and centring it between bars. Points are
 * converted either way with the box's scale and offset, and toPicture and toArea undo each other
 * for the same box. A default box, as fit returns for any non-positive size, leaves points
 * unchanged.
 */
#include "kelmwin/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace kelmwin {

Letterbox Letterbox::fit(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight) {
  Letterbox box;
  if (pictureWidth <= 0 || pictureHeight <= 0 || areaWidth <= 0 || areaHeight <= 0) return box;
  box.pictureWidth = pictureWidth;
  box.pictureHeight = pictureHeight;
  // The side that fits exactly keeps the whole area's length, so no bar of rounding appears there.
  const double sx = static_cast<double>(areaWidth) / pictureWidth;
  const double sy = static_cast<double>(areaHeight) / pictureHeight;
  // For example, 640x480 in 1920x1200: sx is 3 and sy is 2.5, so height is 1200, width is
  // lround(640 * 2.5) = 1600 and x is (1920 - 1600) / 2 = 160.
  if (sx <= sy) {
    box.width = areaWidth;
    box.height = std::min(areaHeight, std::max(1, static_cast<int>(std::lround(pictureHeight * sx))));
  } else {
    box.height = areaHeight;
    box.width = std::min(areaWidth, std::max(1, static_cast<int>(std::lround(pictureWidth * sy))));
  }
  box.x = (areaWidth - box.width) / 2;
  box.y = (areaHeight - box.height) / 2;
  return box;
}

void Letterbox::toPicture(float& px, float& py) const {
  if (width <= 0 || height <= 0) return;
  px = (px - static_cast<float>(x)) * static_cast<float>(pictureWidth) / static_cast<float>(width);
  py = (py - static_cast<float>(y)) * static_cast<float>(pictureHeight) / static_cast<float>(height);
}

void Letterbox::toArea(float& px, float& py) const {
  if (pictureWidth <= 0 || pictureHeight <= 0) return;
  px = px * static_cast<float>(width) / static_cast<float>(pictureWidth) + static_cast<float>(x);
  py = py * static_cast<float>(height) / static_cast<float>(pictureHeight) + static_cast<float>(y);
}

}  // namespace kelmwin
