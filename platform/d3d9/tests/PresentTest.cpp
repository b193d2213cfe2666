#include "DeviceFixture.h"

#include "PngWriter.h"
#include "PumpUntil.h"
#include "kelmd3d9/DeviceSeam.h"

#include <SDL.h>
#include <kelmwin/Message.h>
#include <kelmwin/Video.h>
#include <kelmwin/Window.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <tuple>

using namespace kelmd3d9;
using Refusal = DeviceSeam::BackBufferRefusal;

namespace {

Rgb at(const WindowPicture& picture, int x, int y)
{
    const uint32_t c = picture.rgb(x, y);
    return Rgb{static_cast<int>(c >> 16), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF)};
}

using GetIntegerv = void (*)(unsigned int, int*);

// The framebuffer draws go to now: 0 is the window's own.
int drawFramebuffer()
{
    auto getIntegerv = reinterpret_cast<GetIntegerv>(SDL_GL_GetProcAddress("glGetIntegerv"));
    int bound = -1;
    if (getIntegerv)
        getIntegerv(0x8CA6 /* GL_DRAW_FRAMEBUFFER_BINDING */, &bound);
    return bound;
}

// A device on the window layer's window, handed the window's presentation: the client area
// keeps its size while the window takes another on the screen. What the window shows is read
// at each present, before the swap, through the test's seam.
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
        client.setProcedure([this](const kelmwin::Message& message) {
            if (message.type == kelmwin::MessageType::LeftButtonDown)
                clicks.push_back(message);
            return true;
        });
        window = client.nativeHandle();
        presentation = &client.presentation();
        d3d = Direct3D::create();
        ASSERT_TRUE(d3d);
        DeviceSeam::install(&seam);
        ASSERT_NO_FATAL_FAILURE(makeDevice());
        configureLikeRenderer();
    }

    void TearDown() override
    {
        device.reset();
        DeviceSeam::install(nullptr);
        client.destroy();
        window = nullptr;
        presentation = nullptr;
        d3d.reset();
    }

    // A new back buffer, as the framework's renderer asks for one after a change of mode.
    void resetDevice()
    {
        ASSERT_EQ(device->reset(device->getPresentParameters()), Result::Ok);
        configureLikeRenderer();
    }

    // A back buffer twice the picture's size, as a resizable window's of the display's size.
    void resetWithLargerBackBuffer()
    {
        PresentParameters params = device->getPresentParameters();
        params.backBufferWidth = Width * 2;
        params.backBufferHeight = Height * 2;
        ASSERT_EQ(device->reset(params), Result::Ok);
        configureLikeRenderer();
    }

    // The window at a new size on the screen, or covering the display; GL's drawable with it.
    void resizeWindow(int w, int h, bool fullscreen = false)
    {
        if (fullscreen) {
            SDL_Rect display{0, 0, 0, 0};
            ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
            w = display.w;
            h = display.h;
        }
        client.setMode(fullscreen ? Width : w, fullscreen ? Height : h, fullscreen);
        ASSERT_TRUE(kelmtest::pumpUntilSurface(client, w, h)) << client.surfaceWidth() << "x" << client.surfaceHeight();
        // GL takes the window's new size with the next buffer swap.
        ASSERT_EQ(device->present(), Result::Ok);
    }

    // Presents, and gives what the window showed, written as <name>.png among the test output.
    const WindowPicture& present(const std::string& name)
    {
        EXPECT_EQ(device->present(), Result::Ok);
        const WindowPicture& picture = seam.windowPicture;
        const std::filesystem::path folder = std::filesystem::path(KELM_TEST_OUTPUT) / "d3d9";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        EXPECT_TRUE(writePng((folder / (name + ".png")).string(), picture.width, picture.height, picture.pixels));
        return picture;
    }

    // What the window shows of drawHalves at the picture's size, one to one.
    void expectHalvesOneToOne(const WindowPicture& shown)
    {
        ASSERT_EQ(shown.width, Width);
        ASSERT_EQ(shown.height, Height);
        EXPECT_TRUE(near(at(shown, 1, 1), Rgb{255, 0, 0}, 0));
        EXPECT_TRUE(near(at(shown, Width - 2, Height - 2), Rgb{0, 0, 255}, 0));
    }

    // The display's own mouse pressed at a place of the window's surface; the click as the window
    // layer reports it.
    kelmwin::Message click(int surfaceX, int surfaceY)
    {
        clicks.clear();
        SDL_Event event;
        std::memset(&event, 0, sizeof(event));
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.windowID = client.id();
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = SDL_PRESSED;
        event.button.clicks = 1;
        event.button.x = surfaceX;
        event.button.y = surfaceY;
        EXPECT_EQ(SDL_PushEvent(&event), 1);
        if (!kelmtest::pumpUntil([this] { return !clicks.empty(); })) {
            ADD_FAILURE() << "no click came";
            return kelmwin::Message();
        }
        return clicks.front();
    }

    // Red on the left half of the back buffer, blue on the right.
    void drawHalves(int w, int h)
    {
        setPixelProjection(w, h);
        ASSERT_EQ(device->setViewport(Viewport{0, 0, w, h, 0.0f, 1.0f}), Result::Ok);
        ASSERT_EQ(device->clear(0, nullptr, ClearTarget, 0xFF000000, 1.0f, 0), Result::Ok);
        drawFilledRect(0, 0, w / 2.0f, static_cast<float>(h), 0xFFFF0000);
        drawFilledRect(w / 2.0f, 0, w / 2.0f, static_cast<float>(h), 0xFF0000FF);
    }

    kelmwin::Window client;
    DeviceSeam seam;
    std::vector<kelmwin::Message> clicks;
};

TEST_F(PresentTest, AWindowOfAnotherShapeShowsThePictureScaledWithBars)
{
    ASSERT_TRUE(device->scalesToWindow());
    drawHalves(Width, Height);
    expectHalvesOneToOne(present("present_unscaled"));

    // 64x48 shown in 128x144: scaled twice, at rows 24 to 119, bars above and below.
    resizeWindow(Width * 2, Height * 3);
    drawHalves(Width, Height);
    const WindowPicture& picture = present("present_scaled_with_bars");
    ASSERT_EQ(picture.width, 128);
    EXPECT_TRUE(near(at(picture, 64, 10), Rgb{0, 0, 0}, 0)) << "top bar";
    EXPECT_TRUE(near(at(picture, 64, 133), Rgb{0, 0, 0}, 0)) << "bottom bar";
    EXPECT_TRUE(near(at(picture, 4, 26), Rgb{255, 0, 0}, 0)) << "the picture's top-left corner";
    EXPECT_TRUE(near(at(picture, 123, 117), Rgb{0, 0, 255}, 0)) << "its bottom-right corner";
    EXPECT_TRUE(near(at(picture, 30, 72), Rgb{255, 0, 0}, 0));
    EXPECT_TRUE(near(at(picture, 100, 72), Rgb{0, 0, 255}, 0));

    // The back buffer keeps its size and content: screenshots see the picture as drawn.
    Surface* backBuffer = nullptr;
    ASSERT_EQ(device->getRenderTarget(0, &backBuffer), Result::Ok);
    EXPECT_EQ(backBuffer->getWidth(), Width);
    EXPECT_EQ(backBuffer->getHeight(), Height);
    const auto back = readBack();
    EXPECT_TRUE(near(pixel(back, 1, 1), Rgb{255, 0, 0}, 0));
    EXPECT_TRUE(near(pixel(back, Width - 2, Height - 2), Rgb{0, 0, 255}, 0));
}

TEST_F(PresentTest, AWindowShowingThePictureOneToOneIsDrawnStraightInto)
{
    // The back buffer's copy would cost every frame for nothing.
    drawHalves(Width, Height);
    ASSERT_EQ(device->present(), Result::Ok);
    EXPECT_EQ(drawFramebuffer(), 0);
    drawHalves(Width, Height);
    expectHalvesOneToOne(present("present_one_to_one"));
    EXPECT_TRUE(near(pixel(readBack(), Width - 2, 1), Rgb{0, 0, 255}, 0)) << "read back from the window";

    // Resized without a new back buffer: scaled from the next frame on...
    resizeWindow(Width * 2, Height * 3);
    EXPECT_NE(drawFramebuffer(), 0);
    drawHalves(Width, Height);
    const WindowPicture& scaled = present("present_one_to_one_then_scaled");
    EXPECT_TRUE(near(at(scaled, 64, 10), Rgb{0, 0, 0}, 0)) << "top bar";
    EXPECT_TRUE(near(at(scaled, 4, 26), Rgb{255, 0, 0}, 0));
    EXPECT_TRUE(near(at(scaled, 123, 117), Rgb{0, 0, 255}, 0));

    // ...and straight into the window again once it is back at the picture's size.
    resizeWindow(Width, Height);
    EXPECT_EQ(drawFramebuffer(), 0);
    drawHalves(Width, Height);
    expectHalvesOneToOne(present("present_one_to_one_again"));
}

TEST_F(PresentTest, ABackBufferLargerThanTheWindowShowsItsPicture)
{
    // As for a resizable window: the back buffer has the display's size, the window shows the
    // client's part of it, drawn straight into while the window has the picture's size.
    ASSERT_NO_FATAL_FAILURE(resetWithLargerBackBuffer());
    drawHalves(Width * 2, Height * 2); // the picture's part is all red
    ASSERT_EQ(device->present(), Result::Ok);
    EXPECT_EQ(drawFramebuffer(), 0);
    drawHalves(Width * 2, Height * 2);
    const WindowPicture& direct = present("present_larger_back_buffer_direct");
    ASSERT_EQ(direct.width, Width);
    EXPECT_TRUE(near(at(direct, 1, 1), Rgb{255, 0, 0}, 0));
    EXPECT_TRUE(near(at(direct, Width - 2, Height - 2), Rgb{255, 0, 0}, 0));
    // Read back at the back buffer's size: the window's part, black beyond it.
    drawHalves(Width * 2, Height * 2);
    const auto back = readBack();
    ASSERT_EQ(back.size(), static_cast<size_t>(Width * 2 * Height * 2 * 4));
    EXPECT_TRUE(near(pixel(back, 1, 1, Width * 2), Rgb{255, 0, 0}, 0));
    EXPECT_TRUE(near(pixel(back, Width - 1, Height - 1, Width * 2), Rgb{255, 0, 0}, 0));
    EXPECT_TRUE(near(pixel(back, Width * 2 - 2, Height * 2 - 2, Width * 2), Rgb{0, 0, 0}, 0));
    EXPECT_TRUE(near(pixel(back, Width + 1, 1, Width * 2), Rgb{0, 0, 0}, 0));

    resizeWindow(Width * 2, Height * 2);
    EXPECT_NE(drawFramebuffer(), 0) << "the window is not the picture's size";
    drawHalves(Width * 2, Height * 2);
    const WindowPicture& scaled = present("present_larger_back_buffer");
    ASSERT_EQ(scaled.width, Width * 2);
    EXPECT_TRUE(near(at(scaled, 2, 2), Rgb{255, 0, 0}, 0));
    EXPECT_TRUE(near(at(scaled, Width * 2 - 3, Height * 2 - 3), Rgb{255, 0, 0}, 0));
}

TEST_F(PresentTest, ThePictureHasTheSizeTheWindowGivesIt)
{
    // A resizable window's back buffer has the display's size; the game then asks for a larger
    // picture. No reset follows: the device shows the part the window names, and a click maps
    // into the picture by the same size.
    ASSERT_NO_FATAL_FAILURE(resetWithLargerBackBuffer());
    const int pictureWidth = Width * 3 / 2;
    const int pictureHeight = Height * 3 / 2;
    ASSERT_TRUE(client.setPictureSize(pictureWidth, pictureHeight));
    resizeWindow(pictureWidth * 2, pictureHeight * 2); // twice the picture, no bars
    drawHalves(pictureWidth, pictureHeight);
    const WindowPicture& shown = present("present_picture_of_the_window");
    ASSERT_EQ(shown.width, pictureWidth * 2);
    EXPECT_TRUE(near(at(shown, 2, 2), Rgb{255, 0, 0}, 0));
    EXPECT_TRUE(near(at(shown, pictureWidth - 2, pictureHeight), Rgb{255, 0, 0}, 0)) << "left of the middle";
    EXPECT_TRUE(near(at(shown, pictureWidth + 2, pictureHeight), Rgb{0, 0, 255}, 0)) << "right of the middle";
    EXPECT_TRUE(near(at(shown, pictureWidth * 2 - 3, pictureHeight * 2 - 3), Rgb{0, 0, 255}, 0));

    const kelmwin::Message clicked = click(pictureWidth + 30, pictureHeight - 20);
    EXPECT_FLOAT_EQ(clicked.x, pictureWidth / 2 + 15);
    EXPECT_FLOAT_EQ(clicked.y, pictureHeight / 2 - 10);
}

TEST_F(PresentTest, AnOversizedBackBufferIsDrawnInTheWindowUnscaled)
{
    // A size from a broken configuration takes no picture of its own, however large.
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
    EXPECT_TRUE(device->scalesToWindow()) << "a sound size makes it again";
}

// Where the device cannot make its back buffer, at its creation or at a reset during play, it
// draws the picture unscaled; the window layer must then map the pointer the same way.
enum class When { AtCreation, AtReset };
enum class View { Resized, FullScreen };
using ClickCase = std::tuple<Refusal, When, View>;

std::string clickCaseName(const ClickCase& c)
{
    const char* refusals[] = {"Scaled", "NoBlit", "TooLarge", "OutOfMemory", "Incomplete"};
    return std::string(refusals[static_cast<int>(std::get<0>(c))]) +
           (std::get<1>(c) == When::AtCreation ? "AtCreation" : "AtReset") +
           (std::get<2>(c) == View::Resized ? "Resized" : "FullScreen");
}

// A green hotspot drawn into the picture, and the display's own mouse pressed on it.
class PresentHotspotTest : public PresentTest {
protected:
    // The hotspot's place in the picture.
    static constexpr int SpotX = 40;
    static constexpr int SpotY = 8;
    static constexpr int SpotSide = 16;

    // Draws grey with a green hotspot, presents, clicks where the window shows the hotspot's
    // middle, and gives the click's position in the picture as the window layer reports it.
    kelmwin::Message clickTheHotspot(const std::string& name)
    {
        setPixelProjection(Width, Height);
        EXPECT_EQ(device->setViewport(Viewport{0, 0, Width, Height, 0.0f, 1.0f}), Result::Ok);
        // Grey, so that the picture shows apart from black bars.
        EXPECT_EQ(device->clear(0, nullptr, ClearTarget, 0xFF404040, 1.0f, 0), Result::Ok);
        drawFilledRect(SpotX, SpotY, SpotSide, SpotSide, 0xFF00FF00);
        const WindowPicture& shown = present(name);

        int left = shown.width, top = shown.height, right = -1, bottom = -1;
        for (int y = 0; y < shown.height; ++y) {
            for (int x = 0; x < shown.width; ++x) {
                if (shown.rgb(x, y) == 0x00FF00) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
            }
        }
        if (right < 0) {
            ADD_FAILURE() << "the window does not show the hotspot";
            return kelmwin::Message();
        }
        if (!device->scalesToWindow()) {
            EXPECT_EQ(left, SpotX) << "drawn unscaled";
            EXPECT_EQ(top, SpotY);
        } else {
            EXPECT_GT(right - left + 1, SpotSide) << "scaled up";
        }

        // The display's own mouse, pressed over the hotspot as a person would.
        return click((left + right) / 2, (top + bottom) / 2);
    }

    void expectOnTheHotspot(const kelmwin::Message& click)
    {
        EXPECT_GE(click.x, SpotX);
        EXPECT_LT(click.x, SpotX + SpotSide);
        EXPECT_GE(click.y, SpotY);
        EXPECT_LT(click.y, SpotY + SpotSide);
    }
};

class PresentClickTest : public PresentHotspotTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(PresentClickTest, AClickLandsOnWhatTheWindowShows)
{
    const Refusal refusal = std::get<0>(GetParam());
    const When when = std::get<1>(GetParam());
    const View view = std::get<2>(GetParam());
    if (when == When::AtCreation) {
        seam.backBufferRefusal = refusal;
        ASSERT_NO_FATAL_FAILURE(makeDevice());
        configureLikeRenderer();
    }
    // A wider window, or a 5:4 display: bars on other sides.
    resizeWindow(Width * 3, Height * 2, view == View::FullScreen);
    if (when == When::AtReset) {
        seam.backBufferRefusal = refusal;
        resetDevice();
    }
    EXPECT_EQ(device->scalesToWindow(), refusal == Refusal::None);
    expectOnTheHotspot(clickTheHotspot("present_click_" + clickCaseName(GetParam())));

    if (when == When::AtReset && refusal != Refusal::None) {
        // The driver gives the back buffer again at the next reset: scaled, and clicks follow.
        seam.backBufferRefusal = Refusal::None;
        resetDevice();
        ASSERT_TRUE(device->scalesToWindow());
        expectOnTheHotspot(clickTheHotspot("present_click_" + clickCaseName(GetParam()) + "_scaled_again"));
    }
}

INSTANTIATE_TEST_SUITE_P(Refusals, PresentClickTest,
                         ::testing::Combine(::testing::Values(Refusal::None, Refusal::NoBlit, Refusal::TooLarge,
                                                              Refusal::OutOfMemory, Refusal::Incomplete),
                                            ::testing::Values(When::AtCreation, When::AtReset),
                                            ::testing::Values(View::Resized, View::FullScreen)),
                         [](const ::testing::TestParamInfo<ClickCase>& info) { return clickCaseName(info.param); });

TEST_F(PresentHotspotTest, ABackBufferSmallerThanThePictureShowsItsPartWhereItLies)
{
    // The back buffer holds the picture's top-left quarter only: that part is shown where it
    // lies in the scaled picture, black beyond, so a click on what is shown lands on it.
    ASSERT_TRUE(client.setPictureSize(Width * 2, Height * 2));
    resizeWindow(Width * 4, Height * 4); // twice the picture, no bars
    ASSERT_TRUE(device->scalesToWindow());
    expectOnTheHotspot(clickTheHotspot("present_smaller_back_buffer"));
    const WindowPicture& shown = seam.windowPicture;
    const Rgb grey{0x40, 0x40, 0x40};
    EXPECT_TRUE(near(at(shown, 2, 2), grey, 0)) << "the part's top-left corner";
    EXPECT_TRUE(near(at(shown, Width * 2 - 3, Height * 2 - 3), grey, 0)) << "its bottom-right corner";
    EXPECT_TRUE(near(at(shown, Width * 2 + 2, Height), Rgb{0, 0, 0}, 0)) << "black right of the part";
    EXPECT_TRUE(near(at(shown, Width, Height * 2 + 2), Rgb{0, 0, 0}, 0)) << "black below it";
}

} // namespace
