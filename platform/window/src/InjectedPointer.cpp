#include "InjectedPointer.h"

#include <SDL_mouse.h>
#include <SDL_touch.h>

#include <unordered_map>

namespace kelmwin {
namespace {

struct Place {
  int x, y;
};

// Window ids are never reused, so a closed window's entry only lingers.
std::unordered_map<Uint32, Place>& places() {
  static std::unordered_map<Uint32, Place> byWindow;
  return byWindow;
}

}  // namespace

void setInjectedPointer(Uint32 windowId, int clientX, int clientY) { places()[windowId] = {clientX, clientY}; }

bool injectedPointer(Uint32 windowId, int& clientX, int& clientY) {
  const auto found = places().find(windowId);
  if (found == places().end()) return false;
  clientX = found->second.x;
  clientY = found->second.y;
  return true;
}

bool ignoredPointerDevice(Uint32 windowId, Uint32 which) {
  // Touch is delivered as touch: the mouse events made up from it are not.
  if (which == SDL_TOUCH_MOUSEID) return true;
  return which != injectedMouse && places().count(windowId) != 0;
}

}  // namespace kelmwin
