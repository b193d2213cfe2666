#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "kelmwin/CursorFile.h"

namespace kelmwin {

// Whether the bytes begin as a RIFF "ACON" animated cursor.
bool isAniFile(const uint8_t* data, size_t size);

// Decodes an animated cursor: the "anih" header, optional "rate" and "seq " tables and the
// "icon" frames of the LIST "fram". False with the reason in error.
bool decodeAniFile(const uint8_t* data, size_t size, CursorFile& out, std::string& error);

}  // namespace kelmwin
