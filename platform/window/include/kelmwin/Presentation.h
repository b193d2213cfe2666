#pragma once

#include "kelmwin/Letterbox.h"

namespace kelmwin {

// How a window shows the picture drawn for it. The window owns it: the picture's size is the one
// the game asks for, and pointer positions are given in its pixels. The device drawing on the
// window is handed it, shows the picture by it and says here whether it can scale.
class Presentation {
 public:
  Presentation() = default;
  Presentation(int pictureWidth, int pictureHeight) : pictureWidth_(pictureWidth), pictureHeight_(pictureHeight) {}

  int pictureWidth() const { return pictureWidth_; }
  int pictureHeight() const { return pictureHeight_; }
  void setPictureSize(int width, int height) {
    pictureWidth_ = width;
    pictureHeight_ = height;
  }

  // Fitted to the window at its aspect ratio, with bars (the default); otherwise drawn one to
  // one from the window's top-left corner, as a device that cannot scale draws it.
  bool isScaled() const { return scaled_; }
  void setScaled(bool scaled) { scaled_ = scaled; }

  // Where the picture lies in a window area of that size.
  Letterbox placement(int areaWidth, int areaHeight) const;

 private:
  int pictureWidth_ = 0;
  int pictureHeight_ = 0;
  bool scaled_ = true;
};

}  // namespace kelmwin
