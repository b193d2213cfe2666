#include "X11WindowManager.h"

#include "X11Side.h"
// Last: Xlib's macros (None, Bool, Status) must not reach the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace kelmwin {
namespace {

// The window a property of one window names; 0 when it names none or the window is gone.
::Window windowNamed(Display* display, ::Window window, Atom property) {
  // A window manager that ended leaves its check window's name on the root: that the window is
  // gone is the answer, not a fault to log.
  X11GoneWindowIsAnAnswer expected(window);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ::Window named = 0;
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
          Success &&
      data != nullptr) {
    if (type == XA_WINDOW && format == 32 && count == 1) named = *reinterpret_cast<::Window*>(data);
    XFree(data);
  }
  return named;
}

bool rootListsAtom(Display* display, ::Window root, Atom list, Atom wanted) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool listed = false;
  if (XGetWindowProperty(display, root, list, 0, 1024, False, XA_ATOM, &type, &format, &count, &after, &data) ==
          Success &&
      data != nullptr) {
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && format == 32 && !listed; ++i) listed = atoms[i] == wanted;
    XFree(data);
  }
  return listed;
}

}  // namespace

bool x11ManagerRuns(SDL_Window* window) {
  X11Side side;
  if (!x11SideOf(window, side)) return false;
  Display* display = side.display;
  // A running manager names its check window on the root and the check window names itself.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const ::Window manager = windowNamed(display, DefaultRootWindow(display), check);
  return manager != 0 && windowNamed(display, manager, check) == manager;
}

bool x11ManagerTakesFullscreen(SDL_Window* window) {
  if (!x11ManagerRuns(window)) return false;
  X11Side side;
  x11SideOf(window, side);
  Display* display = side.display;
  return rootListsAtom(display, DefaultRootWindow(display), XInternAtom(display, "_NET_SUPPORTED", False),
                       XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
}

void x11FocusWhereNoManager(SDL_Window* window) {
  X11Side side;
  if (!x11SideOf(window, side) || x11ManagerRuns(window)) return;
  // Gone meanwhile, it has nothing to focus; the request has no reply, so its error is waited for.
  X11GoneWindowIsAnAnswer expected(side.window);
  XSetInputFocus(side.display, side.window, RevertToNone, CurrentTime);
  XSync(side.display, False);
}

bool x11AskAbove(SDL_Window* window, bool above) {
  X11Side side;
  if (!x11SideOf(window, side)) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = side.window;
  event.xclient.message_type = XInternAtom(side.display, "_NET_WM_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = above ? 1 : 0;  // add, remove
  event.xclient.data.l[1] = static_cast<long>(XInternAtom(side.display, "_NET_WM_STATE_ABOVE", False));
  event.xclient.data.l[3] = 1;  // asked by the application
  XSendEvent(side.display, DefaultRootWindow(side.display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(side.display);
  return true;
}

}  // namespace kelmwin
