#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kelmwin/CursorFile.h"

struct SDL_Cursor;

namespace kelmwin {

// A mouse cursor the system can show: one system cursor per frame, stepped by the layer when
// animated. One cursor is selected at a time for every window.
class Cursor {
 public:
  ~Cursor();
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;

  // Makes a cursor from decoded data; null, with the reason in error, when the system refuses
  // (no display, or a driver without colour cursors).
  static std::unique_ptr<Cursor> create(const CursorFile& file, std::string* error = nullptr);

  // Loads a ".cur" or ".ani" file and makes its cursor; null with the reason in error.
  static std::unique_ptr<Cursor> load(const std::string& path, std::string* error = nullptr);

  // Shows this cursor over the windows; null selects the default arrow. An animated cursor
  // starts at its first step.
  static void select(const Cursor* cursor);

  // The selected cursor; null for the default arrow.
  static const Cursor* selected();

  // Shows or hides the mouse cursor over the windows.
  static void setVisible(bool visible);
  static bool isVisible();

  // Shows the frame the selected animated cursor's clock has reached; the pump calls it.
  static void animate();

  bool isAnimated() const { return steps_.size() > 1; }

 private:
  Cursor() = default;

  std::vector<SDL_Cursor*> frames_;
  std::vector<CursorStep> steps_;
  int cycleJiffies_ = 0;
};

}  // namespace kelmwin
