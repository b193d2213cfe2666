#pragma once

namespace kelmwin {

// Where a picture lands when it is shown in an area of another size: scaled evenly until it
// fits, centred, with bars on the two sides where the shapes differ.
struct Letterbox {
  int pictureWidth = 0, pictureHeight = 0;  // the picture's own size
  int x = 0, y = 0, width = 0, height = 0;  // the part of the area it covers

  // The placement of a picture in an area; empty (all 0) when either size is not positive.
  static Letterbox fit(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight);

  // A point of the area in the picture's pixels (outside the picture over the bars).
  void toPicture(float& px, float& py) const;
  // A point of the picture in the area's pixels.
  void toArea(float& px, float& py) const;
};

}  // namespace kelmwin
