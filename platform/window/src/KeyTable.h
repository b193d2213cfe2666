#pragma once

#include <SDL_keyboard.h>

namespace kelmwin {

// The Windows virtual-key code of a key: letters and digits follow the keyboard layout as on
// Windows; keys the layout gives no known symbol fall back to their position. 0 when none fits.
int virtualKeyFor(SDL_Keycode keycode, SDL_Scancode scancode);

}  // namespace kelmwin
