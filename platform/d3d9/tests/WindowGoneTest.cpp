// A window another program destroyed is never handed to the graphics driver: the driver reads
// its attributes unchecked (a crash) and sizes its buffers from what it read.
#include "kelmd3d9/Device.h"
#include "kelmd3d9/DeviceSeam.h"
#include "kelmd3d9/Direct3D.h"

#include <kelmwin/Window.h>

#include <gtest/gtest.h>

#include "SmallX11Window.h"
#include "WaitFor.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
// Last: Xlib's macros must not reach the headers above.
#include <X11/Xlib.h>

using namespace kelmd3d9;
using namespace kelmtest;

namespace {

// As a window manager's kill does; the X server has done it on return.
bool destroyElsewhere(kelmwin::Window& window)
{
    const unsigned long target = x11WindowOf(window);
    Display* other = XOpenDisplay(nullptr);
    if (target == 0 || other == nullptr)
        return false;
    XDestroyWindow(other, target);
    XSync(other, False);
    XCloseDisplay(other);
    return true;
}

} // namespace

// Gone before the device is made, and before it is reset (a switch of mode): no driver call,
// the window known as gone at once.
TEST(WindowGoneTest, NoDeviceIsMadeOrResetForAWindowAnotherProgramDestroyed)
{
    if (!realX11Display())
        GTEST_SKIP() << "needs a real display";
    std::unique_ptr<Direct3D> d3d = Direct3D::create();
    ASSERT_TRUE(d3d);
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "made");
        kelmwin::Window window;
        ASSERT_TRUE(createSmallWindow(window));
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
    if (!realX11Display())
        GTEST_SKIP() << "needs a real display";
    std::unique_ptr<Direct3D> d3d = Direct3D::create();
    ASSERT_TRUE(d3d);
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "as the reset's back buffer is made" : "as the device's back buffer is made");
        kelmwin::Window window;
        ASSERT_TRUE(createSmallWindow(window));
        const ::Window target = x11WindowOf(window);
        ASSERT_NE(target, 0u);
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
