#pragma once

namespace kelmwin {

class Window;

// Keeps the mouse reporting to the focused window while a button is held outside it (true),
// or lets it go (false). False when the system refuses.
bool captureMouse(bool capture);

// The cursor position in the window's client coordinates, also when the cursor is outside the
// client area (there the values are negative or beyond the size, as over the bars beside a
// scaled picture). A window given injected pointer input answers where injection put it (see
// InputInjection.h). False without a window.
bool cursorPosition(const Window& window, int& x, int& y);

}  // namespace kelmwin
