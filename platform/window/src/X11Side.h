#pragma once

struct SDL_Window;
struct _XDisplay;

namespace kelmwin {

// The X side of an SDL window: the connection SDL talks to the X server on, and the X window.
struct X11Side {
  _XDisplay* display = nullptr;
  unsigned long window = 0;
};

// False for no window or one that is not on X11.
bool x11SideOf(SDL_Window* window, X11Side& side);

// While it lives, the X server's BadWindow about that one window is an answer the caller
// expects (the window is gone), not a fault to log; every other error goes on to the handler
// that was there. Only for requests with a reply, whose error comes in before it ends.
class X11GoneWindowIsAnAnswer {
 public:
  explicit X11GoneWindowIsAnAnswer(unsigned long window);
  ~X11GoneWindowIsAnAnswer();
  X11GoneWindowIsAnAnswer(const X11GoneWindowIsAnAnswer&) = delete;
  X11GoneWindowIsAnAnswer& operator=(const X11GoneWindowIsAnAnswer&) = delete;
};

// Whether the X server still has the SDL window's X window, asked of the server itself: a
// destroy it has done may not have reached the event queue yet. True for a window that is not
// on X11, where nothing is asked.
bool x11WindowExists(SDL_Window* window);

}  // namespace kelmwin
