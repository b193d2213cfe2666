#include "X11Side.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>
// After SDL: Xlib's macros (None, Bool, Status) must not reach the headers above.
#include <X11/Xlib.h>

namespace kelmwin {
namespace {

// The window being asked after, and the handler that takes every other error meanwhile.
std::atomic<unsigned long> askedWindow{0};
XErrorHandler passOn = nullptr;

// The answer "no such window" is expected, not a fault to log.
int quietAboutAskedWindow(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->resourceid == askedWindow.load()) return 0;
  return passOn ? passOn(display, error) : 0;
}

}  // namespace

X11GoneWindowIsAnAnswer::X11GoneWindowIsAnAnswer(unsigned long window) {
  askedWindow.store(window);
  passOn = XSetErrorHandler(quietAboutAskedWindow);
}

X11GoneWindowIsAnAnswer::~X11GoneWindowIsAnAnswer() {
  XSetErrorHandler(passOn);
  askedWindow.store(0);
}

bool x11SideOf(SDL_Window* window, X11Side& side) {
  if (window == nullptr) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  side.display = info.info.x11.display;
  side.window = info.info.x11.window;
  return true;
}

bool x11WindowExists(SDL_Window* window) {
  X11Side side;
  if (!x11SideOf(window, side)) return true;
  X11GoneWindowIsAnAnswer expected(side.window);
  XWindowAttributes attributes;
  // A request with a reply: every event the server sent before it, a destroy among them, has
  // come in with the answer.
  return XGetWindowAttributes(side.display, side.window, &attributes) != 0;
}

}  // namespace kelmwin
