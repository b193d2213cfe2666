#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../src/X11Errors.h"
#include "PumpUntil.h"
#include "kelmwin/Cursor.h"
#include "kelmwin/InputInjection.h"
#include "kelmwin/Log.h"
#include "kelmwin/MessagePump.h"
#include "kelmwin/Mouse.h"
#include "kelmwin/SystemMetrics.h"
#include "kelmwin/Video.h"
#include "kelmwin/Window.h"
#include "window_settings.h"
#include <SDL_syswm.h>
// Last: Xlib's macros must not reach the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "NetState.h"

namespace {

kelmwin::WindowSettings settings(int width, int height, bool fullscreen = false) {
  return kelmtest::windowSettings("Kelm \xE2\x9C\x93", width, height, fullscreen);
}

using kelmtest::pumpUntil;
using kelmtest::pumpUntilSurface;

using kelmtest::realDisplay;

// While it lasts, a press that gives a window the focus also counts as a press.
struct ClickThroughFocus {
  ClickThroughFocus() { SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1"); }
  ~ClickThroughFocus() { SDL_ResetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH); }
  ClickThroughFocus(const ClickThroughFocus&) = delete;
  ClickThroughFocus& operator=(const ClickThroughFocus&) = delete;
};

// Counts the Destroy messages that reach the window's procedure.
void countDestroys(kelmwin::Window& window, int& destroyed) {
  window.setProcedure([&destroyed](const kelmwin::Message& message) {
    if (message.type == kelmwin::MessageType::Destroy) ++destroyed;
    return true;
  });
}

// The names in the window's _NET_WM_STATE property.
std::vector<std::string> writtenStates(kelmwin::Window& window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window.nativeHandle(), &info)) return {};
  return kelmtest::netState(info.info.x11.display, info.info.x11.window);
}

// Destroys the window as another program does (a window manager's kill); the X server has done
// it on return. The window's own connection to the display comes back in display.
void destroyElsewhere(kelmwin::Window& window, Display*& display) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(window.nativeHandle(), &info));
  display = info.info.x11.display;
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  XDestroyWindow(other, info.info.x11.window);
  XSync(other, False);
  XCloseDisplay(other);
}

TEST(WindowTest, AWindowedWindowHasItsClientSizeAndCaption) {
  kelmwin::Window window;
  ASSERT_TRUE(window.create(settings(320, 200)));
  EXPECT_TRUE(window.isCreated());
  EXPECT_NE(window.nativeHandle(), nullptr);
  EXPECT_EQ(kelmwin::Window::fromId(window.id()), &window);
  EXPECT_TRUE(pumpUntil([&] { return window.clientWidth() == 320 && window.clientHeight() == 200; }));
  EXPECT_FALSE(window.isFullscreen());
  EXPECT_STREQ(SDL_GetWindowTitle(window.nativeHandle()), "Kelm \xE2\x9C\x93");
  window.setCaption("Kelm [FPS: 60]");
  EXPECT_STREQ(SDL_GetWindowTitle(window.nativeHandle()), "Kelm [FPS: 60]");

  const uint32_t id = window.id();
  window.destroy();
  EXPECT_FALSE(window.isCreated());
  EXPECT_EQ(window.nativeHandle(), nullptr);
  EXPECT_EQ(kelmwin::Window::fromId(id), nullptr);
  EXPECT_EQ(window.clientWidth(), 0);
  window.destroy();  // harmless twice
}

TEST(WindowTest, CreationRefusesBadRequests) {
  kelmwin::Window window;
  std::string error;
  EXPECT_FALSE(window.create(settings(0, 200), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(window.create(settings(320, -1), &error));
  ASSERT_TRUE(window.create(settings(320, 200)));
  EXPECT_FALSE(window.create(settings(320, 200), &error)) << "one window per object";
  EXPECT_NE(error.find("already"), std::string::npos);
}

TEST(WindowTest, ModesSwitchBetweenWindowedAndFullScreen) {
  if (!realDisplay()) GTEST_SKIP() << "needs a real display";
  int desktopWidth = 0, desktopHeight = 0;
  ASSERT_TRUE(kelmwin::desktopResolution(desktopWidth, desktopHeight));
  kelmwin::Window window;
  ASSERT_TRUE(window.create(settings(320, 200)));
  window.setMode(400, 300, false);
  EXPECT_TRUE(pumpUntilSurface(window, 400, 300));
  EXPECT_EQ(window.clientWidth(), 320) << "the picture keeps its size and is scaled";
  EXPECT_EQ(window.clientHeight(), 200);

  window.setMode(800, 600, true);
  EXPECT_TRUE(window.isFullscreen());
  EXPECT_TRUE(pumpUntilSurface(window, desktopWidth, desktopHeight)) << "full screen covers the desktop";
  EXPECT_EQ(window.clientWidth(), 320);
  EXPECT_TRUE(SDL_GetWindowFlags(window.nativeHandle()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_DisplayMode mode;
  ASSERT_EQ(SDL_GetCurrentDisplayMode(0, &mode), 0);
  EXPECT_EQ(mode.w, desktopWidth) << "the display mode never changes";

  window.setMode(640, 480, false);
  EXPECT_FALSE(window.isFullscreen());
  EXPECT_TRUE(pumpUntilSurface(window, 640, 480));
  EXPECT_FALSE(SDL_GetWindowFlags(window.nativeHandle()) & SDL_WINDOW_FULLSCREEN_DESKTOP);

  window.setMode(0, 480, false);  // refused with a log line
  EXPECT_TRUE(pumpUntil([&] { return window.surfaceWidth() == 640; }));
}

TEST(WindowTest, AFullScreenWindowCoversTheDesktop) {
  if (!realDisplay()) GTEST_SKIP() << "needs a real display";
  int desktopWidth = 0, desktopHeight = 0;
  ASSERT_TRUE(kelmwin::desktopResolution(desktopWidth, desktopHeight));
  kelmwin::Window window;
  ASSERT_TRUE(window.create(settings(desktopWidth, desktopHeight, true)));
  EXPECT_TRUE(window.isFullscreen());
  EXPECT_TRUE(pumpUntilSurface(window, desktopWidth, desktopHeight));
  EXPECT_EQ(window.clientWidth(), desktopWidth);
  // With no window manager the state is what the program wrote itself. Staying above is asked
  // of the manager once the window shows: some keep a state written before that for good, also
  // out of full screen.
  for (const std::string& state : writtenStates(window)) EXPECT_NE(state, "_NET_WM_STATE_ABOVE");
}

// A window manager that ended leaves its word on the root window, naming a check window that
// is gone: the window is put over the desktop by its own doing, as with none.
TEST(WindowTest, FullScreenCoversTheDesktopAfterTheWindowManagerEnded) {
  if (!realDisplay()) GTEST_SKIP() << "needs a real display";
  int desktopWidth = 0, desktopHeight = 0;
  ASSERT_TRUE(kelmwin::desktopResolution(desktopWidth, desktopHeight));
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  const ::Window root = DefaultRootWindow(other);
  const Atom check = XInternAtom(other, "_NET_SUPPORTING_WM_CHECK", False);
  const Atom supported = XInternAtom(other, "_NET_SUPPORTED", False);
  ::Window gone = XCreateSimpleWindow(other, root, 0, 0, 1, 1, 0, 0, 0);
  XChangeProperty(other, gone, check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&gone), 1);
  XChangeProperty(other, root, check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&gone), 1);
  Atom states[] = {XInternAtom(other, "_NET_WM_STATE", False), XInternAtom(other, "_NET_WM_STATE_FULLSCREEN", False)};
  XChangeProperty(other, root, supported, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(states), 2);
  XDestroyWindow(other, gone);
  XSync(other, False);

  kelmwin::Window window;
  ASSERT_TRUE(window.create(settings(320, 200)));
  window.setMode(800, 600, true);
  // Asked of the X server: SDL takes a full-screen window for one of the desktop's size at
  // once, whatever became of it.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(window.nativeHandle(), &info));
  int x = -1, y = -1;
  unsigned int width = 0, height = 0;
  EXPECT_TRUE(pumpUntil([&] {
    ::Window child = 0, ignored = 0;
    unsigned int border = 0, depth = 0;
    int ignoredX = 0, ignoredY = 0;
    XGetGeometry(other, info.info.x11.window, &ignored, &ignoredX, &ignoredY, &width, &height, &border, &depth);
    XTranslateCoordinates(other, info.info.x11.window, root, 0, 0, &x, &y, &child);
    return x == 0 && y == 0 && static_cast<int>(width) == desktopWidth && static_cast<int>(height) == desktopHeight;
  })) << "the window stayed " << width << "x" << height << " at " << x << "," << y;
  window.destroy();
  XDeleteProperty(other, root, check);
  XDeleteProperty(other, root, supported);
  XCloseDisplay(other);
}

// The window owns how its picture is shown: a game's new picture size and a device that cannot
// scale change where a place on the surface lands in the picture, at once.
TEST(WindowTest, ThePictureIsShownAsTheWindowsPresentationSays) {
  ASSERT_TRUE(realDisplay()) << "needs an X display";
  kelmwin::Window window;
  ASSERT_TRUE(window.create(settings(320, 200)));
  window.setMode(640, 400, false);
  ASSERT_TRUE(pumpUntilSurface(window, 640, 400));
  const auto inPicture = [&window](float x, float y) {
    window.surfaceToClient(x, y);
    return std::make_pair(x, y);
  };
  EXPECT_EQ(inPicture(100, 60), std::make_pair(50.0f, 30.0f)) << "320x200 shown twice as large";

  EXPECT_TRUE(window.setPictureSize(640, 400));
  EXPECT_EQ(window.clientWidth(), 640);
  EXPECT_EQ(window.clientHeight(), 400);
  EXPECT_EQ(window.surfaceWidth(), 640) << "the surface keeps its size";
  EXPECT_EQ(inPicture(100, 60), std::make_pair(100.0f, 60.0f));
  EXPECT_FALSE(window.setPictureSize(0, 400));
  EXPECT_FALSE(window.setPictureSize(640, -1));
  EXPECT_EQ(window.clientWidth(), 640);

  // Shown one to one from the top-left corner, as a device that cannot scale draws it.
  ASSERT_TRUE(window.setPictureSize(320, 200));
  window.presentation().setScaled(false);
  EXPECT_EQ(inPicture(100, 60), std::make_pair(100.0f, 60.0f));
  EXPECT_EQ(window.letterbox().width, 320);
  window.presentation().setScaled(true);
  EXPECT_EQ(inPicture(100, 60), std::make_pair(50.0f, 30.0f));

  window.destroy();
  EXPECT_FALSE(window.setPictureSize(640, 400));
  ASSERT_TRUE(window.create(settings(160, 100)));
  EXPECT_EQ(window.clientWidth(), 160) << "a new window's picture has its own size";
}

TEST(WindowTest, TheCursorPositionIsInClientCoordinatesAlsoOutside) {
  if (!realDisplay()) GTEST_SKIP() << "needs a real display";
  kelmwin::Window window;
  ASSERT_TRUE(window.create(settings(320, 200)));
  window.setPosition(100, 120);
  ASSERT_TRUE(pumpUntil([&] { return window.positionX() == 100 && window.positionY() == 120; }));
  int x = 0, y = 0;
  SDL_WarpMouseGlobal(110, 140);
  EXPECT_TRUE(pumpUntil([&] { return kelmwin::cursorPosition(window, x, y) && x == 10 && y == 20; }))
      << x << "," << y;
  SDL_WarpMouseGlobal(90, 100);
  EXPECT_TRUE(pumpUntil([&] { return kelmwin::cursorPosition(window, x, y) && x == -10 && y == -20; }))
      << x << "," << y;

  // A surface of 640x300 shows the picture 1.5 times as large from x 80, bars left and right.
  window.setMode(640, 300, false);
  window.setPosition(100, 120);
  ASSERT_TRUE(pumpUntil([&] {
    return window.surfaceWidth() == 640 && window.surfaceHeight() == 300 && window.positionX() == 100 &&
           window.positionY() == 120;
  }));
  SDL_WarpMouseGlobal(100 + 80 + 30, 120 + 15);
  EXPECT_TRUE(pumpUntil([&] { return kelmwin::cursorPosition(window, x, y) && x == 20 && y == 10; }))
      << x << "," << y;
  SDL_WarpMouseGlobal(100 + 20, 120 + 15);  // over the left bar
  EXPECT_TRUE(pumpUntil([&] { return kelmwin::cursorPosition(window, x, y) && x == -40 && y == 10; }))
      << x << "," << y;
  kelmwin::Window none;
  EXPECT_FALSE(kelmwin::cursorPosition(none, x, y));
}

TEST(WindowTest, ThePointerIsWhereTheServerHasItNowWithoutWaitingForEvents) {
  if (!realDisplay()) GTEST_SKIP() << "needs a real display";
  kelmwin::Window window;
  ASSERT_TRUE(window.create(settings(320, 200)));
  window.setPosition(100, 120);
  ASSERT_TRUE(pumpUntil([&] { return window.positionX() == 100 && window.positionY() == 120; }));
  // Moved by another client, as a person's mouse moves it: no event of ours is pumped between
  // the moves and the reads, and each read sees the latest place.
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  const ::Window root = DefaultRootWindow(other);
  const int places[][2] = {{150, 170}, {300, 250}, {90, 100}, {400, 300}};
  for (const auto& place : places) {
    XWarpPointer(other, 0, root, 0, 0, 0, 0, place[0], place[1]);
    XSync(other, False);
    int x = 0, y = 0;
    ASSERT_TRUE(kelmwin::cursorPosition(window, x, y));
    EXPECT_EQ(x, place[0] - 100);
    EXPECT_EQ(y, place[1] - 120);
  }
  XCloseDisplay(other);
}

// Another program destroys the window, as a window manager's kill may: the procedure hears of
// it, and what still names the window (the pointer's query, the caption, its own destruction)
// draws X errors, which the log tells of instead of Xlib ending the process. Destroying it
// then returns: SDL's wait for the window to hide hung on some runs and not others, so the
// test destroys several windows.
TEST(WindowTest, AWindowDestroyedByAnotherProgramSaysSoAndItsErrorsAreOnlyLogged) {
  if (!realDisplay()) GTEST_SKIP() << "needs a real display";
  std::vector<std::string> lines;
  kelmwin::setLogSink([&](kelmwin::LogLevel, const std::string& text) { lines.push_back(text); });
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("window " + std::to_string(round + 1));
    kelmwin::Window window;
    ASSERT_TRUE(window.create(settings(320, 200)));
    int destroyed = 0;
    countDestroys(window, destroyed);
    Display* display = nullptr;
    ASSERT_NO_FATAL_FAILURE(destroyElsewhere(window, display));

    EXPECT_TRUE(pumpUntil([&] { return destroyed > 0; })) << "the procedure never heard of it";
    EXPECT_EQ(destroyed, 1);
    int x = 0, y = 0;
    kelmwin::cursorPosition(window, x, y);
    window.setCaption("gone");
    window.destroy();
    // Every answer in, so that no error of this window reaches a later test.
    XSync(display, False);
  }
  kelmwin::setLogSink(nullptr);
  bool logged = false;
  for (const std::string& line : lines) logged = logged || line.rfind("Ignoring X error BadWindow", 0) == 0;
  EXPECT_TRUE(logged) << lines.size() << " lines, none of the error";
}

// The word of a destroyed window counts from when it comes in: work that runs long between
// pumps (a load) finds the window gone without taking any message, and a switch of mode or a
// show asks nothing of it, where SDL would wait for the gone window's answer.
TEST(WindowTest, AWindowDestroyedByAnotherProgramIsGoneBeforeItsMessageIsTaken) {
  if (!realDisplay()) GTEST_SKIP() << "needs a real display";
  kelmwin::Window window;
  ASSERT_TRUE(window.create(settings(320, 200)));
  int destroyed = 0;
  countDestroys(window, destroyed);
  EXPECT_FALSE(window.isGone());
  Display* display = nullptr;
  ASSERT_NO_FATAL_FAILURE(destroyElsewhere(window, display));

  EXPECT_TRUE(window.isGone());
  EXPECT_EQ(destroyed, 0) << "a message was taken";
  window.setMode(640, 480, true);
  EXPECT_FALSE(window.isFullscreen());
  window.show();
  EXPECT_TRUE(pumpUntil([&] { return destroyed > 0; })) << "the procedure never heard of it";
  EXPECT_EQ(destroyed, 1);
  window.destroy();
  XSync(display, False);
}

namespace {

// The X errors' clock while a test holds it.
std::chrono::steady_clock::time_point errorTime;
std::chrono::steady_clock::time_point errorClock() { return errorTime; }

}  // namespace

// Every request naming a gone window fails, frame after frame: the log tells of 20 errors and
// that it tells of no more, until the errors have stopped for a second; a later trouble is
// then told again, with the number left untold. The errors come by the test's clock, so that
// a run is one however slowly a busy machine makes it.
TEST(WindowTest, XErrorsAreToldTwentyAtATimeAndAgainAfterAQuietSecond) {
  if (!realDisplay()) GTEST_SKIP() << "needs a real display";
  std::vector<std::string> lines;
  kelmwin::setLogSink([&](kelmwin::LogLevel, const std::string& text) { lines.push_back(text); });
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  // A window that no client has.
  const ::Window none = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
  XDestroyWindow(other, none);
  auto fail = [&] {
    XMapWindow(other, none);
    XSync(other, False);
  };
  auto told = [&](const std::string& start) {
    int count = 0;
    for (const std::string& line : lines) count += line.rfind(start, 0) == 0 ? 1 : 0;
    return count;
  };
  using std::chrono::milliseconds;
  // What earlier tests left behind ends with a quiet second.
  errorTime = std::chrono::steady_clock::now() + milliseconds(1000);
  kelmwin::setX11ErrorClock(&errorClock);
  // A run lasts while each error comes within a second of the one before, however long in all.
  for (int i = 0; i < 25; ++i) {
    if (i > 0) errorTime += milliseconds(999);
    fail();
  }
  EXPECT_EQ(told("Ignoring X error BadWindow"), 20);
  EXPECT_EQ(told("Further X errors are ignored"), 1);

  lines.clear();
  errorTime += milliseconds(1000);
  fail();
  EXPECT_EQ(told("The X errors before these had 5 more that were not logged."), 1);
  EXPECT_EQ(told("Ignoring X error BadWindow"), 1);
  EXPECT_EQ(lines.size(), 2u);
  kelmwin::setX11ErrorClock(nullptr);
  XCloseDisplay(other);
  kelmwin::setLogSink(nullptr);
}

// Tests and the runner drive a window by injection on a display other programs share: the
// display's pointer, moved by them, must not move the injected one nor send its moves.
TEST(WindowTest, AWindowGivenInjectedPointerInputIgnoresTheDisplaysPointer) {
  if (!realDisplay()) GTEST_SKIP() << "needs a real display";
  kelmwin::Window window;
  ASSERT_TRUE(window.create(settings(320, 200)));
  std::vector<std::pair<float, float>> moves;
  window.setProcedure([&](const kelmwin::Message& message) {
    if (message.type == kelmwin::MessageType::MouseMove) moves.emplace_back(message.x, message.y);
    return true;
  });
  window.setPosition(100, 120);
  ASSERT_TRUE(pumpUntil([&] { return window.positionX() == 100 && window.positionY() == 120; }));
  // Until then the display's pointer was the window's own.
  moves.clear();
  ASSERT_TRUE(kelmwin::injectMouseMotion(window, 30, 40));
  ASSERT_TRUE(pumpUntil([&] { return !moves.empty(); }));
  EXPECT_EQ(moves, (std::vector<std::pair<float, float>>{{30.0f, 40.0f}}));

  moves.clear();
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  const ::Window root = DefaultRootWindow(other);
  // Inside the window, so that each move reaches it: nothing is checked before SDL itself has
  // taken the move from the server.
  const int places[][2] = {{150, 170}, {300, 250}, {110, 130}, {200, 200}};
  for (const auto& place : places) {
    XWarpPointer(other, 0, root, 0, 0, 0, 0, place[0], place[1]);
    XSync(other, False);
    ASSERT_TRUE(pumpUntil([&] {
      int seenX = 0, seenY = 0;
      SDL_GetMouseState(&seenX, &seenY);
      return seenX == place[0] - 100 && seenY == place[1] - 120;
    })) << "the display's move to " << place[0] << "," << place[1] << " never arrived";
    int x = 0, y = 0;
    ASSERT_TRUE(kelmwin::cursorPosition(window, x, y));
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
  }
  XCloseDisplay(other);
  EXPECT_TRUE(moves.empty()) << moves.size() << " moves of the display's pointer came through";
}

// A window manager resizing a window by its frame holds the pointer while the frame is dragged
// (xfwm4 lets it go and takes it again as the drag starts, the pointer over the window): the
// window hears that the pointer was taken, not that it left; it shrinks meanwhile, and when the
// pointer is let go it is inside elsewhere. SDL keeps the place it knew before and takes a
// press for one there: outside the smaller window, a press of no window; inside, one at the
// old place. A press lands where the X server says it happened.
TEST(WindowTest, APressAfterTheWindowShrankUnderAHeldPointerLandsWhereItHappened) {
  if (!realDisplay()) GTEST_SKIP() << "needs a real display";
  // SDL drops a press that comes within moments of the window taking the focus, as the click
  // that gave it; the window here takes it as it is made.
  const ClickThroughFocus clickThrough;
  struct Case {
    const char* name;
    int width, height;  // what the window shrinks to
  };
  const Case cases[] = {{"the place known before now outside", 160, 100}, {"the place known before still inside", 300, 190}};
  for (const Case& shrunk : cases) {
    SCOPED_TRACE(shrunk.name);
    kelmwin::Window window;
    ASSERT_TRUE(window.create(settings(320, 200)));
    std::vector<std::string> seen;
    window.setProcedure([&](const kelmwin::Message& message) {
      const char* name = message.type == kelmwin::MessageType::LeftButtonDown ? "down"
                         : message.type == kelmwin::MessageType::LeftButtonUp ? "up"
                                                                              : nullptr;
      if (name) seen.push_back(std::string(name) + " " + std::to_string(message.x) + "," + std::to_string(message.y));
      return true;
    });
    window.setPosition(100, 120);
    ASSERT_TRUE(pumpUntil([&] { return window.positionX() == 100 && window.positionY() == 120; }));
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const ::Window root = DefaultRootWindow(other);
    XWarpPointer(other, 0, root, 0, 0, 0, 0, 100 + 280, 120 + 170);
    XSync(other, False);
    ASSERT_TRUE(pumpUntil([&] {
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      return x == 280 && y == 170;
    })) << "SDL never had the pointer at 280,170";

    ASSERT_EQ(XGrabPointer(other, root, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                           GrabModeAsync, 0, 0, CurrentTime),
              GrabSuccess);
    XSync(other, False);
    window.setMode(shrunk.width, shrunk.height, false);
    ASSERT_TRUE(pumpUntilSurface(window, shrunk.width, shrunk.height));
    const int x = window.positionX(), y = window.positionY();
    XWarpPointer(other, 0, root, 0, 0, 0, 0, x + 50, y + 30);
    XUngrabPointer(other, CurrentTime);
    XTestFakeButtonEvent(other, 1, True, CurrentTime);
    XTestFakeButtonEvent(other, 1, False, CurrentTime);
    XSync(other, False);
    XCloseDisplay(other);

    EXPECT_TRUE(pumpUntil([&] { return seen.size() >= 2; })) << seen.size() << " of the press and the release came";
    float clientX = 50, clientY = 30;
    window.surfaceToClient(clientX, clientY);
    const std::string at = std::to_string(clientX) + "," + std::to_string(clientY);
    EXPECT_EQ(seen, (std::vector<std::string>{"down " + at, "up " + at}));
  }
}

// Tests and the runner aim at a picture's pixels: shown smaller or larger than drawn, the
// window still hands back the very places that were injected, not their nearest surface pixel.
TEST(WindowTest, InjectedPlacesStayExactAtEveryScale) {
  // The test command always gives a display: without one this test has checked nothing.
  ASSERT_TRUE(realDisplay()) << "needs an X display";
  kelmwin::Window window;
  ASSERT_TRUE(window.create(settings(320, 200)));
  std::vector<std::string> seen;
  window.setProcedure([&](const kelmwin::Message& message) {
    const char* name = message.type == kelmwin::MessageType::MouseMove         ? "move"
                       : message.type == kelmwin::MessageType::LeftButtonDown  ? "down"
                       : message.type == kelmwin::MessageType::LeftButtonUp    ? "up"
                       : message.type == kelmwin::MessageType::MouseWheel      ? "wheel"
                                                                               : nullptr;
    if (name) seen.push_back(std::string(name) + " " + std::to_string(message.x) + "," + std::to_string(message.y));
    return true;
  });
  const int surfaces[][2] = {{160, 100}, {640, 300}, {480, 400}, {320, 200}};
  for (const auto& surface : surfaces) {
    window.setMode(surface[0], surface[1], false);
    ASSERT_TRUE(pumpUntilSurface(window, surface[0], surface[1]));
    seen.clear();
    ASSERT_TRUE(kelmwin::injectMouseMotion(window, 11, 7));
    ASSERT_TRUE(kelmwin::injectMouseButton(window, 1, true, 11, 7));
    ASSERT_TRUE(kelmwin::injectMouseButton(window, 1, false, 13, 9));
    ASSERT_TRUE(kelmwin::injectWheel(window, 0, 1));
    ASSERT_TRUE(pumpUntil([&] { return seen.size() >= 4; }));
    EXPECT_EQ(seen, (std::vector<std::string>{"move 11.000000,7.000000", "down 11.000000,7.000000",
                                              "up 13.000000,9.000000", "wheel 13.000000,9.000000"}))
        << "shown at " << surface[0] << "x" << surface[1];
    int x = 0, y = 0;
    ASSERT_TRUE(kelmwin::cursorPosition(window, x, y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(13, 9)) << "shown at " << surface[0] << "x" << surface[1];
  }
}

TEST(WindowTest, CursorsAreSelectedAndAnimated) {
  if (!realDisplay()) GTEST_SKIP() << "needs a real display";
  kelmwin::CursorFile file;
  for (uint8_t shade : {0, 255}) {
    kelmwin::CursorImage image;
    image.width = image.height = 2;
    image.pixels.assign(16, shade);
    file.frames.push_back(image);
  }
  file.steps = {{0, 1}, {1, 1}};
  auto animated = kelmwin::Cursor::create(file);
  ASSERT_TRUE(animated);
  EXPECT_TRUE(animated->isAnimated());

  SDL_Cursor* arrow = SDL_GetDefaultCursor();
  kelmwin::Cursor::select(animated.get());
  EXPECT_EQ(kelmwin::Cursor::selected(), animated.get());
  SDL_Cursor* first = SDL_GetCursor();
  EXPECT_NE(first, arrow);
  SDL_Cursor* second = nullptr;
  EXPECT_TRUE(pumpUntil([&] { second = SDL_GetCursor(); return second != first; })) << "the frames change";
  EXPECT_TRUE(pumpUntil([&] { return SDL_GetCursor() == first; })) << "and come round again";

  kelmwin::Cursor::select(nullptr);
  EXPECT_EQ(SDL_GetCursor(), arrow);
  kelmwin::Cursor::select(animated.get());
  animated.reset();  // destroying the shown cursor brings back the arrow
  EXPECT_EQ(kelmwin::Cursor::selected(), nullptr);
  EXPECT_EQ(SDL_GetCursor(), arrow);
  kelmwin::pump();

  kelmwin::Cursor::setVisible(false);
  EXPECT_FALSE(kelmwin::Cursor::isVisible());
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  kelmwin::Cursor::setVisible(true);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST(WindowTest, CursorsRefuseDataThatIsNoPicture) {
  kelmwin::CursorFile file;
  std::string error;
  EXPECT_EQ(kelmwin::Cursor::create(file, &error), nullptr);
  EXPECT_FALSE(error.empty());
  kelmwin::CursorImage image;
  image.width = image.height = 4;
  image.pixels.assign(3, 0);  // far too few bytes
  file.frames.push_back(image);
  EXPECT_EQ(kelmwin::Cursor::create(file, &error), nullptr);
  file.frames[0].pixels.assign(64, 0);
  file.steps = {{0, 1}, {3, 1}};
  EXPECT_EQ(kelmwin::Cursor::create(file, &error), nullptr) << "a step naming no frame";
  EXPECT_EQ(kelmwin::Cursor::load("/nonexistent.ani", &error), nullptr);
  EXPECT_NE(error.find("/nonexistent.ani"), std::string::npos);
}

}  // namespace
