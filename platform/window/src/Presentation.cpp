#include "kelmwin/Presentation.h"

namespace kelmwin {

Letterbox Presentation::placement(int areaWidth, int areaHeight) const {
  if (scaled_) return Letterbox::fit(pictureWidth_, pictureHeight_, areaWidth, areaHeight);
  // One to one: the picture's pixels are the area's, whatever their sizes.
  Letterbox box;
  if (pictureWidth_ <= 0 || pictureHeight_ <= 0) return box;
  box.pictureWidth = box.width = pictureWidth_;
  box.pictureHeight = box.height = pictureHeight_;
  return box;
}

}  // namespace kelmwin
