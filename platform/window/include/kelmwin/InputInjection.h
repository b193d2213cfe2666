#pragma once

#include <string>

namespace kelmwin {

class Window;

// Test hooks: put input into the system's event queue for the window, as the devices would,
// so that the next pump() delivers it like real input. False when the window does not exist,
// the key name is unknown, or the queue refuses the event.
//
// The pointer events come from a mouse of their own, which the display does not know: once a
// window has been given one, cursorPosition() answers where injection put its pointer, and the
// display's own pointer (which other programs sharing the display move) no longer reaches it.
// Its places are client pixels and reach the procedure as given, at whatever scale the window
// shows the picture.

// A key press or release, by the key's name ("A", "Return", "Left", "F5", "Left Alt"), with
// Alt held when alt is set. A modifier key ("Left Ctrl", "Right Shift", "Left Alt", ...)
// pressed here stays held until it is released here: the key events in between carry it.
bool injectKey(const Window& window, const std::string& keyName, bool down, bool alt = false);

// Typed text (UTF-8, any length): longer than one event holds, it goes in pieces of whole
// characters, as an input method sends it.
bool injectText(const Window& window, const std::string& utf8);

// A press or release of the left (1) or right (2) mouse button at a client position; the
// pointer moves there first, as the mouse would have moved it.
bool injectMouseButton(const Window& window, int button, bool down, int x, int y);

// The mouse moved to a client position (the pointer with it).
bool injectMouseMotion(const Window& window, int x, int y);

// Wheel notches: y positive away from the user, x positive to the right.
bool injectWheel(const Window& window, int x, int y);

// The user asked to close the window through its frame.
bool injectClose(const Window& window);

}  // namespace kelmwin
