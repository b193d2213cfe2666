#include <gtest/gtest.h>

#include "kelmwin/Letterbox.h"

namespace {

TEST(LetterboxTest, APictureFitsItsAreaAtItsAspectRatio) {
  struct Case {
    int pictureWidth, pictureHeight, areaWidth, areaHeight;
    int x, y, width, height;
  };
  const Case cases[] = {
      {800, 600, 800, 600, 0, 0, 800, 600},      // same size
      {800, 600, 1280, 1024, 0, 32, 1280, 960},  // 5:4 display: bars above and below
      {800, 600, 1920, 1080, 240, 0, 1440, 1080},  // 16:9 display: bars left and right
      {800, 600, 1200, 900, 0, 0, 1200, 900},    // the same shape, larger
      {800, 600, 1000, 600, 100, 0, 800, 600},   // wider only
      {800, 600, 400, 500, 0, 100, 400, 300},    // smaller than the picture
      {800, 600, 801, 600, 0, 0, 800, 600},      // one odd column goes to the right bar
      {1000, 1, 10, 10, 0, 4, 10, 1},            // never thinner than a pixel
  };
  for (const Case& c : cases) {
    const auto box = kelmwin::Letterbox::fit(c.pictureWidth, c.pictureHeight, c.areaWidth, c.areaHeight);
    EXPECT_EQ(box.x, c.x) << c.areaWidth << "x" << c.areaHeight;
    EXPECT_EQ(box.y, c.y) << c.areaWidth << "x" << c.areaHeight;
    EXPECT_EQ(box.width, c.width) << c.areaWidth << "x" << c.areaHeight;
    EXPECT_EQ(box.height, c.height) << c.areaWidth << "x" << c.areaHeight;
  }
  for (const auto& empty : {kelmwin::Letterbox::fit(0, 600, 800, 600), kelmwin::Letterbox::fit(800, 600, 800, -1)})
    EXPECT_EQ(empty.width * empty.height, 0);
}

TEST(LetterboxTest, PointsMapBetweenTheAreaAndThePicture) {
  const auto box = kelmwin::Letterbox::fit(800, 600, 1920, 1080);
  float x = 240.0f, y = 0.0f;  // the picture's top-left corner
  box.toPicture(x, y);
  EXPECT_FLOAT_EQ(x, 0.0f);
  EXPECT_FLOAT_EQ(y, 0.0f);
  x = 1680.0f, y = 1080.0f;  // its bottom-right corner
  box.toPicture(x, y);
  EXPECT_FLOAT_EQ(x, 800.0f);
  EXPECT_FLOAT_EQ(y, 600.0f);
  x = 100.0f, y = 540.0f;  // on the left bar: left of the picture
  box.toPicture(x, y);
  EXPECT_LT(x, 0.0f);
  EXPECT_FLOAT_EQ(y, 300.0f);
  box.toArea(x, y);
  EXPECT_FLOAT_EQ(x, 100.0f);
  EXPECT_FLOAT_EQ(y, 540.0f);

  float ux = 5.0f, uy = 7.0f;  // an empty placement leaves points alone
  kelmwin::Letterbox().toPicture(ux, uy);
  EXPECT_FLOAT_EQ(ux, 5.0f);
  EXPECT_FLOAT_EQ(uy, 7.0f);
}

}  // namespace
