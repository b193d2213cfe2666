#include "X11Side.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace kelmwin {

bool x11SideOf(SDL_Window* window, X11Side& side) {
  if (window == nullptr) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  side.display = info.info.x11.display;
  side.window = info.info.x11.window;
  return true;
}

}  // namespace kelmwin
