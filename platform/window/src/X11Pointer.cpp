#include "X11Pointer.h"

#include <SDL.h>
#include <SDL_syswm.h>
// After SDL: Xlib's macros (None, Bool, Status) must not reach the headers above.
#include <X11/Xlib.h>

namespace kelmwin {

bool queryX11Pointer(SDL_Window* window, int& x, int& y) {
  if (window == nullptr) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  ::Window root = 0, child = 0;
  int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
  unsigned int buttons = 0;
  if (!XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &rootX, &rootY, &windowX, &windowY,
                     &buttons))
    return false;
  x = windowX;
  y = windowY;
  return true;
}

}  // namespace kelmwin
