#pragma once

struct SDL_Window;
struct _XDisplay;

namespace kelmwin {

// Whether the X server still has the SDL window's X window, asked of the server itself: a
// destroy it has done may not have reached the event queue yet. True for a window that is not
// on X11, where nothing is asked.
bool x11WindowExists(SDL_Window* window);

// Grabs the X server of an SDL window for as long as it lives: the server serves no other
// client meanwhile, so none can destroy the window under a piece of work on it. Every other
// program on the display waits: keep what it covers short. Nothing on a window not on X11.
class X11ServerHold {
 public:
  explicit X11ServerHold(SDL_Window* window);
  ~X11ServerHold();
  X11ServerHold(const X11ServerHold&) = delete;
  X11ServerHold& operator=(const X11ServerHold&) = delete;

  // Lets the server go before the end of the hold's scope.
  void release();

 private:
  _XDisplay* display_ = nullptr;
};

}  // namespace kelmwin
