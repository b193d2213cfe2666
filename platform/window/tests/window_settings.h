#pragma once

#include <string>

#include "kelmwin/Video.h"
#include "kelmwin/Window.h"

namespace kelmtest {

// Whether the tests run on a real X display, where windows are made, mapped and destroyed.
inline bool realDisplay() { return kelmwin::initVideo() && kelmwin::videoDriver() == "x11"; }

// A small window with a GL context where the display can carry one.
inline kelmwin::WindowSettings windowSettings(const std::string& caption, int width, int height,
                                              bool fullscreen = false) {
  kelmwin::WindowSettings result;
  result.caption = caption;
  result.width = width;
  result.height = height;
  result.fullscreen = fullscreen;
  result.opengl = realDisplay();
  return result;
}

}  // namespace kelmtest
