#pragma once

// Windows virtual-key codes: the key codes every input consumer of the framework expects.
namespace kelmwin::vk {

constexpr int Back = 8;
constexpr int Tab = 9;
constexpr int Return = 13;
constexpr int Shift = 16;
constexpr int Control = 17;
constexpr int Menu = 18;  // either Alt key
constexpr int Pause = 19;
constexpr int Capital = 20;
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int Prior = 33;  // Page Up
constexpr int Next = 34;   // Page Down
constexpr int End = 35;
constexpr int Home = 36;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int Snapshot = 44;  // Print Screen
constexpr int Insert = 45;
constexpr int Delete = 46;
constexpr int Key0 = 48;  // '0' to '9' are 48 to 57
constexpr int KeyA = 65;  // 'A' to 'Z' are 65 to 90
constexpr int LWin = 91;
constexpr int RWin = 92;
constexpr int Apps = 93;
constexpr int Numpad0 = 96;  // keypad 0 to 9 are 96 to 105
constexpr int Multiply = 106;
constexpr int Add = 107;
constexpr int Subtract = 109;
constexpr int Decimal = 110;
constexpr int Divide = 111;
constexpr int F1 = 112;  // F1 to F24 are 112 to 135
constexpr int F4 = 115;
constexpr int F10 = 121;
constexpr int F24 = 135;
constexpr int NumLock = 144;
constexpr int ScrollLock = 145;
constexpr int Oem1 = 186;  // ;:
constexpr int OemPlus = 187;
constexpr int OemComma = 188;
constexpr int OemMinus = 189;
constexpr int OemPeriod = 190;
constexpr int Oem2 = 191;  // /?
constexpr int Oem3 = 192;  // `~
constexpr int Oem4 = 219;  // [{
constexpr int Oem5 = 220;  // \|
constexpr int Oem6 = 221;  // ]}
constexpr int Oem7 = 222;  // '"
constexpr int Oem102 = 226;  // the extra key left of Z on non-US keyboards

}  // namespace kelmwin::vk
