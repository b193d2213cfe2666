// Windows that another program destroys at the moments the window system leaves open: as the
// window asks to be shown, and as it is handed to the graphics driver.
#include <SDL.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "WaitFor.h"
#include "kelmwin/Log.h"
#include "kelmwin/Video.h"
#include "kelmwin/Window.h"
#include "window_settings.h"
#include "kelmwin/WindowHold.h"
#include <SDL_syswm.h>
// Last: Xlib's macros must not reach the headers above.
#include <X11/Xlib.h>

namespace {

using kelmtest::realDisplay;

kelmwin::WindowSettings settings(bool fullscreen) { return kelmtest::windowSettings("kelmwin gone", 320, 200, fullscreen); }

::Window x11WindowOf(kelmwin::Window& window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window.nativeHandle(), &info) ? info.info.x11.window : 0;
}

// As a window manager's kill does; the X server has done it on return.
bool destroyElsewhere(kelmwin::Window& window) {
  Display* other = XOpenDisplay(nullptr);
  if (!other) return false;
  XDestroyWindow(other, x11WindowOf(window));
  XSync(other, False);
  XCloseDisplay(other);
  return true;
}

// Another client that destroys the next window of the display: as a window manager that kills
// it on its map request, or as soon as it is made (before its maker may have chosen to hear of
// its events). On a connection of its own; the tests of this program run alone on the display.
class WindowKiller {
 public:
  enum class Moment { OnMapRequest, OnCreation };

  ~WindowKiller() { stop(); }

  bool start(Moment moment) {
    display_ = XOpenDisplay(nullptr);
    if (!display_) return false;
    moment_ = moment;
    const long mask = moment == Moment::OnMapRequest ? SubstructureRedirectMask : SubstructureNotifyMask;
    // One client at a time may redirect: the last test's killer may not be gone from the server yet.
    const bool selected = kelmtest::waitFor("the root window's events", [&] {
      XSelectInput(display_, DefaultRootWindow(display_), mask);
      XWindowAttributes root;
      return XGetWindowAttributes(display_, DefaultRootWindow(display_), &root) && (root.your_event_mask & mask) == mask;
    });
    if (!selected) return false;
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
        ::Window victim = 0;
        if (moment_ == Moment::OnMapRequest && event.type == MapRequest) victim = event.xmaprequest.window;
        // The window of the test's size, not the helpers SDL makes for itself.
        if (moment_ == Moment::OnCreation && event.type == CreateNotify && event.xcreatewindow.width == 320 &&
            killed_ == 0)
          victim = event.xcreatewindow.window;
        if (!victim) continue;
        // Counted first: the window's maker may hear of the destroy before this client does.
        ++killed_;
        XDestroyWindow(display_, victim);
        XSync(display_, False);
      }
      pollfd connection{ConnectionNumber(display_), POLLIN, 0};
      poll(&connection, 1, kelmtest::pollMilliseconds);
    }
  }

  Display* display_ = nullptr;
  Moment moment_ = Moment::OnMapRequest;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> killed_{0};
};

}  // namespace

// SDL waits for the window system's word that a window it shows is mapped, and a window
// destroyed on its way there never is: the creation ends all the same, the window known as gone,
// from the destroy itself rather than at the end of the wait.
TEST(WindowGoneTest, AWindowDestroyedBeforeItIsOnTheScreenIsCreatedGone) {
  if (!realDisplay()) GTEST_SKIP() << "needs a real display";
  using Moment = WindowKiller::Moment;
  const struct {
    const char* name;
    Moment moment;
    bool fullscreen;
  } cases[] = {
      {"killed on its map request, windowed", Moment::OnMapRequest, false},
      {"killed on its map request, full screen", Moment::OnMapRequest, true},
      {"destroyed as it is made", Moment::OnCreation, false},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    WindowKiller killer;
    ASSERT_TRUE(killer.start(each.moment));
    // Said on the thread whose request failed, the killer's too.
    std::mutex linesMutex;
    std::vector<std::string> lines;
    kelmwin::setLogSink([&](kelmwin::LogLevel, const std::string& text) {
      std::lock_guard<std::mutex> lock(linesMutex);
      lines.push_back(text);
    });
    kelmwin::Window window;
    const bool created = window.create(settings(each.fullscreen));
    kelmwin::setLogSink(nullptr);
    ASSERT_TRUE(created);
    for (const std::string& line : lines)
      EXPECT_EQ(line.find("has not put the window on the screen"), std::string::npos) << "the wait ran out: " << line;
    // Made, the window may be on the screen before the killer's turn comes.
    EXPECT_TRUE(kelmtest::waitFor("the kill", [&] { return killer.killed() == 1; }));
    EXPECT_TRUE(window.isGone());
    killer.stop();
    window.destroy();
  }
}

// A destroy the window system has done is found by asking it, with no pump and no message
// taken, as the hold begins and by the question that holds nothing (for a window the driver has
// already); the question itself is no error to log.
TEST(WindowGoneTest, AHoldFindsAWindowAnotherProgramDestroyedGone) {
  if (!realDisplay()) GTEST_SKIP() << "needs a real display";
  const struct {
    const char* name;
    bool (*there)(SDL_Window* window);
  } cases[] = {
      {"held", [](SDL_Window* window) { return kelmwin::WindowHold(window).windowExists(); }},
      {"asked, holding nothing", kelmwin::WindowHold::windowStillThere},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    kelmwin::Window window;
    ASSERT_TRUE(window.create(settings(false)));
    ASSERT_TRUE(each.there(window.nativeHandle()));
    EXPECT_FALSE(window.destroyed());
    ASSERT_TRUE(destroyElsewhere(window));

    std::vector<std::string> lines;
    kelmwin::setLogSink([&](kelmwin::LogLevel, const std::string& text) { lines.push_back(text); });
    EXPECT_FALSE(each.there(window.nativeHandle()));
    kelmwin::setLogSink(nullptr);
    EXPECT_TRUE(window.destroyed()) << "not known as gone";
    EXPECT_TRUE(lines.empty()) << lines.front();
    window.destroy();
  }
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

// Destroyed by another program and not yet heard of, the window is destroyed by its owner all
// the same: SDL's wait for it to hide would have no end where SDL takes it for shown, which it
// judges from an answer that did not come.
TEST(WindowGoneTest, AWindowDestroyedUnheardOfIsDestroyedWithoutAWait) {
  if (!realDisplay()) GTEST_SKIP() << "needs a real display";
  const struct {
    const char* name;
    bool fullscreen;
    bool asItIsMade;
  } cases[] = {
      {"windowed", false, false},
      {"full screen", true, false},
      {"as it is made", false, true},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    WindowKiller killer;
    if (each.asItIsMade) {
      ASSERT_TRUE(killer.start(WindowKiller::Moment::OnCreation));
    }
    kelmwin::Window window;
    ASSERT_TRUE(window.create(settings(each.fullscreen)));
    if (each.asItIsMade) {
      EXPECT_TRUE(kelmtest::waitFor("the kill", [&] { return killer.killed() == 1; }));
      killer.stop();
    } else {
      ASSERT_TRUE(destroyElsewhere(window));
    }
    window.destroy();
    EXPECT_FALSE(window.isCreated());
  }
}
