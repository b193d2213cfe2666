#pragma once

#include <cstddef>
#include <cstdint>

namespace kelmwin {

// Little-endian reads from a byte range whose bounds the caller has checked.
inline uint16_t readU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

inline uint32_t readU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

inline int32_t readI32(const uint8_t* p) { return static_cast<int32_t>(readU32(p)); }

}  // namespace kelmwin
