#include "kelmwin/Mouse.h"

#include <SDL.h>

#include "kelmwin/Video.h"
#include "kelmwin/Window.h"

namespace kelmwin {

bool captureMouse(bool capture) {
  if (!videoRunning()) return false;
  return SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE) == 0;
}

bool cursorPosition(const Window& window, int& x, int& y) {
  if (!window.isCreated()) return false;
  // Only a driver that knows the desktop pointer can tell a position outside the window.
  const std::string driver = videoDriver();
  if (driver == "dummy" || driver == "offscreen") {
    SDL_GetMouseState(&x, &y);
    return true;
  }
  int globalX = 0, globalY = 0;
  SDL_GetGlobalMouseState(&globalX, &globalY);
  x = globalX - window.positionX();
  y = globalY - window.positionY();
  return true;
}

}  // namespace kelmwin
