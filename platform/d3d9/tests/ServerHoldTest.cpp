// The device holds the X server while the driver is handed the window, and for nothing after:
// every other program on the display waits as long as the hold lasts.
#include "kelmd3d9/Device.h"
#include "kelmd3d9/DeviceSeam.h"
#include "kelmd3d9/Direct3D.h"

#include <kelmwin/Window.h>

#include "SmallX11Window.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
// Last: Xlib's macros must not reach the headers above.
#include <X11/Xlib.h>

using namespace kelmd3d9;
using namespace kelmtest;

namespace {

// Another program on the display, connected before any hold (a held server takes no one new).
// Its questions go from a thread of its own, one after the other, so that a held server keeps
// only that thread waiting.
class OtherProgram {
public:
    OtherProgram() : display(XOpenDisplay(nullptr))
    {
        if (display)
            asker = std::thread([this] { ask(); });
    }
    ~OtherProgram()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_one();
        if (asker.joinable())
            asker.join();
        if (display)
            XCloseDisplay(display);
    }

    bool connected() const { return display != nullptr; }

    // Whether the server answers a round trip of this program's, after those asked before.
    bool answered()
    {
        int question = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            question = ++asked;
        }
        wake.notify_one();
        return kelmtest::waitFor("the server's answer to another program", [&] { return answers.load() >= question; });
    }

private:
    void ask()
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (true) {
            wake.wait(lock, [this] { return stopping || answers.load() < asked; });
            if (answers.load() >= asked)
                return;
            lock.unlock();
            XSync(display, False);
            ++answers;
            lock.lock();
        }
    }

    Display* display;
    std::thread asker;
    std::mutex mutex;
    std::condition_variable wake;
    int asked = 0;
    bool stopping = false;
    std::atomic<int> answers{0};
};

} // namespace

// The back buffer is made at the device's creation and at each reset (a switch to full screen
// or back, a resize): the server answers other programs all the while.
TEST(ServerHoldTest, OtherProgramsAreAnsweredWhileTheBackBufferIsMade)
{
    if (!realX11Display())
        GTEST_SKIP() << "needs a real display";
    std::unique_ptr<Direct3D> d3d = Direct3D::create();
    ASSERT_TRUE(d3d);
    kelmwin::Window window;
    ASSERT_TRUE(createSmallWindow(window));
    OtherProgram other;
    ASSERT_TRUE(other.connected());

    DeviceSeam seam;
    std::vector<bool> answers;
    // One unanswered fails the test: the later ones are not waited for.
    seam.backBufferBegun = [&] { answers.push_back((answers.empty() || answers.back()) && other.answered()); };
    DeviceSeam::install(&seam);
    std::unique_ptr<Device> device;
    EXPECT_EQ(d3d->createDevice(paramsFor(window), device), Result::Ok) << d3d->getLastError();
    if (device) {
        EXPECT_EQ(device->reset(paramsFor(window)), Result::Ok);
        window.setMode(64, 48, true);
        EXPECT_EQ(device->reset(paramsFor(window, 128, 96)), Result::Ok);
        window.setMode(64, 48, false);
        EXPECT_EQ(device->reset(paramsFor(window)), Result::Ok);
    }
    DeviceSeam::install(nullptr);
    const std::vector<bool> expected = {true, true, true, true};
    EXPECT_EQ(answers, expected) << "made, reset, to full screen, back to a window";
    device.reset();
    window.destroy();
}
