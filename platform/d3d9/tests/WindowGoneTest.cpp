// A window another program destroyed is never handed to the graphics driver: the driver reads
// its attributes unchecked (a crash) and sizes its buffers from what it read.
#include "kelmd3d9/Device.h"
#include "kelmd3d9/DeviceSeam.h"
#include "kelmd3d9/Direct3D.h"

#include <kelmwin/Video.h>
#include <kelmwin/Window.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <gtest/gtest.h>

#include "WaitFor.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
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

// The driver has the window once the device's context is current on it; a destroy from then on
// is done at once, as any time a frame is drawn, and costs no crash: the device works on what
// the driver has until the window is known gone, and then takes no reset.
TEST(WindowGoneTest, AWindowDestroyedOnceTheDriverHasItCostsNoCrash)
{
    if (!kelmwin::initVideo() || kelmwin::videoDriver() != "x11")
        GTEST_SKIP() << "needs a real display";
    std::unique_ptr<Direct3D> d3d = Direct3D::create();
    ASSERT_TRUE(d3d);
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "as the reset's back buffer is made" : "as the device's back buffer is made");
        kelmwin::Window window;
        kelmwin::WindowSettings settings;
        settings.width = 64;
        settings.height = 48;
        ASSERT_TRUE(window.create(settings));
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(window.nativeHandle(), &info));
        const ::Window target = info.info.x11.window;
        // Connected before any hold: a held server takes no one new.
        Display* other = XOpenDisplay(nullptr);
        ASSERT_NE(other, nullptr);
        std::atomic<bool> destroyed{false};
        std::thread destroyer;
        DeviceSeam seam;
        int backBuffers = 0;
        seam.backBufferBegun = [&] {
            if (backBuffers++ != (reset ? 1 : 0))
                return;
            // From a thread of its own: a held server would keep it waiting, not the test.
            destroyer = std::thread([&] {
                XDestroyWindow(other, target);
                XSync(other, False);
                destroyed = true;
            });
            EXPECT_TRUE(kelmtest::waitFor("the destroy", [&] { return destroyed.load(); }));
        };
        DeviceSeam::install(&seam);
        std::unique_ptr<Device> device;
        EXPECT_EQ(d3d->createDevice(paramsFor(window), device), Result::Ok) << d3d->getLastError();
        if (device && reset) {
            EXPECT_EQ(device->reset(paramsFor(window)), Result::Ok);
        }
        DeviceSeam::install(nullptr);
        if (device) {
            EXPECT_EQ(device->clear(0, nullptr, 1, 0xFF00FF00, 1.0f, 0), Result::Ok);
            EXPECT_EQ(device->present(), Result::Ok);
            EXPECT_EQ(device->reset(paramsFor(window)), Result::DeviceLost);
        }
        EXPECT_TRUE(window.destroyed()) << "not known as gone";
        device.reset();
        if (destroyer.joinable())
            destroyer.join();
        XCloseDisplay(other);
        window.destroy();
    }
}
