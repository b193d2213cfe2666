#include "kelmwin/InputInjection.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "InjectedPointer.h"
#include "kelmwin/Window.h"

namespace kelmwin {
namespace {

bool push(SDL_Event& event) { return SDL_PushEvent(&event) == 1; }

// The modifier keys pressed through injectKey and not yet released.
Uint16 heldModifiers = KMOD_NONE;

Uint16 modifierOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_LCTRL: return KMOD_LCTRL;
    case SDLK_RCTRL: return KMOD_RCTRL;
    case SDLK_LSHIFT: return KMOD_LSHIFT;
    case SDLK_RSHIFT: return KMOD_RSHIFT;
    case SDLK_LALT: return KMOD_LALT;
    case SDLK_RALT: return KMOD_RALT;
    case SDLK_LGUI: return KMOD_LGUI;
    case SDLK_RGUI: return KMOD_RGUI;
    default: return KMOD_NONE;
  }
}

}  // namespace

bool injectKey(const Window& window, const std::string& keyName, bool down, bool alt) {
  if (!window.isCreated()) return false;
  const SDL_Keycode key = SDL_GetKeyFromName(keyName.c_str());
  if (key == SDLK_UNKNOWN) return false;
  // As the keyboard does: a modifier counts from its own press to its release, and the
  // system's state says so too, for the pointer's messages.
  const Uint16 modifier = modifierOf(key);
  heldModifiers = down ? (heldModifiers | modifier) : (heldModifiers & ~modifier);
  if (modifier != KMOD_NONE) SDL_SetModState(static_cast<SDL_Keymod>(heldModifiers));
  SDL_Event event;
  std::memset(&event, 0, sizeof(event));
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.timestamp = SDL_GetTicks();
  event.key.windowID = window.id();
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  event.key.keysym.mod = heldModifiers | (alt ? KMOD_LALT : KMOD_NONE);
  return push(event);
}

bool injectText(const Window& window, const std::string& utf8) {
  if (!window.isCreated()) return false;
  SDL_Event event;
  // One event holds this many bytes and its terminating zero.
  const size_t most = sizeof(event.text.text) - 1;
  bool delivered = true;
  for (size_t start = 0; start < utf8.size();) {
    size_t end = std::min(start + most, utf8.size());
    // Never cut a character: a piece ends before a continuation byte.
    while (end < utf8.size() && end > start && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
    if (end == start) end = std::min(start + most, utf8.size());
    std::memset(&event, 0, sizeof(event));
    event.type = SDL_TEXTINPUT;
    event.text.timestamp = SDL_GetTicks();
    event.text.windowID = window.id();
    std::memcpy(event.text.text, utf8.data() + start, end - start);
    delivered = push(event) && delivered;
    start = end;
  }
  return delivered;
}

bool injectMouseButton(const Window& window, int button, bool down, int x, int y) {
  if (!window.isCreated() || (button != 1 && button != 2)) return false;
  // The framework reads the pointer's place as well as the event's: the pointer goes there first.
  setInjectedPointer(window.id(), x, y);
  SDL_Event event;
  std::memset(&event, 0, sizeof(event));
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.timestamp = SDL_GetTicks();
  event.button.windowID = window.id();
  event.button.which = injectedMouse;
  event.button.button = button == 1 ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  event.button.x = x;
  event.button.y = y;
  return push(event);
}

bool injectMouseMotion(const Window& window, int x, int y) {
  if (!window.isCreated()) return false;
  setInjectedPointer(window.id(), x, y);
  SDL_Event event;
  std::memset(&event, 0, sizeof(event));
  event.type = SDL_MOUSEMOTION;
  event.motion.timestamp = SDL_GetTicks();
  event.motion.windowID = window.id();
  event.motion.which = injectedMouse;
  event.motion.x = x;
  event.motion.y = y;
  return push(event);
}

bool injectWheel(const Window& window, int x, int y) {
  if (!window.isCreated()) return false;
  SDL_Event event;
  std::memset(&event, 0, sizeof(event));
  event.type = SDL_MOUSEWHEEL;
  event.wheel.timestamp = SDL_GetTicks();
  event.wheel.windowID = window.id();
  event.wheel.which = injectedMouse;
  event.wheel.x = x;
  event.wheel.y = y;
  event.wheel.preciseX = static_cast<float>(x);
  event.wheel.preciseY = static_cast<float>(y);
  event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  // The wheel turns where the injected pointer is, when it has been put somewhere.
  injectedPointer(window.id(), event.wheel.mouseX, event.wheel.mouseY);
  return push(event);
}

bool injectClose(const Window& window) {
  if (!window.isCreated()) return false;
  SDL_Event event;
  std::memset(&event, 0, sizeof(event));
  event.type = SDL_WINDOWEVENT;
  event.window.timestamp = SDL_GetTicks();
  event.window.windowID = window.id();
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  return push(event);
}

}  // namespace kelmwin
