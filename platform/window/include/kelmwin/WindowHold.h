#pragma once

#include "kelmwin/Window.h"

struct _XDisplay;

namespace kelmwin {

// Holds the window system still while a window is handed to the graphics driver: for as long
// as the hold lives, no other program can destroy the window. The driver reads the window's
// attributes without checking that they came, and sizes its buffers from what it read: for a
// window gone in between it crashes, or works for seconds on buffers of a size it made up.
// Every other program on the display waits meanwhile: let it cover the handing over alone (not
// what the driver does with the window after), and wait in it for nothing that another program
// must do.
class WindowHold {
 public:
  // Holds the display of that SDL window, then asks the window system whether the window is
  // still there; one that is not is let go at once, and known as gone to its Window.
  explicit WindowHold(SDL_Window* window);
  ~WindowHold();
  WindowHold(const WindowHold&) = delete;
  WindowHold& operator=(const WindowHold&) = delete;

  // Whether the window was there as the hold began: it stays there until the hold ends.
  bool windowExists() const { return exists_; }

  // The same question with nothing held, in one round trip: for a window the driver has already,
  // which another program may destroy at any moment all the same. One that is gone is known as
  // gone to its Window.
  static bool windowStillThere(SDL_Window* window);

 private:
  static void release(_XDisplay* display);
  static void noteGone(SDL_Window* window);

  // The display held; null when nothing is (a window not on X11, or one that is gone).
  _XDisplay* grabbed_ = nullptr;
  bool exists_ = true;
};

}  // namespace kelmwin
