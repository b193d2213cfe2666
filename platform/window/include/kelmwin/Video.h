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

}  // namespace kelmwin
