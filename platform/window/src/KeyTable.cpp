/*
 * Maps an SDL key to a Windows virtual-key code by a linear search of one table of named keys. The
 * search goes first by the symbol the layout gives (keycode), then by the key's position
 * (scancode). Letters and digits are computed from ranges instead of listed. Each search takes the
 * first matching row, so several rows may share a virtual key (both Shift keys give vk::Shift),
 * but a keycode or scancode listed twice would only ever reach its first row.
 */
#include "KeyTable.h"

#include <iterator>

#include "kelmwin/VirtualKey.h"

namespace kelmwin {
namespace {

// One row: a key's symbol and position, and the virtual key both lead to. A keycode of
// SDLK_UNKNOWN, as in the non-US backslash row, makes the row reachable by scancode alone.
struct KeyEntry {
  SDL_Scancode scancode;
  SDL_Keycode keycode;
  int virtualKey;
};

// The one table from SDL keys to virtual keys, apart from letters and digits.
constexpr KeyEntry keyTable[] = {
    {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, vk::Back},
    {SDL_SCANCODE_TAB, SDLK_TAB, vk::Tab},
    {SDL_SCANCODE_RETURN, SDLK_RETURN, vk::Return},
    {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, vk::Return},
    {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, vk::Shift},
    {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, vk::Shift},
    {SDL_SCANCODE_LCTRL, SDLK_LCTRL, vk::Control},
    {SDL_SCANCODE_RCTRL, SDLK_RCTRL, vk::Control},
    {SDL_SCANCODE_LALT, SDLK_LALT, vk::Menu},
    {SDL_SCANCODE_RALT, SDLK_RALT, vk::Menu},
    {SDL_SCANCODE_PAUSE, SDLK_PAUSE, vk::Pause},
    {SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, vk::Capital},
    {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, vk::Escape},
    {SDL_SCANCODE_SPACE, SDLK_SPACE, vk::Space},
    {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, vk::Prior},
    {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, vk::Next},
    {SDL_SCANCODE_END, SDLK_END, vk::End},
    {SDL_SCANCODE_HOME, SDLK_HOME, vk::Home},
    {SDL_SCANCODE_LEFT, SDLK_LEFT, vk::Left},
    {SDL_SCANCODE_UP, SDLK_UP, vk::Up},
    {SDL_SCANCODE_RIGHT, SDLK_RIGHT, vk::Right},
    {SDL_SCANCODE_DOWN, SDLK_DOWN, vk::Down},
    {SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, vk::Snapshot},
    {SDL_SCANCODE_INSERT, SDLK_INSERT, vk::Insert},
    {SDL_SCANCODE_DELETE, SDLK_DELETE, vk::Delete},
    {SDL_SCANCODE_LGUI, SDLK_LGUI, vk::LWin},
    {SDL_SCANCODE_RGUI, SDLK_RGUI, vk::RWin},
    {SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, vk::Apps},
    {SDL_SCANCODE_KP_0, SDLK_KP_0, vk::Numpad0},
    {SDL_SCANCODE_KP_1, SDLK_KP_1, vk::Numpad0 + 1},
    {SDL_SCANCODE_KP_2, SDLK_KP_2, vk::Numpad0 + 2},
    {SDL_SCANCODE_KP_3, SDLK_KP_3, vk::Numpad0 + 3},
    {SDL_SCANCODE_KP_4, SDLK_KP_4, vk::Numpad0 + 4},
    {SDL_SCANCODE_KP_5, SDLK_KP_5, vk::Numpad0 + 5},
    {SDL_SCANCODE_KP_6, SDLK_KP_6, vk::Numpad0 + 6},
    {SDL_SCANCODE_KP_7, SDLK_KP_7, vk::Numpad0 + 7},
    {SDL_SCANCODE_KP_8, SDLK_KP_8, vk::Numpad0 + 8},
    {SDL_SCANCODE_KP_9, SDLK_KP_9, vk::Numpad0 + 9},
    {SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, vk::Multiply},
    {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, vk::Add},
    {SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, vk::Subtract},
    {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, vk::Decimal},
    {SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, vk::Divide},
    {SDL_SCANCODE_F1, SDLK_F1, vk::F1},
    {SDL_SCANCODE_F2, SDLK_F2, vk::F1 + 1},
    {SDL_SCANCODE_F3, SDLK_F3, vk::F1 + 2},
    {SDL_SCANCODE_F4, SDLK_F4, vk::F1 + 3},
    {SDL_SCANCODE_F5, SDLK_F5, vk::F1 + 4},
    {SDL_SCANCODE_F6, SDLK_F6, vk::F1 + 5},
    {SDL_SCANCODE_F7, SDLK_F7, vk::F1 + 6},
    {SDL_SCANCODE_F8, SDLK_F8, vk::F1 + 7},
    {SDL_SCANCODE_F9, SDLK_F9, vk::F1 + 8},
    {SDL_SCANCODE_F10, SDLK_F10, vk::F1 + 9},
    {SDL_SCANCODE_F11, SDLK_F11, vk::F1 + 10},
    {SDL_SCANCODE_F12, SDLK_F12, vk::F1 + 11},
    {SDL_SCANCODE_F13, SDLK_F13, vk::F1 + 12},
    {SDL_SCANCODE_F14, SDLK_F14, vk::F1 + 13},
    {SDL_SCANCODE_F15, SDLK_F15, vk::F1 + 14},
    {SDL_SCANCODE_F16, SDLK_F16, vk::F1 + 15},
    {SDL_SCANCODE_F17, SDLK_F17, vk::F1 + 16},
    {SDL_SCANCODE_F18, SDLK_F18, vk::F1 + 17},
    {SDL_SCANCODE_F19, SDLK_F19, vk::F1 + 18},
    {SDL_SCANCODE_F20, SDLK_F20, vk::F1 + 19},
    {SDL_SCANCODE_F21, SDLK_F21, vk::F1 + 20},
    {SDL_SCANCODE_F22, SDLK_F22, vk::F1 + 21},
    {SDL_SCANCODE_F23, SDLK_F23, vk::F1 + 22},
    {SDL_SCANCODE_F24, SDLK_F24, vk::F24},
    {SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, vk::NumLock},
    {SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, vk::ScrollLock},
    {SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, vk::Oem1},
    {SDL_SCANCODE_EQUALS, SDLK_EQUALS, vk::OemPlus},
    {SDL_SCANCODE_COMMA, SDLK_COMMA, vk::OemComma},
    {SDL_SCANCODE_MINUS, SDLK_MINUS, vk::OemMinus},
    {SDL_SCANCODE_PERIOD, SDLK_PERIOD, vk::OemPeriod},
    {SDL_SCANCODE_SLASH, SDLK_SLASH, vk::Oem2},
    {SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, vk::Oem3},
    {SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, vk::Oem4},
    {SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, vk::Oem5},
    {SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, vk::Oem6},
    {SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, vk::Oem7},
    {SDL_SCANCODE_NONUSBACKSLASH, SDLK_UNKNOWN, vk::Oem102},
};

// Letters by symbol: SDLK_a..SDLK_z are contiguous, so SDLK_c gives vk::KeyA + 2. Digits are
// counted from SDLK_0 the same way. 0 means neither.
int letterOrDigitFromKeycode(SDL_Keycode keycode) {
  if (keycode >= SDLK_a && keycode <= SDLK_z) return vk::KeyA + (keycode - SDLK_a);
  if (keycode >= SDLK_0 && keycode <= SDLK_9) return vk::Key0 + (keycode - SDLK_0);
  return 0;
}

// SDL's scancodes run 1..9 and then 0, while the virtual keys run 0..9. So 1..9 are offset by one
// and 0 is handled alone: SDL_SCANCODE_3 gives vk::Key0 + 1 + 2 = vk::Key0 + 3.
int letterOrDigitFromScancode(SDL_Scancode scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return vk::KeyA + (scancode - SDL_SCANCODE_A);
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return vk::Key0 + 1 + (scancode - SDL_SCANCODE_1);
  if (scancode == SDL_SCANCODE_0) return vk::Key0;
  return 0;
}

}  // namespace

// The symbol decides before the position, so letters and digits follow the active layout and the
// position is only a fallback.
int virtualKeyFor(SDL_Keycode keycode, SDL_Scancode scancode) {
  // Without this guard an unknown keycode would match the SDLK_UNKNOWN row and every unmapped
  // symbol would become vk::Oem102.
  if (keycode != SDLK_UNKNOWN) {
    for (const KeyEntry& entry : keyTable)
      if (entry.keycode == keycode) return entry.virtualKey;
    // Reached only when no table row has this keycode. The keypad digits have their own keycodes
    // and reach vk::Numpad0.. through the table, not this range.
    if (int key = letterOrDigitFromKeycode(keycode)) return key;
  }
  // A symbol this table does not know (an accented letter, a French digit row): use the
  // key's place on the keyboard.
  for (const KeyEntry& entry : keyTable)
    if (entry.scancode == scancode) return entry.virtualKey;
  // 0 for a key known by neither its symbol nor its position.
  return letterOrDigitFromScancode(scancode);
}

}  // namespace kelmwin
