#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "kelmwin/CursorImage.h"

namespace kelmwin {

// Whether the bytes begin with the PNG signature.
bool isPng(const uint8_t* data, size_t size);

// Decodes a PNG picture of an icon entry into RGBA; the hotspot is left alone.
bool decodeIconPng(const uint8_t* data, size_t size, CursorImage& out, std::string& error);

}  // namespace kelmwin
