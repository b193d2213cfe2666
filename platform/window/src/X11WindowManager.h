#pragma once

struct SDL_Window;

namespace kelmwin {

// Whether a window manager runs on the window's screen that takes the full-screen state: it
// then puts a window asked into full screen over the display and sizes it itself. False with
// none (or one gone, its word left behind), with one that does not say it takes that state,
// and for a window that is not on X11.
bool x11ManagerTakesFullscreen(SDL_Window* window);

}  // namespace kelmwin
