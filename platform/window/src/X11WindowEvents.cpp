#include "X11WindowEvents.h"

#include <SDL.h>
#include <SDL_syswm.h>
// After SDL: Xlib's macros (None, Bool, Status) must not reach the headers above.
#include <X11/Xlib.h>

namespace kelmwin {
namespace {

// The X side of an SDL window; false when it has none.
bool x11Side(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return window != nullptr && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

}  // namespace

bool x11WindowDestroyed(const SDL_SysWMEvent& event, SDL_Window* window) {
  if (event.msg == nullptr || event.msg->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& x11 = event.msg->msg.x11.event;
  if (x11.type != DestroyNotify) return false;
  SDL_SysWMinfo info;
  return x11Side(window, info) && x11.xdestroywindow.window == info.info.x11.window;
}

void x11EndWaitsForDestroyedWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!x11Side(window, info)) return;
  XEvent unmap = {};
  unmap.xunmap.type = UnmapNotify;
  unmap.xunmap.send_event = True;
  unmap.xunmap.display = info.info.x11.display;
  unmap.xunmap.event = info.info.x11.window;
  unmap.xunmap.window = info.info.x11.window;
  XPutBackEvent(info.info.x11.display, &unmap);
}

}  // namespace kelmwin
