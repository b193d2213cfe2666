#pragma once

#include <cstdint>

namespace kelmwin {

class Window;

// What a message reports; modelled on the Windows messages the framework's procedure handles.
enum class MessageType {
  Size,             // the client area changed: width, height, sizeKind
  Close,            // the user asked to close (frame, Alt+F4); nothing is destroyed
  EndSession,       // a signal asks the program to end (see EndSignals.h): a close that cannot be
                    // cancelled; signal, once per process
  Destroy,          // another program destroyed the window (a window manager's kill): it shows nothing more
  Activate,         // the window gained or lost the keyboard focus: activation, minimized
  KeyDown,          // key pressed (or repeated) without Alt: key, repeat
  KeyUp,            // key released: key
  SysKeyDown,       // key pressed while Alt is held (Ctrl not held), Alt itself, or F10
  SysKeyUp,         // the release that matches a SysKeyDown
  Char,             // one character of text input: character
  MouseMove,        // x, y
  LeftButtonDown,   // x, y
  LeftButtonUp,
  RightButtonDown,
  RightButtonUp,
  MouseWheel,       // vertical wheel: wheelDelta, 120 per notch, positive away from the user
  MouseHWheel,      // horizontal wheel: wheelDelta, positive to the right
  TouchDown,        // a finger went down: touchIndex, fingerId, x, y
  TouchUp,          // a finger left: touchIndex (its place before removal), fingerId, x, y
  TouchMove,        // a finger moved: touchIndex, fingerId, x, y
  GestureNotify,    // a touch gesture is about to start: the first finger is going down
  Gesture,          // a step of a touch gesture: gesture (Begin with the first finger down,
                    // TwoFingerTap when the first of two quick, still fingers lifts, End with the last up)
};

// Steps of a touch gesture, with the numbers of the Windows gesture message.
enum class GestureKind { Begin = 1, End = 2, TwoFingerTap = 6 };

// How the client area changed, for Size messages.
enum class SizeKind { Restored = 0, Minimized = 1, Maximized = 2 };

// Focus change, for Activate messages: Inactive 0, Active 1 (the values of the Windows message).
enum class Activation { Inactive = 0, Active = 1, ClickActive = 2 };

// One message for the window procedure. Fields that do not belong to the type stay at their defaults.
struct Message {
  MessageType type = MessageType::MouseMove;
  Window* window = nullptr;

  int key = 0;               // virtual-key code (see VirtualKey.h); 0 when the key has none
  bool repeat = false;       // the key was already down (auto-repeat)
  bool alt = false;          // Alt was held
  unsigned int character = 0;  // Unicode code point of a Char message

  float x = 0, y = 0;        // client coordinates of mouse and touch messages, in pixels
  bool control = false;      // Control held (mouse and wheel messages)
  bool shift = false;        // Shift held (mouse and wheel messages)
  int wheelDelta = 0;        // wheel amount, 120 per notch

  int touchIndex = 0;        // place of the finger among the fingers down, in order of arrival
  int64_t fingerId = 0;      // the system's identifier of the finger

  int width = 0, height = 0;  // client size of a Size message
  SizeKind sizeKind = SizeKind::Restored;

  GestureKind gesture = GestureKind::Begin;

  Activation activation = Activation::Inactive;
  bool minimized = false;    // Activate: the window was minimised

  int signal = 0;            // EndSession: the signal that asked
};

}  // namespace kelmwin
