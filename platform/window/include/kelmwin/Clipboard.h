#pragma once

#include <string>

namespace kelmwin {

// Puts UTF-8 text on the clipboard; false without a display or when the system refuses.
bool setClipboardText(const std::string& text);

// The clipboard's text as UTF-8; "" when it holds none or there is no display.
std::string clipboardText();

}  // namespace kelmwin
