/*
 * Asks the X server for the pointer's position relative to a window, and reads the position of a
 * raw button press or release. Both functions return false when the window has no X11 side,
 * leaving x and y untouched.
 */
#include "X11Pointer.h"

#include <SDL_syswm.h>

#include "X11Side.h"
// Last: Xlib's macros (None, Bool, Status) must not reach the headers above.
#include <X11/Xlib.h>

namespace kelmwin {

bool queryX11Pointer(SDL_Window* window, int& x, int& y) {
  X11Side side;
  if (!x11SideOf(window, side)) return false;
  ::Window root = 0, child = 0;
  int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
  unsigned int buttons = 0;
  // XQueryPointer returns false when the pointer is on another screen.
  if (!XQueryPointer(side.display, side.window, &root, &child, &rootX, &rootY, &windowX, &windowY,
                     &buttons))
    return false;
  x = windowX;
  y = windowY;
  return true;
}

bool x11ButtonIn(const SDL_SysWMEvent& event, SDL_Window* window, int& x, int& y) {
  if (event.msg == nullptr || event.msg->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& x11 = event.msg->msg.x11.event;
  if (x11.type != ButtonPress && x11.type != ButtonRelease) return false;
  X11Side side;
  // Button events of other windows are ignored.
  if (!x11SideOf(window, side) || x11.xbutton.window != side.window) return false;
  x = x11.xbutton.x;
  y = x11.xbutton.y;
  return true;
}

}  // namespace kelmwin
