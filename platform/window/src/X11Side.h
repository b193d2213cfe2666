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

}  // namespace kelmwin
