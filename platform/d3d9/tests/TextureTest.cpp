/*
 * Draws small textured quads on the renderer fixture's device and reads the pixels back to check
 * how textures behave: how each format samples, what a lock of a whole level or a rectangle sees
 * and changes, updateSurface's copy and its bounds, that sampler state stays with the stage, wrap
 * and clamp addressing, the two-coordinate texture transform, and what happens when a texture or
 * its device goes first. Most checks use a tolerance of 0, so each expected colour is exact; the
 * 32-bit colour words are ARGB, so 0xFFFF0000 is opaque red.
 */
#include "DeviceFixture.h"

#include <cstring>

using namespace kelmd3d9;

namespace {

class TextureTest : public RendererFixture {
protected:
    // Sets both axes of stage 0 to one address mode; an ASSERT failing here only returns from this
    // helper, and the test goes on.
    void setAddress(uint32_t address)
    {
        ASSERT_EQ(device->setSamplerState(0, SamplerState::AddressU, address), Result::Ok);
        ASSERT_EQ(device->setSamplerState(0, SamplerState::AddressV, address), Result::Ok);
    }

    // Fills a locked 32-bit rectangle with one colour word.
    static void fill(const LockedRect& locked, int w, int h, uint32_t color)
    {
        // Row y starts y * pitch bytes in, and the pitch can be more than w * 4, so rows are not
        // taken as packed.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                std::memcpy(static_cast<uint8_t*>(locked.bits) + y * locked.pitch + x * 4, &color, 4);
    }
};

} // namespace

// How each format samples: X8 ignores its alpha byte, A8 is black with alpha,
// L8 is an opaque grey. Drawn with alpha blending over (100, 100, 100).
TEST_F(TextureTest, FormatsSampleAsTheirChannelsSay)
{
    struct Case {
        const char* name;
        Format format;
        uint32_t texel;
        Rgb expected;
    };
    // The expected colours come from blending over grey 100: alpha 0x80 is 128/255, so red is 255
    // * 0.502 + 100 * 0.498 ≈ 178 and green 0 + 50 = 50; A8 with alpha 128 is black half over
    // grey, 50; X8 is opaque red whatever its top byte holds.
    const Case cases[] = {
        {"a8r8g8b8", Format::A8R8G8B8, 0x80FF0000, {178, 50, 50}},
        {"x8r8g8b8", Format::X8R8G8B8, 0x00FF0000, {255, 0, 0}},
        {"a8", Format::A8, 128, {50, 50, 50}},
        {"l8", Format::L8, 200, {200, 200, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto texture = makeTexture(1, 1, c.format, {c.texel});
        ASSERT_TRUE(texture);
        // Each case clears to opaque (100, 100, 100) first, so the previous case's quad does not
        // show through.
        ASSERT_EQ(device->clear(0, nullptr, ClearTarget, 0xFF646464, 1.0f, 0), Result::Ok);
        ASSERT_EQ(device->setTexture(0, texture.get()), Result::Ok);
        drawQuad(8, 8, 8, 8, 0xFFFFFFFF);
        const auto picture = snapshot(std::string("format_") + c.name);
        // Pixel (11, 11) lies inside the 8 x 8 quad drawn at (8, 8); near's default tolerance
        // leaves room for the blend's rounding.
        EXPECT_TRUE(near(pixel(picture, 11, 11), c.expected));
    }
}

// A lock of part of a dynamic texture changes exactly that part.
TEST_F(TextureTest, LockOfARectangleUpdatesOnlyThatRectangle)
{
    std::unique_ptr<Texture> texture;
    ASSERT_EQ(device->createTexture(8, 8, UsageDynamic, Format::A8R8G8B8, Pool::Default, texture), Result::Ok);
    LockedRect locked;
    ASSERT_EQ(texture->lockRect(0, locked, nullptr, LockDiscard), Result::Ok);
    // A whole-level lock of an 8-wide 32-bit level has a pitch of 8 * 4 = 32.
    EXPECT_EQ(locked.pitch, 32);
    fill(locked, 8, 8, 0xFFFF0000);
    ASSERT_EQ(texture->unlockRect(0), Result::Ok);

    const Rect part{2, 2, 5, 6};
    ASSERT_EQ(texture->lockRect(0, locked, &part, LockDiscard), Result::Ok);
    // The lock of a 3 x 4 rectangle has a pitch of 3 * 4 = 12, the rectangle's own width and not
    // the level's 32, which is why fill goes by pitch.
    EXPECT_EQ(locked.pitch, 12);
    fill(locked, 3, 4, 0xFF00FF00);
    ASSERT_EQ(texture->unlockRect(0), Result::Ok);

    ASSERT_EQ(device->setTexture(0, texture.get()), Result::Ok);
    drawQuad(0, 0, 8, 8, 0xFFFFFFFF);
    const auto picture = snapshot("lock_rect");
    const Rgb red{255, 0, 0};
    const Rgb green{0, 255, 0};
    // Right and bottom are exclusive: {2, 2, 5, 6} covers x 2 to 4 and y 2 to 5, so (2, 2) and (4,
    // 5) are green while (5, 5), (2, 6) and the pixels left of and above the corner stay red.
    EXPECT_TRUE(near(pixel(picture, 2, 2), green, 0));
    EXPECT_TRUE(near(pixel(picture, 4, 5), green, 0));
    EXPECT_TRUE(near(pixel(picture, 5, 5), red, 0));
    EXPECT_TRUE(near(pixel(picture, 1, 2), red, 0));
    EXPECT_TRUE(near(pixel(picture, 2, 6), red, 0));
    EXPECT_TRUE(near(pixel(picture, 2, 1), red, 0));
}

// Without the discard flag the locked memory starts with the texture's pixels.
TEST_F(TextureTest, LockWithoutDiscardSeesThePixels)
{
    std::unique_ptr<Texture> texture;
    // A managed texture, first filled all blue under a discard lock.
    ASSERT_EQ(device->createTexture(4, 4, UsageNone, Format::A8R8G8B8, Pool::Managed, texture), Result::Ok);
    LockedRect locked;
    ASSERT_EQ(texture->lockRect(0, locked, nullptr, LockDiscard), Result::Ok);
    fill(locked, 4, 4, 0xFF0000FF);
    ASSERT_EQ(texture->unlockRect(0), Result::Ok);

    const Rect part{1, 1, 3, 3};
    // Under LockNone on {1, 1, 3, 3} the first word read must be the blue already there, and
    // writing only (1, 1) must leave (2, 2), the rest of that rectangle, blue after the unlock.
    ASSERT_EQ(texture->lockRect(0, locked, &part, LockNone), Result::Ok);
    uint32_t first = 0;
    std::memcpy(&first, locked.bits, 4);
    EXPECT_EQ(first, 0xFF0000FFu);
    fill(locked, 1, 1, 0xFFFFFF00);
    ASSERT_EQ(texture->unlockRect(0), Result::Ok);

    ASSERT_EQ(device->setTexture(0, texture.get()), Result::Ok);
    drawQuad(0, 0, 4, 4, 0xFFFFFFFF);
    const auto picture = readBack();
    EXPECT_TRUE(near(pixel(picture, 1, 1), Rgb{255, 255, 0}, 0));
    EXPECT_TRUE(near(pixel(picture, 2, 2), Rgb{0, 0, 255}, 0));
    EXPECT_TRUE(near(pixel(picture, 0, 0), Rgb{0, 0, 255}, 0));
}

// Textures that cannot be locked take their pixels from a system-memory
// surface, one rectangle copied to a point.
TEST_F(TextureTest, UpdateSurfaceCopiesARectangleToAPoint)
{
    // Made with UsageNone, this texture refuses lockRect with InvalidCall, so its pixels can only
    // change through updateSurface.
    auto texture = makeTexture(8, 8, Format::A8R8G8B8, std::vector<uint32_t>(64, 0xFFFF0000), UsageNone);
    ASSERT_TRUE(texture);
    LockedRect locked;
    EXPECT_EQ(texture->lockRect(0, locked, nullptr, LockDiscard), Result::InvalidCall);

    std::unique_ptr<Surface> staging;
    ASSERT_EQ(device->createOffscreenPlainSurface(4, 4, Format::A8R8G8B8, Pool::SystemMem, staging), Result::Ok);
    ASSERT_EQ(staging->lockRect(locked, nullptr, LockDiscard), Result::Ok);
    fill(locked, 4, 4, 0xFF00FF00);
    ASSERT_EQ(staging->unlockRect(), Result::Ok);
    Surface* level = nullptr;
    ASSERT_EQ(texture->getSurfaceLevel(0, &level), Result::Ok);
    const Rect from{1, 1, 3, 3};
    const Point to{5, 5};
    // The 2 x 2 rectangle {1, 1, 3, 3} of the system-memory surface lands at (5, 5), covering (5,
    // 5) to (6, 6) of the 8 x 8 level.
    ASSERT_EQ(device->updateSurface(staging.get(), &from, level, &to), Result::Ok);
    const Point outside{7, 7};
    // From (7, 7) the copy would reach column and row 8, past the level's last index 7, so it is
    // refused, and (7, 7) is still red below.
    EXPECT_EQ(device->updateSurface(staging.get(), &from, level, &outside), Result::InvalidCall);

    ASSERT_EQ(device->setTexture(0, texture.get()), Result::Ok);
    drawQuad(0, 0, 8, 8, 0xFFFFFFFF);
    const auto picture = snapshot("update_surface");
    EXPECT_TRUE(near(pixel(picture, 5, 5), Rgb{0, 255, 0}, 0));
    EXPECT_TRUE(near(pixel(picture, 6, 6), Rgb{0, 255, 0}, 0));
    EXPECT_TRUE(near(pixel(picture, 4, 4), Rgb{255, 0, 0}, 0));
    EXPECT_TRUE(near(pixel(picture, 7, 7), Rgb{255, 0, 0}, 0));
}

// Sampler states belong to the stage: a texture bound again samples with the
// stage's current filter, not with the one it was last drawn with.
TEST_F(TextureTest, SamplerStatesFollowTheStageAcrossTextures)
{
    auto edge = makeTexture(2, 1, Format::A8R8G8B8, {0xFF000000, 0xFFFFFFFF});
    auto other = makeTexture(1, 1, Format::A8R8G8B8, {0xFFFFFFFF});
    ASSERT_TRUE(edge && other);

    setFilter(FilterLinear);
    ASSERT_EQ(device->setTexture(0, edge.get()), Result::Ok);
    drawQuad(0, 0, 32, 8, 0xFFFFFFFF);
    auto picture = snapshot("sampler_linear");
    // Pixel 13 of a 32-wide quad samples near u = 0.42, between the centres of the two texels at
    // 0.25 and 0.75, so linear filtering gives a grey strictly between black and white.
    EXPECT_GT(pixel(picture, 13, 4).r, 40);
    EXPECT_LT(pixel(picture, 13, 4).r, 215);

    // The filter is changed while another texture is bound and edge is bound again after; point
    // sampling must still reach it, so pixel 13 gets texel 0, black, and pixel 18 (u ≈ 0.58) texel
    // 1, white.
    ASSERT_EQ(device->setTexture(0, other.get()), Result::Ok);
    setFilter(FilterPoint);
    ASSERT_EQ(device->setTexture(0, edge.get()), Result::Ok);
    drawQuad(0, 0, 32, 8, 0xFFFFFFFF);
    picture = snapshot("sampler_point");
    EXPECT_TRUE(near(pixel(picture, 13, 4), Rgb{0, 0, 0}, 0));
    EXPECT_TRUE(near(pixel(picture, 18, 4), Rgb{255, 255, 255}, 0));
}

TEST_F(TextureTest, AddressModesWrapOrClamp)
{
    auto edge = makeTexture(2, 1, Format::A8R8G8B8, {0xFF000000, 0xFFFFFFFF});
    ASSERT_TRUE(edge);
    setFilter(FilterPoint);
    struct Case {
        uint32_t address;
        int thirdQuarter; // pixel 20 of 0..31 with u running 0..2
    };
    // With u running 0 to 2 over 32 pixels, pixel 20 samples u ≈ 1.28: wrap takes 0.28, the black
    // texel, and clamp takes 1.0, the white one; pixels 4, 12 and 28 (u ≈ 0.28, 0.78 and 1.78)
    // agree in both modes.
    for (const Case& c : {Case{AddressWrap, 0}, Case{AddressClamp, 255}}) {
        SCOPED_TRACE(c.address);
        setAddress(c.address);
        ASSERT_EQ(device->setTexture(0, edge.get()), Result::Ok);
        drawQuad(0, 0, 32, 8, 0xFFFFFFFF, 2.0f, 1.0f);
        const auto picture = readBack();
        EXPECT_EQ(pixel(picture, 4, 4).r, 0);
        EXPECT_EQ(pixel(picture, 12, 4).r, 255);
        EXPECT_EQ(pixel(picture, 20, 4).r, c.thirdQuarter);
        EXPECT_EQ(pixel(picture, 28, 4).r, 255);
    }
}

// The texture transform scales (and moves, from its third row) the coordinates
// when two-coordinate transforms are on, as for power-of-two padded textures.
TEST_F(TextureTest, TextureTransformActsOnTwoCoordinates)
{
    // The texels are red and green in the top row, blue and white in the bottom one.
    auto quarters = makeTexture(2, 2, Format::A8R8G8B8, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    ASSERT_TRUE(quarters);
    setFilter(FilterPoint);
    ASSERT_EQ(device->setTexture(0, quarters.get()), Result::Ok);
    struct Case {
        const char* name;
        uint32_t flags;
        float tu, tv;
        Rgb topLeft, bottomRight;
    };
    // With the transform off, (13, 13) of the 16 x 16 quad samples the white bottom-right texel;
    // scaled, u and v run only 0 to 0.5 and every pixel is red; moved by 0.5 in u they run 0.5 to
    // 1 and 0 to 0.5, the green top-right texel.
    const Case cases[] = {
        {"off", TextureTransformDisable, 0, 0, {255, 0, 0}, {255, 255, 255}},
        {"scaled", TextureTransformCount2, 0, 0, {255, 0, 0}, {255, 0, 0}},
        {"scaled_moved", TextureTransformCount2, 0.5f, 0, {0, 255, 0}, {0, 255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The matrix scales u and v by 0.5; with two-coordinate transforms each coordinate is
        // taken as (u, v, 1), so the third row (tu, tv) is added as a move. The "off" case sets
        // the same scaling matrix, showing that Disable ignores it.
        const float m[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, c.tu, c.tv, 1, 0, 0, 0, 0, 1};
        ASSERT_EQ(device->setTransform(TransformType::Texture0, m), Result::Ok);
        ASSERT_EQ(device->setTextureStageState(0, StageState::TextureTransformFlags, c.flags), Result::Ok);
        drawQuad(0, 0, 16, 16, 0xFFFFFFFF);
        const auto picture = readBack();
        EXPECT_TRUE(near(pixel(picture, 2, 2), c.topLeft, 0));
        EXPECT_TRUE(near(pixel(picture, 13, 13), c.bottomRight, 0));
    }
}

TEST_F(TextureTest, DestroyingTheBoundTextureLeavesTheStageEmpty)
{
    auto texture = makeTexture(1, 1, Format::A8R8G8B8, {0xFF0000FF});
    ASSERT_EQ(device->setTexture(0, texture.get()), Result::Ok);
    // Destroying the bound texture must unbind it from stage 0: getTexture then gives null, and
    // the quad shows only its green vertex colour.
    texture.reset();
    EXPECT_EQ(device->getTexture(0), nullptr);
    drawQuad(0, 0, 8, 8, 0xFF00FF00);
    EXPECT_TRUE(near(pixel(readBack(), 4, 4), Rgb{0, 255, 0}, 0));
}

TEST_F(TextureTest, TexturesOutlivingTheirDeviceAreHarmless)
{
    auto texture = makeTexture(4, 4, Format::A8R8G8B8, std::vector<uint32_t>(16, 0xFF0000FF));
    ASSERT_TRUE(texture);
    Surface* level = nullptr;
    ASSERT_EQ(texture->getSurfaceLevel(0, &level), Result::Ok);
    // The device goes first while the texture and its level pointer still exist; the texture's
    // lock then fails with InvalidCall, and destroying the texture afterwards must not crash.
    device.reset();
    LockedRect locked;
    EXPECT_EQ(texture->lockRect(0, locked, nullptr, LockDiscard), Result::InvalidCall);
    texture.reset();
}
