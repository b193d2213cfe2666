#pragma once

#include <SDL_events.h>

struct SDL_Window;

namespace kelmwin {

// Asks the X server where the pointer is now, in pixels from the window's top-left corner. False when
// the window is not an X11 window or the pointer is on another screen.
bool queryX11Pointer(SDL_Window* window, int& x, int& y);

// Whether a window-system message SDL passes on is the X server's report of a pointer button
// pressed or released in that window, and where, in pixels from its top-left corner.
bool x11ButtonIn(const SDL_SysWMEvent& event, SDL_Window* window, int& x, int& y);

}  // namespace kelmwin
