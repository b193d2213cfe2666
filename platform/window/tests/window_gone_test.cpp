// Windows that another program destroys at the moments the window system leaves open: as the
// window asks to be shown, and as it is handed to the graphics driver.
#include <SDL.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "WaitFor.h"
#include "kelmwin/Log.h"
#include "kelmwin/Video.h"
#include "kelmwin/Window.h"
#include "kelmwin/WindowHold.h"
#include <SDL_syswm.h>
// Last: Xlib's macros must not reach the headers above.
#include <X11/Xlib.h>

namespace {

bool realDisplay() { return kelmwin::initVideo() && kelmwin::videoDriver() == "x11"; }

kelmwin::WindowSettings settings(bool fullscreen) {
  kelmwin::WindowSettings result;
  result.caption = "kelmwin gone";
  result.width = 320;
  result.height = 200;
  result.fullscreen = fullscreen;
  return result;
}

::Window x11WindowOf(kelmwin::Window& window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window.nativeHandle(), &info) ? info.info.x11.window : 0;
}

// A window manager that kills every window asking to be mapped: it destroys the window on its
// map request, on a connection of its own. The tests of this program run alone on the display.
class KillingWindowManager {
 public:
  ~KillingWindowManager() { stop(); }

  bool start() {
    display_ = XOpenDisplay(nullptr);
    if (!display_) return false;
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureRedirectMask);
    XSync(display_, False);
    thread_ = std::thread([this] { run(); });
    return true;
  }

  void stop() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (display_) XCloseDisplay(display_);
    display_ = nullptr;
  }

  int killed() const { return killed_.load(); }

 private:
  void run() {
    while (!stopping_) {
      while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != MapRequest) continue;
        XDestroyWindow(display_, event.xmaprequest.window);
        XSync(display_, False);
        ++killed_;
      }
      pollfd connection{ConnectionNumber(display_), POLLIN, 0};
      poll(&connection, 1, kelmtest::pollMilliseconds);
    }
  }

  Display* display_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> killed_{0};
};

}  // namespace

// SDL waits for the window system's word that a window it shows is mapped, and a window
// destroyed on its way there never is: the creation ends all the same, the window known as gone.
TEST(WindowGoneTest, AWindowKilledOnItsMapRequestIsCreatedGone) {
  if (!realDisplay()) GTEST_SKIP() << "needs a real display";
  for (const bool fullscreen : {false, true}) {
    SCOPED_TRACE(fullscreen ? "full screen" : "windowed");
    KillingWindowManager manager;
    ASSERT_TRUE(manager.start());
    kelmwin::Window window;
    ASSERT_TRUE(window.create(settings(fullscreen)));
    EXPECT_EQ(manager.killed(), 1);
    EXPECT_TRUE(window.destroyed()) << "not known as gone";
    EXPECT_TRUE(window.isGone());
    manager.stop();
    window.destroy();
  }
}

// A destroy the window system has done is found by asking it, with no pump and no message
// taken; the question itself is no error to log.
TEST(WindowGoneTest, AHoldFindsAWindowAnotherProgramDestroyedGone) {
  if (!realDisplay()) GTEST_SKIP() << "needs a real display";
  kelmwin::Window window;
  ASSERT_TRUE(window.create(settings(false)));
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  XDestroyWindow(other, x11WindowOf(window));
  XSync(other, False);
  XCloseDisplay(other);

  std::vector<std::string> lines;
  kelmwin::setLogSink([&](kelmwin::LogLevel, const std::string& text) { lines.push_back(text); });
  {
    kelmwin::WindowHold hold(window.nativeHandle());
    EXPECT_FALSE(hold.windowExists());
  }
  kelmwin::setLogSink(nullptr);
  EXPECT_TRUE(window.destroyed()) << "not known as gone";
  EXPECT_TRUE(lines.empty()) << lines.front();
  window.destroy();
}

// While the window is held, another program's destroy waits; it is done once the hold ends.
TEST(WindowGoneTest, NoOtherProgramDestroysAHeldWindow) {
  if (!realDisplay()) GTEST_SKIP() << "needs a real display";
  kelmwin::Window window;
  ASSERT_TRUE(window.create(settings(false)));
  const ::Window target = x11WindowOf(window);
  // Connected before the hold: the server takes no one new meanwhile.
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  std::atomic<bool> done{false};
  std::thread destroyer;
  {
    kelmwin::WindowHold hold(window.nativeHandle());
    ASSERT_TRUE(hold.windowExists());
    destroyer = std::thread([&] {
      XDestroyWindow(other, target);
      XSync(other, False);
      done = true;
    });
    EXPECT_FALSE(kelmtest::waitFor("the destroy", [&] { return done.load(); }, kelmtest::neverHappensSeconds))
        << "the window was destroyed while held";
    EXPECT_FALSE(window.isGone());
  }
  EXPECT_TRUE(kelmtest::waitFor("the destroy", [&] { return done.load(); }));
  destroyer.join();
  XCloseDisplay(other);
  EXPECT_TRUE(window.isGone());
  window.destroy();
}
