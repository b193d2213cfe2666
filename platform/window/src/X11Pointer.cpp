#include "X11Pointer.h"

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
  if (!XQueryPointer(side.display, side.window, &root, &child, &rootX, &rootY, &windowX, &windowY,
                     &buttons))
    return false;
  x = windowX;
  y = windowY;
  return true;
}

}  // namespace kelmwin
