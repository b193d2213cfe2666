#pragma once

#include "kelmwin/Letterbox.h"

struct SDL_Window;

namespace kelmwin {

// How the picture drawn for a window is shown on it. One fact for both sides: the drawing
// device that shows the picture states it, and the window layer maps pointer positions back
// into the picture by it, so that a click lands on what the window shows.
struct Presentation {
  int pictureWidth = 0, pictureHeight = 0;
  // Fitted to the window at its aspect ratio, with bars; otherwise drawn one to one from the
  // window's top-left corner, as a device that cannot scale draws it.
  bool scaled = true;

  // Where the picture lies in a window area of that size.
  Letterbox placement(int areaWidth, int areaHeight) const;

  // States how a window shows its picture, until it is forgotten (the device goes, or the window).
  static void set(const SDL_Window* window, const Presentation& presentation);
  static void forget(const SDL_Window* window);
  // What was stated for the window; false when nothing was.
  static bool of(const SDL_Window* window, Presentation& presentation);
};

}  // namespace kelmwin
