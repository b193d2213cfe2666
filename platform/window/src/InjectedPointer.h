#pragma once

#include <SDL_stdinc.h>

namespace kelmwin {

// Injected pointer input stands for a mouse of its own, which the display does not know. Its
// events carry this device number. Once a window has been given one, its pointer is where
// injection last put it: the display's own pointer, which other programs on a shared display
// move at any moment, no longer counts there, neither its place nor its events.
constexpr Uint32 injectedMouse = 0x6b656c6d;

void setInjectedPointer(Uint32 windowId, int surfaceX, int surfaceY);

// The place injection last put the window's pointer, in surface pixels; false when it never did.
bool injectedPointer(Uint32 windowId, int& surfaceX, int& surfaceY);

// Whether a pointer event of this device belongs to a device the window does not listen to.
bool ignoredPointerDevice(Uint32 windowId, Uint32 which);

}  // namespace kelmwin
