#include "kelmwin/WindowHold.h"

#include "X11Side.h"
// Last: Xlib's macros (None, Bool, Status) must not reach the headers above.
#include <X11/Xlib.h>

namespace kelmwin {

WindowHold::WindowHold(SDL_Window* window) {
  X11Side side;
  if (!x11SideOf(window, side)) return;
  XGrabServer(side.display);
  exists_ = x11WindowExists(window);
  if (exists_) {
    grabbed_ = side.display;
    return;
  }
  release(side.display);
  noteGone(window);
}

bool WindowHold::windowStillThere(SDL_Window* window) {
  if (x11WindowExists(window)) return true;
  noteGone(window);
  return false;
}

WindowHold::~WindowHold() {
  if (grabbed_) release(grabbed_);
}

void WindowHold::noteGone(SDL_Window* window) {
  if (Window* owner = Window::fromNative(window)) owner->noteDestroyedElsewhere();
}

void WindowHold::release(_XDisplay* display) {
  XUngrabServer(display);
  // Other clients wait until the server has the release.
  XFlush(display);
}

}  // namespace kelmwin
