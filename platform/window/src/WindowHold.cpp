#include "kelmwin/WindowHold.h"

#include "X11ServerHold.h"

namespace kelmwin {

WindowHold::WindowHold(SDL_Window* window) : server_(new X11ServerHold(window)) {
  exists_ = x11WindowExists(window);
  if (exists_) return;
  server_.reset();
  if (Window* owner = Window::fromNative(window)) owner->noteDestroyedElsewhere();
}

WindowHold::~WindowHold() = default;

}  // namespace kelmwin
