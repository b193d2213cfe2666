// A window another program destroyed is never handed to the graphics driver: the driver reads
// its attributes unchecked (a crash) and sizes its buffers from what it read.
#include "kelmd3d9/Device.h"
#include "kelmd3d9/Direct3D.h"

#include <kelmwin/Video.h>
#include <kelmwin/Window.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
// Last: Xlib's macros must not reach the headers above.
#include <X11/Xlib.h>

using namespace kelmd3d9;

namespace {

PresentParameters paramsFor(kelmwin::Window& window)
{
    PresentParameters params;
    params.deviceWindow = window.nativeHandle();
    params.backBufferWidth = 64;
    params.backBufferHeight = 48;
    params.vsync = false;
    return params;
}

// As a window manager's kill does; the X server has done it on return.
bool destroyElsewhere(kelmwin::Window& window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    Display* other = XOpenDisplay(nullptr);
    if (!SDL_GetWindowWMInfo(window.nativeHandle(), &info) || other == nullptr)
        return false;
    XDestroyWindow(other, info.info.x11.window);
    XSync(other, False);
    XCloseDisplay(other);
    return true;
}

} // namespace

// Gone before the device is made, and before it is reset (a switch of mode): no driver call,
// the window known as gone at once.
TEST(WindowGoneTest, NoDeviceIsMadeOrResetForAWindowAnotherProgramDestroyed)
{
    if (!kelmwin::initVideo() || kelmwin::videoDriver() != "x11")
        GTEST_SKIP() << "needs a real display";
    std::unique_ptr<Direct3D> d3d = Direct3D::create();
    ASSERT_TRUE(d3d);
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "made");
        kelmwin::Window window;
        kelmwin::WindowSettings settings;
        settings.width = 64;
        settings.height = 48;
        ASSERT_TRUE(window.create(settings));
        std::unique_ptr<Device> device;
        if (reset) {
            ASSERT_EQ(d3d->createDevice(paramsFor(window), device), Result::Ok) << d3d->getLastError();
        }
        ASSERT_TRUE(destroyElsewhere(window));
        if (reset) {
            EXPECT_EQ(device->reset(paramsFor(window)), Result::DeviceLost);
        } else {
            EXPECT_NE(d3d->createDevice(paramsFor(window), device), Result::Ok);
            EXPECT_EQ(d3d->getLastError(), "the window was destroyed by another program");
            EXPECT_FALSE(device);
        }
        EXPECT_TRUE(window.destroyed()) << "not known as gone";
        device.reset();
        window.destroy();
    }
}
