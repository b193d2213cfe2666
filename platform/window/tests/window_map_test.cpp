// A window manager that holds a window back from the screen (hung or stopped): the window is
// asked for and waited for once, a close meanwhile ends the wait, and the window shows once the
// window manager comes back.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "PumpUntil.h"
#include "WaitFor.h"
#include "kelmwin/EndSignals.h"
#include "kelmwin/Log.h"
#include "kelmwin/MessagePump.h"
#include "kelmwin/Video.h"
#include "kelmwin/Window.h"
#include "window_settings.h"
#include <SDL_syswm.h>
// Last: Xlib's macros must not reach the headers above.
#include "MapHolder.h"

namespace {

const std::string goingOnWithout = "The window system has not put the window on the screen yet; going on without it.";

using kelmtest::realDisplay;

kelmwin::WindowSettings settings(bool fullscreen) { return kelmtest::windowSettings("kelmwin held", 320, 200, fullscreen); }

// A window manager that never maps: a short wait runs out all the same.
kelmwin::WindowSettings soonGivenUp(bool fullscreen) {
  kelmwin::WindowSettings result = settings(fullscreen);
  result.mapWaitMilliseconds = 200;
  return result;
}

bool shown(const kelmwin::Window& window) { return (SDL_GetWindowFlags(window.nativeHandle()) & SDL_WINDOW_SHOWN) != 0; }

// The window layer's log lines while it lives; X errors may be said on another thread.
class LogLines {
 public:
  LogLines() {
    kelmwin::setLogSink([this](kelmwin::LogLevel, const std::string& text) {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.push_back(text);
    });
  }
  ~LogLines() { kelmwin::setLogSink(nullptr); }

  int count(const std::string& text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int found = 0;
    for (const std::string& line : lines_) found += line == text ? 1 : 0;
    return found;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace

// Held back, the window is asked for once: a later show or mode change would wait as long
// again, for nothing, before each step of the game.
TEST(WindowMapTest, AWindowHeldOffTheScreenIsAskedForAndWaitedForOnce) {
  if (!realDisplay()) GTEST_SKIP() << "needs a real display";
  for (bool fullscreen : {false, true}) {
    SCOPED_TRACE(fullscreen ? "full screen" : "windowed");
    kelmtest::MapHolder holder;
    ASSERT_TRUE(holder.start());
    LogLines log;
    kelmwin::Window window;
    ASSERT_TRUE(window.create(soonGivenUp(fullscreen)));
    EXPECT_EQ(log.count(goingOnWithout), 1);

    window.show();
    window.setMode(400, 300, !fullscreen);
    window.setMode(480, 360, fullscreen);
    window.show();
    kelmwin::pump();
    EXPECT_EQ(holder.requests(), 1);
    EXPECT_EQ(log.count(goingOnWithout), 1);
    EXPECT_FALSE(shown(window));
    EXPECT_FALSE(window.isGone());
    window.destroy();
  }
}

// A window manager that comes back after the wait ran out maps the window it held: the window
// shows and takes the size it is given, and hidden later it is asked for again.
TEST(WindowMapTest, AWindowHeldOffTheScreenShowsOnceTheWindowManagerComesBack) {
  if (!realDisplay()) GTEST_SKIP() << "needs a real display";
  kelmtest::MapHolder holder;
  ASSERT_TRUE(holder.start());
  kelmwin::Window window;
  ASSERT_TRUE(window.create(soonGivenUp(false)));
  ASSERT_FALSE(shown(window));

  holder.letGo();
  EXPECT_TRUE(kelmtest::pumpUntil([&] { return shown(window); }, kelmtest::pumpMessages, "the held window to show"));
  window.setMode(400, 300, false);
  EXPECT_TRUE(kelmtest::pumpUntilSurface(window, 400, 300));

  // Taken off the screen as a window manager's minimise does.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(window.nativeHandle(), &info));
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  XUnmapWindow(other, info.info.x11.window);
  XSync(other, False);
  XCloseDisplay(other);
  EXPECT_TRUE(kelmtest::pumpUntil([&] { return !shown(window); }, kelmtest::pumpMessages, "the window to hide"));
  window.show();
  EXPECT_TRUE(shown(window));
  EXPECT_EQ(holder.requests(), 2);
  window.destroy();
}

// A close, from the window system or as SIGTERM or SIGINT, ends the wait for the window to show
// there and then, and waits for the pump, which hands it out as for any window: a signal as an
// end of the program.
TEST(WindowMapTest, ACloseOrASignalWhileTheWindowIsHeldOffTheScreenEndsTheWait) {
  if (!realDisplay()) GTEST_SKIP() << "needs a real display";
  const struct {
    const char* name;
    int signal;  // 0: the window system's close request
  } cases[] = {
      {"close request", 0},
      {"SIGTERM", SIGTERM},
      {"SIGINT", SIGINT},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    if (each.signal != 0) {
      // Caught only where it would end the process: one ignored stays ignored.
      struct sigaction current = {};
      sigaction(each.signal, nullptr, &current);
      if (current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN) {
        std::printf("Not tried: %s is not caught in this process.\n", each.name);
        continue;
      }
    }
    kelmtest::MapHolder holder;
    ASSERT_TRUE(holder.start("", [&](Display* connection, ::Window window) {
      if (each.signal == 0)
        kelmtest::MapHolder::askToClose(connection, window);
      else
        kill(getpid(), each.signal);
    }));
    LogLines log;
    kelmwin::Window window;
    // The wait's own end is far off: the close must end it.
    ASSERT_TRUE(window.create(settings(false)));
    EXPECT_EQ(holder.requests(), 1);
    EXPECT_EQ(log.count(goingOnWithout), 0) << "the wait ran out";
    EXPECT_TRUE(window.closeWaiting());
    EXPECT_FALSE(shown(window));

    // Still held back, the window is not asked for again.
    window.show();
    EXPECT_EQ(holder.requests(), 1);

    int closes = 0;
    const kelmwin::MessageType expected = each.signal == 0 ? kelmwin::MessageType::Close : kelmwin::MessageType::EndSession;
    window.setProcedure([&](const kelmwin::Message& message) {
      closes += message.type == expected ? 1 : 0;
      return true;
    });
    kelmwin::pump();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(window.closeWaiting());
    window.destroy();
    kelmwin::forgetEndSignal();
  }
}
