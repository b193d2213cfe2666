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

// Whether the X server still has the SDL window's X window, asked of the server itself: a
// destroy it has done may not have reached the event queue yet. True for a window that is not
// on X11, where nothing is asked.
bool x11WindowExists(SDL_Window* window);

}  // namespace kelmwin
