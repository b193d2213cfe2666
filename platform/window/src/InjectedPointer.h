#pragma once

#include <SDL_stdinc.h>

namespace kelmwin {

// Injected pointer input stands for a mouse of its own, which the display does not know. Its
// events carry this device number and their places in client pixels, as injection was given
// them: no round trip through the surface's whole pixels moves them. Once a window has been
// given one, its pointer is where injection last put it: the display's own pointer, which other
// programs on a shared display move at any moment, no longer counts there, neither its place
// nor its events.
constexpr Uint32 injectedMouse = 0x6b656c6d;

void setInjectedPointer(Uint32 windowId, int clientX, int clientY);

// The place injection last put the window's pointer, in client pixels; false when it never did.
bool injectedPointer(Uint32 windowId, int& clientX, int& clientY);

// Whether a pointer event of this device belongs to a device the window does not listen to.
bool ignoredPointerDevice(Uint32 windowId, Uint32 which);

}  // namespace kelmwin
