#include "DeviceFixture.h"

#include "PngWriter.h"
#include "PumpUntil.h"

#include <SDL.h>
#include <kelmwin/Video.h>
#include <kelmwin/Window.h>

#include <filesystem>

using namespace kelmd3d9;

namespace {

// What the window shows after a present: its front buffer, top row first, as B, G, R, X bytes.
struct WindowPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    Rgb at(int x, int y) const
    {
        const uint8_t* p = pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
        return Rgb{p[2], p[1], p[0]};
    }
};

using ReadPixels = void (*)(int, int, int, int, unsigned int, unsigned int, void*);
using ReadBuffer = void (*)(unsigned int);
using BindFramebuffer = void (*)(unsigned int, unsigned int);

// A device on the window layer's window, whose client area keeps its size while the window
// takes another on the screen.
class PresentTest : public DeviceFixture {
protected:
    void SetUp() override
    {
        if (!kelmwin::initVideo() || kelmwin::videoDriver() != "x11")
            GTEST_SKIP() << "needs a real display";
        kelmwin::WindowSettings settings;
        settings.caption = "kelm_d3d9 present test";
        settings.width = Width;
        settings.height = Height;
        ASSERT_TRUE(client.create(settings));
        window = client.nativeHandle();
        d3d = Direct3D::create();
        ASSERT_TRUE(d3d);
        PresentParameters params;
        params.deviceWindow = window;
        params.vsync = false; // back buffer size 0: the client's
        ASSERT_EQ(d3d->createDevice(params, device), Result::Ok) << d3d->getLastError();
        configureLikeRenderer();
    }

    void TearDown() override
    {
        device.reset();
        client.destroy();
        window = nullptr;
        d3d.reset();
    }

    void resizeWindow(int w, int h)
    {
        client.setMode(w, h, false);
        ASSERT_TRUE(kelmtest::pumpUntilSurface(client, w, h)) << client.surfaceWidth() << "x" << client.surfaceHeight();
        // GL takes the window's new size with the next buffer swap.
        ASSERT_EQ(device->present(), Result::Ok);
    }

    WindowPicture shown(const std::string& name)
    {
        auto readPixels = reinterpret_cast<ReadPixels>(SDL_GL_GetProcAddress("glReadPixels"));
        auto readBuffer = reinterpret_cast<ReadBuffer>(SDL_GL_GetProcAddress("glReadBuffer"));
        auto bindFramebuffer = reinterpret_cast<BindFramebuffer>(SDL_GL_GetProcAddress("glBindFramebuffer"));
        WindowPicture picture;
        if (!readPixels || !readBuffer || !bindFramebuffer) {
            ADD_FAILURE() << "no OpenGL read-back";
            return picture;
        }
        SDL_GL_GetDrawableSize(window, &picture.width, &picture.height);
        picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height * 4);
        bindFramebuffer(0x8CA8 /* GL_READ_FRAMEBUFFER */, 0);
        // What was swapped to the screen: Mesa's software driver copies it out and keeps it in
        // the back buffer (its front buffer is not readable).
        readBuffer(0x0405 /* GL_BACK */);
        readPixels(0, 0, picture.width, picture.height, 0x80E1 /* GL_BGRA */, 0x1401 /* GL_UNSIGNED_BYTE */,
                   picture.pixels.data());
        // GL counts rows from the bottom.
        const size_t pitch = static_cast<size_t>(picture.width) * 4;
        std::vector<uint8_t> flipped(picture.pixels.size());
        for (int y = 0; y < picture.height; ++y)
            std::copy_n(picture.pixels.data() + (picture.height - 1 - y) * pitch, pitch, flipped.data() + y * pitch);
        picture.pixels.swap(flipped);
        const std::filesystem::path folder = std::filesystem::path(KELM_TEST_OUTPUT) / "d3d9";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        EXPECT_TRUE(writePng((folder / (name + ".png")).string(), picture.width, picture.height, picture.pixels));
        return picture;
    }

    // Red on the left half of the back buffer, blue on the right, a white pixel in each corner.
    void drawHalves(int w, int h)
    {
        setPixelProjection(w, h);
        ASSERT_EQ(device->setViewport(Viewport{0, 0, w, h, 0.0f, 1.0f}), Result::Ok);
        ASSERT_EQ(device->clear(0, nullptr, ClearTarget, 0xFF000000, 1.0f, 0), Result::Ok);
        drawFilledRect(0, 0, w / 2.0f, static_cast<float>(h), 0xFFFF0000);
        drawFilledRect(w / 2.0f, 0, w / 2.0f, static_cast<float>(h), 0xFF0000FF);
    }

    kelmwin::Window client;
};

TEST_F(PresentTest, AWindowOfAnotherShapeShowsThePictureScaledWithBars)
{
    if (!device->scalesToWindow())
        GTEST_SKIP() << "the driver has no framebuffer objects to scale from";
    drawHalves(Width, Height);
    ASSERT_EQ(device->present(), Result::Ok);
    const WindowPicture same = shown("present_unscaled");
    ASSERT_EQ(same.width, Width);
    if (!near(same.at(1, 1), Rgb{255, 0, 0}, 0))
        GTEST_SKIP() << "the driver does not keep the presented picture readable";

    // 64x48 shown in 128x144: scaled twice, at rows 24 to 119, bars above and below.
    resizeWindow(Width * 2, Height * 3);
    drawHalves(Width, Height);
    ASSERT_EQ(device->present(), Result::Ok);
    const WindowPicture picture = shown("present_scaled_with_bars");
    ASSERT_EQ(picture.width, 128);
    EXPECT_TRUE(near(picture.at(64, 10), Rgb{0, 0, 0}, 0)) << "top bar";
    EXPECT_TRUE(near(picture.at(64, 133), Rgb{0, 0, 0}, 0)) << "bottom bar";
    EXPECT_TRUE(near(picture.at(4, 26), Rgb{255, 0, 0}, 0)) << "the picture's top-left corner";
    EXPECT_TRUE(near(picture.at(123, 117), Rgb{0, 0, 255}, 0)) << "its bottom-right corner";
    EXPECT_TRUE(near(picture.at(30, 72), Rgb{255, 0, 0}, 0));
    EXPECT_TRUE(near(picture.at(100, 72), Rgb{0, 0, 255}, 0));

    // The back buffer keeps its size and content: screenshots see the picture as drawn.
    Surface* backBuffer = nullptr;
    ASSERT_EQ(device->getRenderTarget(0, &backBuffer), Result::Ok);
    EXPECT_EQ(backBuffer->getWidth(), Width);
    EXPECT_EQ(backBuffer->getHeight(), Height);
    const auto back = readBack();
    EXPECT_TRUE(near(pixel(back, 1, 1), Rgb{255, 0, 0}, 0));
    EXPECT_TRUE(near(pixel(back, Width - 2, Height - 2), Rgb{0, 0, 255}, 0));
}

TEST_F(PresentTest, ABackBufferLargerThanTheWindowShowsItsTopLeftPart)
{
    if (!device->scalesToWindow())
        GTEST_SKIP() << "the driver has no framebuffer objects to scale from";
    // As for a resizable window: the back buffer has the display's size, the client area shows its part.
    resizeWindow(Width * 2, Height * 2);
    PresentParameters params = device->getPresentParameters();
    params.backBufferWidth = Width * 2;
    params.backBufferHeight = Height * 2;
    ASSERT_EQ(device->reset(params), Result::Ok);
    configureLikeRenderer();
    drawHalves(Width * 2, Height * 2);  // the window's part is all red
    ASSERT_EQ(device->present(), Result::Ok);
    const WindowPicture picture = shown("present_larger_back_buffer");
    ASSERT_EQ(picture.width, Width * 2);
    EXPECT_TRUE(near(picture.at(2, 2), Rgb{255, 0, 0}, 0));
    EXPECT_TRUE(near(picture.at(Width * 2 - 3, Height * 2 - 3), Rgb{255, 0, 0}, 0));
}

TEST_F(PresentTest, AnOversizedBackBufferIsDrawnInTheWindowUnscaled)
{
    // A size from a broken configuration takes no picture of its own, however large.
    const bool scaled = device->scalesToWindow();
    PresentParameters params = device->getPresentParameters();
    params.backBufferWidth = 20000;
    params.backBufferHeight = 20000;
    ASSERT_EQ(device->reset(params), Result::Ok);
    EXPECT_FALSE(device->scalesToWindow());
    Surface* backBuffer = nullptr;
    ASSERT_EQ(device->getRenderTarget(0, &backBuffer), Result::Ok);
    EXPECT_EQ(backBuffer->getWidth(), Width) << "the window is the back buffer";
    configureLikeRenderer();
    drawHalves(Width, Height);
    EXPECT_TRUE(near(pixel(readBack(), 1, 1), Rgb{255, 0, 0}, 0));

    params.backBufferWidth = 0;
    params.backBufferHeight = 0;
    ASSERT_EQ(device->reset(params), Result::Ok);
    EXPECT_EQ(device->scalesToWindow(), scaled) << "a sound size makes it again";
}

} // namespace
