#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "kelmwin/CursorImage.h"

namespace kelmwin {

// Largest cursor picture accepted, in either direction.
constexpr int maxCursorSide = 1024;

// Decodes an icon or cursor directory (".cur", ".ico" and the frames of ".ani"), taking the
// entry nearest 32 x 32 that decodes. False with the reason in error.
bool decodeIconDirectory(const uint8_t* data, size_t size, CursorImage& out, std::string& error);

}  // namespace kelmwin
