#include "EventTranslator.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "InjectedPointer.h"
#include "KeyTable.h"
#include "X11Pointer.h"
#include "X11WindowEvents.h"
#include "kelmwin/VirtualKey.h"
#include "kelmwin/Window.h"

namespace kelmwin {
namespace {

// A two-finger tap: both fingers down together, the first lifted within this time, neither
// having moved further than this many pixels.
constexpr Uint32 tapMilliseconds = 300;
constexpr float tapSlop = 20.0f;

Message messageFor(MessageType type, Window* window) {
  Message message;
  message.type = type;
  message.window = window;
  return message;
}

void addModifiers(Message& message) {
  const SDL_Keymod mod = SDL_GetModState();
  message.control = (mod & KMOD_CTRL) != 0;
  message.shift = (mod & KMOD_SHIFT) != 0;
}

// Decodes UTF-8 into code points; a malformed sequence is skipped byte by byte.
std::vector<unsigned int> codePoints(const char* text) {
  std::vector<unsigned int> result;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    const unsigned char lead = *p;
    int length = 0;
    unsigned int code = 0;
    if (lead < 0x80) { length = 1; code = lead; }
    else if (lead >= 0xC2 && lead < 0xE0) { length = 2; code = lead & 0x1F; }
    else if (lead >= 0xE0 && lead < 0xF0) { length = 3; code = lead & 0x0F; }
    else if (lead >= 0xF0 && lead < 0xF5) { length = 4; code = lead & 0x07; }
    else { ++p; continue; }
    int i = 1;
    for (; i < length; ++i) {
      if ((p[i] & 0xC0) != 0x80) break;
      code = (code << 6) | (p[i] & 0x3F);
    }
    if (i < length) { ++p; continue; }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool invalid = code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF);
    if (!overlong && !invalid) result.push_back(code);
    p += length;
  }
  return result;
}

// Sets a pointer message's place in client pixels: the display's devices report places on the
// surface, the injected mouse in the client's pixels already.
void place(Message& message, const Window& window, Uint32 which, Sint32 x, Sint32 y) {
  message.x = static_cast<float>(x);
  message.y = static_cast<float>(y);
  if (which != injectedMouse) window.surfaceToClient(message.x, message.y);
}

// The window of a touch: the one the event names, else the only window there is.
Window* touchWindow(Uint32 windowId) {
  if (Window* window = Window::fromId(windowId)) return window;
  Window* only = nullptr;
  int count = 0;
  Window::forEach([&](Window& window) { only = &window; ++count; });
  return count == 1 ? only : nullptr;
}

}  // namespace

void EventTranslator::translate(const SDL_Event& event, std::vector<Message>& out) {
  switch (event.type) {
    case SDL_QUIT:
      // A signal or the session asking to end: every window is asked to close.
      Window::forEach([&](Window& window) { out.push_back(messageFor(MessageType::Close, &window)); });
      break;
    case SDL_WINDOWEVENT:
      translateWindowEvent(event.window, out);
      break;
    case SDL_SYSWMEVENT:
      // What SDL makes of a window-system event comes before it reads the next one.
      reportedButton_ = ReportedButton();
      Window::forEach([&](Window& window) {
        if (x11WindowDestroyed(event.syswm, window.nativeHandle())) out.push_back(messageFor(MessageType::Destroy, &window));
        int x = 0, y = 0;
        if (x11ButtonIn(event.syswm, window.nativeHandle(), x, y)) reportedButton_ = {window.id(), x, y};
      });
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      translateKey(event.key, out);
      break;
    case SDL_TEXTINPUT:
      translateText(event.text, out);
      break;
    case SDL_MOUSEMOTION: {
      Message message;
      if (!pointerMessage(MessageType::MouseMove, event.motion.windowID, event.motion.which, event.motion.x, event.motion.y,
                          message))
        break;
      addModifiers(message);
      out.push_back(message);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      MessageType type;
      if (event.button.button == SDL_BUTTON_LEFT) type = down ? MessageType::LeftButtonDown : MessageType::LeftButtonUp;
      else if (event.button.button == SDL_BUTTON_RIGHT) type = down ? MessageType::RightButtonDown : MessageType::RightButtonUp;
      else break;  // the window knows only the left and right buttons
      Message message;
      if (!pointerMessage(type, event.button.windowID, event.button.which, event.button.x, event.button.y, message)) break;
      addModifiers(message);
      out.push_back(message);
      break;
    }
    case SDL_MOUSEWHEEL: {
      const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      const int vertical = static_cast<int>(std::lround(event.wheel.preciseY * flip * 120.0f));
      const int horizontal = static_cast<int>(std::lround(event.wheel.preciseX * flip * 120.0f));
      Message message;
      if (!pointerMessage(MessageType::MouseWheel, event.wheel.windowID, event.wheel.which, event.wheel.mouseX,
                          event.wheel.mouseY, message))
        break;
      addModifiers(message);
      if (vertical != 0) {
        message.wheelDelta = vertical;
        out.push_back(message);
      }
      if (horizontal != 0) {
        message.type = MessageType::MouseHWheel;
        message.wheelDelta = horizontal;
        out.push_back(message);
      }
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      translateTouch(event.tfinger, out);
      break;
    default:
      break;
  }
}

bool EventTranslator::pointerMessage(MessageType type, Uint32 windowId, Uint32 which, Sint32 x, Sint32 y,
                                     Message& message) const {
  // Made of a button event the X server reported: the server's window and place. SDL gives the
  // place it last knew, and when that lies outside the window, names no window at all.
  if (reportedButton_.windowId != 0 && which != injectedMouse && which != SDL_TOUCH_MOUSEID) {
    windowId = reportedButton_.windowId;
    x = reportedButton_.x;
    y = reportedButton_.y;
  }
  Window* window = Window::fromId(windowId);
  if (!window || ignoredPointerDevice(windowId, which)) return false;
  message = messageFor(type, window);
  place(message, *window, which, x, y);
  return true;
}

void EventTranslator::translateWindowEvent(const SDL_WindowEvent& event, std::vector<Message>& out) {
  Window* window = Window::fromId(event.windowID);
  if (!window) return;
  switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      // The client size stays; the message tells that the picture is shown anew.
      Message message = messageFor(MessageType::Size, window);
      message.width = window->clientWidth();
      message.height = window->clientHeight();
      const bool maximized = (SDL_GetWindowFlags(window->nativeHandle()) & SDL_WINDOW_MAXIMIZED) != 0;
      message.sizeKind = maximized ? SizeKind::Maximized : SizeKind::Restored;
      out.push_back(message);
      break;
    }
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: {
      Message message = messageFor(MessageType::Size, window);
      message.width = window->clientWidth();
      message.height = window->clientHeight();
      message.sizeKind = event.event == SDL_WINDOWEVENT_MAXIMIZED ? SizeKind::Maximized : SizeKind::Restored;
      out.push_back(message);
      break;
    }
    case SDL_WINDOWEVENT_MINIMIZED: {
      Message size = messageFor(MessageType::Size, window);
      size.sizeKind = SizeKind::Minimized;
      out.push_back(size);
      // A minimised window has lost the focus, whether or not the system says so too.
      if (window->isFocused()) {
        window->setFocused(false);
        Message activate = messageFor(MessageType::Activate, window);
        activate.activation = Activation::Inactive;
        activate.minimized = true;
        out.push_back(activate);
      }
      break;
    }
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST: {
      // Only changes are reported, as the system's activation message does.
      const bool gained = event.event == SDL_WINDOWEVENT_FOCUS_GAINED;
      if (window->isFocused() == gained) break;
      window->setFocused(gained);
      Message message = messageFor(MessageType::Activate, window);
      message.activation = gained ? Activation::Active : Activation::Inactive;
      out.push_back(message);
      break;
    }
    case SDL_WINDOWEVENT_CLOSE:
      out.push_back(messageFor(MessageType::Close, window));
      break;
    default:
      break;
  }
}

void EventTranslator::translateKey(const SDL_KeyboardEvent& event, std::vector<Message>& out) {
  Window* window = Window::fromId(event.windowID);
  if (!window) return;
  const int key = virtualKeyFor(event.keysym.sym, event.keysym.scancode);
  const bool alt = (event.keysym.mod & KMOD_ALT) != 0 || key == vk::Menu;
  const bool control = (event.keysym.mod & KMOD_CTRL) != 0;
  // As on Windows: keys typed with Alt (but not AltGr-like Ctrl+Alt), Alt itself and F10 are system keys.
  const bool system = key == vk::F10 || (alt && !control);
  const bool down = event.type == SDL_KEYDOWN;
  MessageType type = down ? (system ? MessageType::SysKeyDown : MessageType::KeyDown)
                          : (system ? MessageType::SysKeyUp : MessageType::KeyUp);
  Message message = messageFor(type, window);
  message.key = key;
  message.repeat = event.repeat != 0;
  message.alt = alt;
  message.control = control;
  message.shift = (event.keysym.mod & KMOD_SHIFT) != 0;
  out.push_back(message);
}

void EventTranslator::translateText(const SDL_TextInputEvent& event, std::vector<Message>& out) {
  Window* window = Window::fromId(event.windowID);
  if (!window) return;
  for (unsigned int code : codePoints(event.text)) {
    Message message = messageFor(MessageType::Char, window);
    message.character = code;
    out.push_back(message);
  }
}

void EventTranslator::translateTouch(const SDL_TouchFingerEvent& event, std::vector<Message>& out) {
  Window* window = touchWindow(event.windowID);
  if (!window) return;
  // Fingers of a window that is gone will never be lifted; they must not hold a place.
  fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(),
                                [](const Finger& f) { return Window::fromId(f.windowId) == nullptr; }),
                 fingers_.end());
  int index = -1;
  for (size_t i = 0; i < fingers_.size(); ++i)
    if (fingers_[i].touchId == event.touchId && fingers_[i].fingerId == event.fingerId) index = static_cast<int>(i);

  // The system gives positions as fractions of the window's surface.
  float x = event.x * static_cast<float>(window->surfaceWidth());
  float y = event.y * static_cast<float>(window->surfaceHeight());
  window->surfaceToClient(x, y);
  auto message = [&](MessageType type, int at) {
    Message result = messageFor(type, window);
    result.touchIndex = at;
    result.fingerId = static_cast<int64_t>(event.fingerId);
    result.x = x;
    result.y = y;
    return result;
  };
  auto gesture = [&](GestureKind kind) {
    Message result = messageFor(MessageType::Gesture, window);
    result.gesture = kind;
    result.x = x;
    result.y = y;
    return result;
  };

  if (event.type == SDL_FINGERDOWN) {
    if (index >= 0) return;  // already down: the system repeated itself
    if (fingers_.empty()) {
      out.push_back(messageFor(MessageType::GestureNotify, window));
      out.push_back(gesture(GestureKind::Begin));
      tapPossible_ = false;
    }
    fingers_.push_back({window->id(), event.touchId, event.fingerId, x, y});
    out.push_back(message(MessageType::TouchDown, static_cast<int>(fingers_.size()) - 1));
    if (fingers_.size() == 2) {
      tapPossible_ = true;
      secondDownAt_ = event.timestamp;
    } else {
      tapPossible_ = false;
    }
    return;
  }
  if (index < 0) return;  // a finger we never saw go down
  const Finger& finger = fingers_[index];
  if (std::fabs(x - finger.downX) > tapSlop || std::fabs(y - finger.downY) > tapSlop) tapPossible_ = false;
  if (event.type == SDL_FINGERMOTION) {
    out.push_back(message(MessageType::TouchMove, index));
    return;
  }
  const bool pairParts = fingers_.size() == 2;
  fingers_.erase(fingers_.begin() + index);
  out.push_back(message(MessageType::TouchUp, index));
  if (tapPossible_ && pairParts && event.timestamp - secondDownAt_ <= tapMilliseconds)
    out.push_back(gesture(GestureKind::TwoFingerTap));
  if (pairParts) tapPossible_ = false;
  if (fingers_.empty()) out.push_back(gesture(GestureKind::End));
}

}  // namespace kelmwin
