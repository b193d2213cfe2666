/*
 * Turns test pixels into the exact bytes of cursor files. Small helpers write little-endian 16-
 * and 32-bit fields. Picture builders make bitmap or PNG entries, a directory wraps them into a
 * static cursor or icon file, and chunk builders nest such files into an animated RIFF cursor.
 * Nothing keeps state: each call returns a fresh vector, so pieces compose by nesting calls, as
 * dot does. Inputs go unchecked: colors and mask must hold width times height values.
 */
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Builds Windows cursor files in memory, byte for byte as the formats lay them out.
namespace cursorbuilder {

// Low byte first, so 0x0102 is written 02 01; only the low 16 bits of value are kept.
inline void put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

// The low half goes first, keeping every field little-endian.
inline void put32(std::vector<uint8_t>& out, uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

// Exactly four characters and no terminator, as chunk and form ids take.
inline void putId(std::vector<uint8_t>& out, const char* id) { out.insert(out.end(), id, id + 4); }

// A bitmap entry. colors: one value per pixel, rows from the top; a palette index for 1, 4 and
// 8 bits, 0xAARRGGBB otherwise. mask: one 0/1 per pixel (1 = transparent).
inline std::vector<uint8_t> bitmap(int width, int height, int bpp, const std::vector<uint32_t>& colors,
                                   const std::vector<int>& mask, const std::vector<uint32_t>& palette = {}) {
  std::vector<uint8_t> out;
  // The header's own length: nine 32-bit and two 16-bit fields, 36 + 4 = 40 bytes.
  put32(out, 40);
  put32(out, width);
  // Twice the height, because as many mask rows follow the colour rows.
  put32(out, height * 2);
  put16(out, 1);
  put16(out, bpp);
  put32(out, 0);  // uncompressed
  put32(out, 0);
  put32(out, 0);
  put32(out, 0);
  // The palette length goes in as the colour count, and each entry follows as a 32-bit value.
  put32(out, static_cast<uint32_t>(palette.size()));
  put32(out, 0);
  for (uint32_t entry : palette) put32(out, entry);
  // Rows are padded to a multiple of 4 bytes: width 2 at 4 bits is 8 bits, so (8 + 31) / 32 * 4 =
  // 4 bytes; at 24 bits it is (48 + 31) / 32 * 4 = 8.
  const size_t colorStride = (static_cast<size_t>(width) * bpp + 31) / 32 * 4;
  const size_t maskStride = (static_cast<size_t>(width) + 31) / 32 * 4;
  // colors are given from the top, but rows are written from the last one up.
  for (int row = height - 1; row >= 0; --row) {  // bottom-up
    std::vector<uint8_t> line(colorStride, 0);
    for (int x = 0; x < width; ++x) {
      const uint32_t value = colors[row * width + x];
      if (bpp == 32) {
        std::memcpy(&line[x * 4], &value, 4);
      } else if (bpp == 24) {
        // Blue, green, red: the low byte of 0xAARRGGBB first, with alpha dropped.
        line[x * 3] = value & 0xFF;
        line[x * 3 + 1] = (value >> 8) & 0xFF;
        line[x * 3 + 2] = (value >> 16) & 0xFF;
      } else {
        // Sub-byte pixels fill a byte from its high bits. At 4 bits, pixel 0 shifts by 4 into the
        // high nibble and pixel 1 by 0 into the low one. Values must fit in bpp bits.
        const size_t bit = static_cast<size_t>(x) * bpp;
        line[bit / 8] |= static_cast<uint8_t>(value << (8 - bpp - bit % 8));
      }
    }
    out.insert(out.end(), line.begin(), line.end());
  }
  for (int row = height - 1; row >= 0; --row) {
    std::vector<uint8_t> line(maskStride, 0);
    // A set bit marks the pixel transparent; pixel 0 takes the top bit, 0x80, of its byte.
    for (int x = 0; x < width; ++x)
      if (mask[row * width + x]) line[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    out.insert(out.end(), line.begin(), line.end());
  }
  return out;
}

// A PNG picture of straight RGBA pixels.
inline std::vector<uint8_t> png(int width, int height, const std::vector<uint8_t>& rgba) {
  // libpng's simplified write API wants the struct zeroed apart from the fields set here; the rows
  // are packed RGBA, width * 4 bytes each.
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With no buffer the first call only reports the size needed. The second writes into a buffer of
  // that size, and resize keeps what was actually written.
  png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
  std::vector<uint8_t> out(size);
  png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr);
  out.resize(size);
  return out;
}

// width and height need not match the picture: a test states 0 x 0 for a 1024-pixel PNG.
struct Entry {
  int width, height;  // as the directory states them
  int hotspotX, hotspotY;
  std::vector<uint8_t> picture;
};

// A cursor (type 2) or icon (type 1) directory with its pictures.
inline std::vector<uint8_t> directory(const std::vector<Entry>& entries, int type = 2) {
  std::vector<uint8_t> out;
  put16(out, 0);
  put16(out, type);
  put16(out, static_cast<uint32_t>(entries.size()));
  // The first picture starts after the 6-byte header and 16 bytes per entry, so at 22 for one
  // entry.
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(entries.size());
  for (const Entry& entry : entries) {
    // One byte each, so a size of 256 wraps to 0.
    out.push_back(static_cast<uint8_t>(entry.width));
    out.push_back(static_cast<uint8_t>(entry.height));
    out.push_back(0);
    out.push_back(0);
    put16(out, entry.hotspotX);
    put16(out, entry.hotspotY);
    put32(out, static_cast<uint32_t>(entry.picture.size()));
    put32(out, offset);
    // Each offset advances by the picture before it, so pictures appended in entry order land
    // where the entries say.
    offset += static_cast<uint32_t>(entry.picture.size());
  }
  for (const Entry& entry : entries) out.insert(out.end(), entry.picture.begin(), entry.picture.end());
  return out;
}

// The size counts only the body, and one pad byte follows an odd body: a 5-byte body is stated as
// 5 and takes 14 bytes in all.
inline std::vector<uint8_t> chunk(const char* id, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> out;
  putId(out, id);
  put32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() & 1) out.push_back(0);
  return out;
}

inline std::vector<uint8_t> anih(uint32_t frames, uint32_t steps, uint32_t rate, uint32_t flags = 1) {
  std::vector<uint8_t> body;
  put32(body, 36);
  put32(body, frames);
  put32(body, steps);
  put32(body, 0);
  put32(body, 0);
  put32(body, 0);
  put32(body, 0);
  put32(body, rate);
  // The tests pass 0 here for a file they expect to be refused as raw bitmap frames.
  put32(body, flags);
  return chunk("anih", body);
}

// Used for the "rate" and "seq " chunks: one 32-bit value per step.
inline std::vector<uint8_t> table(const char* id, const std::vector<uint32_t>& values) {
  std::vector<uint8_t> body;
  for (uint32_t value : values) put32(body, value);
  return chunk(id, body);
}

inline std::vector<uint8_t> frameList(const std::vector<std::vector<uint8_t>>& icons) {
  std::vector<uint8_t> body;
  putId(body, "fram");
  for (const auto& icon : icons) {
    const auto sub = chunk("icon", icon);
    body.insert(body.end(), sub.begin(), sub.end());
  }
  return chunk("LIST", body);
}

// The RIFF size counts the "ACON" id and all chunks, not the first 8 bytes.
inline std::vector<uint8_t> riff(const std::vector<std::vector<uint8_t>>& chunks) {
  std::vector<uint8_t> body;
  putId(body, "ACON");
  for (const auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
  std::vector<uint8_t> out;
  putId(out, "RIFF");
  put32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// A one-pixel cursor of one colour, for animation frames.
inline std::vector<uint8_t> dot(uint32_t argb, int hotspot = 0) {
  // 22 directory bytes plus a 48-byte bitmap (40 header, 4 colour, 4 mask) make 70, an even count,
  // so its icon chunk takes no pad.
  return directory({{1, 1, hotspot, hotspot, bitmap(1, 1, 32, {argb}, {0})}});
}

}  // namespace cursorbuilder
