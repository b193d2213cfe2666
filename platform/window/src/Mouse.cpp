#include "kelmwin/Mouse.h"

#include <SDL.h>

#include <cmath>

#include "kelmwin/Video.h"
#include "kelmwin/Window.h"
#include "InjectedPointer.h"
#include "X11Pointer.h"

namespace kelmwin {

bool captureMouse(bool capture) {
  if (!videoRunning()) return false;
  return SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE) == 0;
}

namespace {

// Where the display's pointer is, on the window's surface.
void displayPointer(const Window& window, int& surfaceX, int& surfaceY) {
  // Only a driver that knows the desktop pointer can tell a position outside the window.
  const std::string driver = videoDriver();
  if (driver == "dummy" || driver == "offscreen") {
    SDL_GetMouseState(&surfaceX, &surfaceY);
  } else if (driver != "x11" || !queryX11Pointer(window.nativeHandle(), surfaceX, surfaceY)) {
    // On X11 the server itself is asked: SDL keeps the desktop position in a cache that X11
    // refreshes only at button presses, so a press would be read where the last one was.
    SDL_GetGlobalMouseState(&surfaceX, &surfaceY);
    surfaceX -= window.positionX();
    surfaceY -= window.positionY();
  }
}

}  // namespace

bool cursorPosition(const Window& window, int& x, int& y) {
  if (!window.isCreated()) return false;
  if (injectedPointer(window.id(), x, y)) return true;
  int surfaceX = 0, surfaceY = 0;
  displayPointer(window, surfaceX, surfaceY);
  float clientX = static_cast<float>(surfaceX), clientY = static_cast<float>(surfaceY);
  window.surfaceToClient(clientX, clientY);
  x = static_cast<int>(std::floor(clientX));
  y = static_cast<int>(std::floor(clientY));
  return true;
}

}  // namespace kelmwin
