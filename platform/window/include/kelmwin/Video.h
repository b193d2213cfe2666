#pragma once

#include <string>

namespace kelmwin {

// Starts the video and event side of SDL once; later calls only answer whether it runs.
// Prefers the X11 driver unless SDL_VIDEODRIVER names another. False without a display.
bool initVideo();

// Whether the video side is running.
bool videoRunning();

// Name of the running video driver ("x11", "dummy", ...), "" when none runs.
std::string videoDriver();

// Stops the video side; windows and cursors must be gone by then.
void shutdownVideo();

// What the application keeps when the connection to the display is lost (the X server ended,
// or cut this program off): nothing can be shown or asked of the window system from there on,
// and the process ends with code 1 once the loss is said in one line (log and standard error).
// The handler runs before that, inside the window system's failing call, only on the thread
// that started the video side: it may keep what it can without the window layer or the
// graphics driver, and may end the process itself. Null for none.
using DisplayLostHandler = void (*)();
void setDisplayLostHandler(DisplayLostHandler handler);

}  // namespace kelmwin
