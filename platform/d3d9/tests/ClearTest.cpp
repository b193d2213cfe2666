/*
 * Checks that clears cover exactly the area asked for: the whole target, or a rectangle whose
 * right and bottom edges are exclusive, limited to the current viewport. Positions are measured
 * from the window's top-left.
 */
#include "DeviceFixture.h"

using namespace kelmd3d9;

using ClearTest = DeviceFixture;

TEST_F(ClearTest, ClearsWholeTargetThenOneRectangleInWindowPixels)
{
    ASSERT_EQ(device->clear(0, nullptr, ClearTarget, 0xFF000000, 1.0f, 0), Result::Ok);
    // Covers x 10 to 19 and y 5 to 14, so the probes at 19,14 are inside and those at 20 or 15 are
    // outside.
    const Rect rect{10, 5, 20, 15};
    ASSERT_EQ(device->clear(1, &rect, ClearTarget, 0xFF112233, 1.0f, 0), Result::Ok);
    const auto picture = snapshot("clear_rect");

    const Rgb colour{0x11, 0x22, 0x33};
    const Rgb black{0, 0, 0};
    EXPECT_TRUE(near(pixel(picture, 10, 5), colour, 0));
    EXPECT_TRUE(near(pixel(picture, 19, 14), colour, 0));
    EXPECT_TRUE(near(pixel(picture, 9, 5), black, 0));
    EXPECT_TRUE(near(pixel(picture, 20, 5), black, 0));
    EXPECT_TRUE(near(pixel(picture, 10, 4), black, 0));
    EXPECT_TRUE(near(pixel(picture, 10, 15), black, 0));
}

TEST_F(ClearTest, ClearsStayInsideTheViewport)
{
    ASSERT_EQ(device->clear(0, nullptr, ClearTarget, 0xFF000000, 1.0f, 0), Result::Ok);
    ASSERT_EQ(device->setViewport(Viewport{8, 8, 16, 16, 0.0f, 1.0f}), Result::Ok);
    // With a viewport of 8 to 23 on each axis, a whole-target clear fills only that square.
    ASSERT_EQ(device->clear(0, nullptr, ClearTarget, 0xFFFF0000, 1.0f, 0), Result::Ok);
    const Rect overlapping{0, 0, 12, 12};
    // The rectangle 0..12 is cut down to the viewport, so only 8..11 turns green, while 0..7 keeps
    // the black from before the viewport was set.
    ASSERT_EQ(device->clear(1, &overlapping, ClearTarget, 0xFF00FF00, 1.0f, 0), Result::Ok);
    const auto picture = snapshot("clear_viewport");

    EXPECT_TRUE(near(pixel(picture, 7, 7), Rgb{0, 0, 0}, 0));
    EXPECT_TRUE(near(pixel(picture, 8, 8), Rgb{0, 255, 0}, 0));
    EXPECT_TRUE(near(pixel(picture, 11, 11), Rgb{0, 255, 0}, 0));
    EXPECT_TRUE(near(pixel(picture, 12, 12), Rgb{255, 0, 0}, 0));
    EXPECT_TRUE(near(pixel(picture, 23, 23), Rgb{255, 0, 0}, 0));
    EXPECT_TRUE(near(pixel(picture, 24, 24), Rgb{0, 0, 0}, 0));
    EXPECT_TRUE(near(pixel(picture, 30, 8), Rgb{0, 0, 0}, 0));
}
