#pragma once

struct SDL_Window;

namespace kelmwin {

// Asks the X server where the pointer is now, in pixels from the window's top-left corner. False when
// the window is not an X11 window or the pointer is on another screen.
bool queryX11Pointer(SDL_Window* window, int& x, int& y);

}  // namespace kelmwin
