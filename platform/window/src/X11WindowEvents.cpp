#include "X11WindowEvents.h"

#include <poll.h>

#include <algorithm>

#include <SDL.h>
#include <SDL_syswm.h>

#include "X11Side.h"
// After SDL: Xlib's macros (None, Bool, Status) must not reach the headers above.
#include <X11/Xlib.h>

namespace kelmwin {
namespace {

// The window's word that ends a wait for its map: mapped, or destroyed (never to map).
Bool mapOrDestroyOf(Display*, XEvent* event, XPointer window) {
  const ::Window wanted = *reinterpret_cast<::Window*>(window);
  return (event->type == MapNotify && event->xmap.window == wanted) ||
         (event->type == DestroyNotify && event->xdestroywindow.window == wanted);
}

}  // namespace

bool x11WindowDestroyed(const SDL_SysWMEvent& event, SDL_Window* window) {
  if (event.msg == nullptr || event.msg->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& x11 = event.msg->msg.x11.event;
  if (x11.type != DestroyNotify) return false;
  X11Side side;
  return x11SideOf(window, side) && x11.xdestroywindow.window == side.window;
}

void x11EndWaitsForDestroyedWindow(SDL_Window* window) {
  X11Side side;
  if (!x11SideOf(window, side)) return;
  XEvent unmap = {};
  unmap.xunmap.type = UnmapNotify;
  unmap.xunmap.send_event = True;
  unmap.xunmap.display = side.display;
  unmap.xunmap.event = side.window;
  unmap.xunmap.window = side.window;
  XPutBackEvent(side.display, &unmap);
}

X11MapOutcome x11MapAndWait(SDL_Window* window, std::chrono::milliseconds limit, const std::function<bool()>& over) {
  X11Side side;
  if (!x11SideOf(window, side)) return X11MapOutcome::NotX11;
  ::Window wanted = side.window;
  XMapRaised(side.display, wanted);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool quiet = true;
  for (;;) {
    XEvent event;
    // Flushes the map request and reads what has come in.
    if (XCheckIfEvent(side.display, &event, &mapOrDestroyOf, reinterpret_cast<XPointer>(&wanted))) {
      if (event.type == DestroyNotify) return X11MapOutcome::Destroyed;
      // Back at the head of the queue: SDL's show asks the server whether the window is mapped
      // and, when the answer does not come (the window went meanwhile), waits for this.
      XPutBackEvent(side.display, &event);
      return X11MapOutcome::Mapped;
    }
    // SDL's signal handler only notes the signal: the quit is queued as SDL reads events in.
    // A map or a destroy that came since the look above is SDL's to hear then.
    SDL_PumpEvents();
    if (over()) return X11MapOutcome::Over;
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) return X11MapOutcome::Mapped;
    // Destroyed before SDL chose to hear of it (it selects the window's events after making
    // it), the window gives no word at all: the server is asked whenever none comes for a while.
    if (quiet && !x11WindowExists(window)) return X11MapOutcome::Destroyed;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return X11MapOutcome::NoWord;
    // A signal cuts the poll short.
    pollfd connection{ConnectionNumber(side.display), POLLIN, 0};
    quiet = poll(&connection, 1, static_cast<int>(std::min<long long>(left.count(), 50))) == 0;
  }
}

}  // namespace kelmwin
