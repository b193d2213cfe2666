#pragma once

struct SDL_Window;

namespace kelmwin {

// Whether a window manager runs on the window's screen: one that names its check window on the
// root, the check window still there. False for a window that is not on X11.
bool x11ManagerRuns(SDL_Window* window);

// Whether a window manager runs on the window's screen that takes the full-screen state: it
// then puts a window asked into full screen over the display and sizes it itself. False with
// none (or one gone, its word left behind), with one that does not say it takes that state,
// and for a window that is not on X11.
bool x11ManagerTakesFullscreen(SDL_Window* window);

// Gives a mapped window the keyboard where no window manager runs to give it, as SDL's own show
// does: without it the X server's focus follows the pointer, and SDL, which hears no focus then,
// sends the keys it gets for no window. Nothing where a manager runs or off X11.
void x11FocusWhereNoManager(SDL_Window* window);

// Asks the window manager to keep a window that is on the screen above the others, or no longer,
// as a person's choice in its frame's menu would. True once asked; false off X11.
bool x11AskAbove(SDL_Window* window, bool above);

}  // namespace kelmwin
