/*
 * Tests drawing into render-target textures, which surfaces a device accepts as targets, the
 * fall-back to the back buffer when the current target is destroyed, and the byte layout of
 * back-buffer read-back. Each test draws with the fixture's helpers and then checks exact pixels
 * with a tolerance of zero.
 */
#include "DeviceFixture.h"

using namespace kelmd3d9;

namespace {

class RenderTargetTest : public DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        // An ASSERT in the base SetUp returns only from that function, so this stops the renderer
        // setup from running on a device that was never made.
        ASSERT_FALSE(HasFatalFailure());
        configureLikeRenderer();
        // Point filtering makes the 16x16 texture, drawn at 32x32, copy each texel to a 2x2 block
        // without blending across the green-red edge.
        setFilter(FilterPoint);
    }

    // The pixels of a render target as B, G, R, A words, top row first.
    std::vector<uint32_t> targetPixels(Surface* target)
    {
        // The copy is A8R8G8B8 in system memory, so each pixel is one 32-bit word in the locked
        // bits.
        std::unique_ptr<Surface> copy = systemCopy(target, Format::A8R8G8B8);
        LockedRect locked;
        EXPECT_EQ(copy->lockRect(locked, nullptr, LockNone), Result::Ok);
        const auto* words = static_cast<const uint32_t*>(locked.bits);
        std::vector<uint32_t> pixels(words, words + target->getWidth() * target->getHeight());
        copy->unlockRect();
        return pixels;
    }
};

} // namespace

// Drawing into a texture keeps the top-left origin: what is drawn at the top
// is row 0 of the texture and shows at the top when the texture is drawn.
TEST_F(RenderTargetTest, DrawingIntoATextureKeepsTheTopLeftOrigin)
{
    std::unique_ptr<Texture> target;
    ASSERT_EQ(device->createTexture(16, 16, UsageRenderTarget, Format::A8R8G8B8, Pool::Default, target), Result::Ok);
    Surface* level = nullptr;
    ASSERT_EQ(target->getSurfaceLevel(0, &level), Result::Ok);
    Surface* backBuffer = nullptr;
    ASSERT_EQ(device->getRenderTarget(0, &backBuffer), Result::Ok);

    ASSERT_EQ(device->setRenderTarget(0, level), Result::Ok);
    // Setting a render target gives the viewport that target's full size.
    EXPECT_EQ(device->getViewport().width, 16);
    EXPECT_EQ(device->getViewport().height, 16);
    setPixelProjection(16, 16);
    ASSERT_EQ(device->clear(0, nullptr, ClearTarget, 0xFFFF0000, 1.0f, 0), Result::Ok);
    // Green covers columns 0 to 7 of rows 0 to 3. Index 3 * 16 + 7 is the last green pixel, row 4
    // starts red, and column 8 of row 0 is red.
    drawFilledRect(0, 0, 8, 4, 0xFF00FF00);
    const auto pixels = targetPixels(level);
    EXPECT_EQ(pixels[0], 0xFF00FF00u);
    EXPECT_EQ(pixels[3 * 16 + 7], 0xFF00FF00u);
    EXPECT_EQ(pixels[4 * 16], 0xFFFF0000u);
    EXPECT_EQ(pixels[8], 0xFFFF0000u);

    ASSERT_EQ(device->setRenderTarget(0, backBuffer), Result::Ok);
    EXPECT_EQ(device->getViewport().width, Width);
    setPixelProjection(Width, Height);
    ASSERT_EQ(device->clear(0, nullptr, ClearTarget, 0xFF000000, 1.0f, 0), Result::Ok);
    ASSERT_EQ(device->setTexture(0, target.get()), Result::Ok);
    // At twice the size, green covers x 0 to 15 and y 0 to 7, so (15, 7) is green while (0, 8) and
    // (16, 0) are red.
    drawQuad(0, 0, 32, 32, 0xFFFFFFFF);
    const auto picture = snapshot("render_target");
    EXPECT_TRUE(near(pixel(picture, 0, 0), Rgb{0, 255, 0}, 0));
    EXPECT_TRUE(near(pixel(picture, 15, 7), Rgb{0, 255, 0}, 0));
    EXPECT_TRUE(near(pixel(picture, 0, 8), Rgb{255, 0, 0}, 0));
    EXPECT_TRUE(near(pixel(picture, 16, 0), Rgb{255, 0, 0}, 0));
}

TEST_F(RenderTargetTest, OnlyRenderTargetSurfacesCanBeTargets)
{
    std::unique_ptr<Texture> target;
    // A Managed render target is refused as an invalid call, and an A8 render target as not
    // available.
    EXPECT_EQ(device->createTexture(16, 16, UsageRenderTarget, Format::A8R8G8B8, Pool::Managed, target),
              Result::InvalidCall);
    EXPECT_EQ(device->createTexture(16, 16, UsageRenderTarget, Format::A8, Pool::Default, target), Result::NotAvailable);

    std::unique_ptr<Texture> plain;
    ASSERT_EQ(device->createTexture(16, 16, UsageNone, Format::A8R8G8B8, Pool::Default, plain), Result::Ok);
    Surface* level = nullptr;
    ASSERT_EQ(plain->getSurfaceLevel(0, &level), Result::Ok);
    // A texture made without UsageRenderTarget, a system-memory surface and null are each refused
    // as targets.
    EXPECT_EQ(device->setRenderTarget(0, level), Result::InvalidCall);
    std::unique_ptr<Surface> memory;
    ASSERT_EQ(device->createOffscreenPlainSurface(16, 16, Format::A8R8G8B8, Pool::SystemMem, memory), Result::Ok);
    EXPECT_EQ(device->setRenderTarget(0, memory.get()), Result::InvalidCall);
    EXPECT_EQ(device->setRenderTarget(0, nullptr), Result::InvalidCall);
    // getRenderTargetData needs a render target as its source, and the plain texture's level is
    // not one.
    EXPECT_EQ(device->getRenderTargetData(level, memory.get()), Result::InvalidCall);
}

TEST_F(RenderTargetTest, DestroyingTheCurrentTargetFallsBackToTheBackBuffer)
{
    Surface* backBuffer = nullptr;
    ASSERT_EQ(device->getRenderTarget(0, &backBuffer), Result::Ok);
    std::unique_ptr<Texture> target;
    ASSERT_EQ(device->createTexture(8, 8, UsageRenderTarget, Format::X8R8G8B8, Pool::Default, target), Result::Ok);
    Surface* level = nullptr;
    ASSERT_EQ(target->getSurfaceLevel(0, &level), Result::Ok);
    ASSERT_EQ(device->setRenderTarget(0, level), Result::Ok);
    // This destroys the texture while its level is still the current target.
    target.reset();

    Surface* current = nullptr;
    ASSERT_EQ(device->getRenderTarget(0, &current), Result::Ok);
    EXPECT_EQ(current, backBuffer);
    ASSERT_EQ(device->clear(0, nullptr, ClearTarget, 0xFF0000FF, 1.0f, 0), Result::Ok);
    // The clear lands in the back buffer, which readBack then reads.
    EXPECT_TRUE(near(pixel(readBack(), Width - 1, Height - 1), Rgb{0, 0, 255}, 0));
}

// Screenshots: back-buffer rows top row first, bytes B, G, R, X.
TEST_F(RenderTargetTest, BackBufferReadsBackTopRowFirstAsBgrx)
{
    ASSERT_EQ(device->clear(0, nullptr, ClearTarget, 0xFF000000, 1.0f, 0), Result::Ok);
    const Rect topRow{0, 0, Width, 1};
    // 0xFF112233 is A, R, G, B, so red is 0x11 and blue is 0x33. Read back as B, G, R, the first
    // bytes are 0x33, 0x22, 0x11.
    ASSERT_EQ(device->clear(1, &topRow, ClearTarget, 0xFF112233, 1.0f, 0), Result::Ok);
    Surface* backBuffer = nullptr;
    ASSERT_EQ(device->getRenderTarget(0, &backBuffer), Result::Ok);
    EXPECT_EQ(backBuffer->getFormat(), Format::X8R8G8B8);
    EXPECT_EQ(backBuffer->getWidth(), Width);
    EXPECT_EQ(backBuffer->getHeight(), Height);

    const auto picture = readBack();
    EXPECT_EQ(picture[0], 0x33);
    EXPECT_EQ(picture[1], 0x22);
    EXPECT_EQ(picture[2], 0x11);
    EXPECT_TRUE(near(pixel(picture, Width - 1, 0), Rgb{0x11, 0x22, 0x33}, 0));
    EXPECT_TRUE(near(pixel(picture, 0, 1), Rgb{0, 0, 0}, 0));
    EXPECT_TRUE(near(pixel(picture, 0, Height - 1), Rgb{0, 0, 0}, 0));

    std::unique_ptr<Surface> small;
    ASSERT_EQ(device->createOffscreenPlainSurface(8, 8, Format::X8R8G8B8, Pool::SystemMem, small), Result::Ok);
    // An 8x8 destination does not match the back buffer's size, so the copy is refused.
    EXPECT_EQ(device->getRenderTargetData(backBuffer, small.get()), Result::InvalidCall);
}
