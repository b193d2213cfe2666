/*
 * Decodes an icon or cursor directory into one RGBA CursorImage. The header must be reserved 0
 * with type 1 or 2, and its 16-byte entries give each picture's size, hotspot and place in the
 * file. Entries are tried in order of closeness to 32 by 32, as PNG or as a bitmap, until one
 * decodes; if none does, the error of the first one tried is reported. Bitmaps are turned from
 * BGRA or palette colours plus their one-bit mask into straight RGBA.
 */
#include "IconDirectory.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ByteReader.h"
#include "IconPng.h"

namespace kelmwin {
namespace {

// One directory entry: a nominal size, used only for ordering, a hotspot that is zero for icons,
// and where its picture lies in the file.
struct Entry {
  int width;
  int height;
  int hotspotX;
  int hotspotY;
  uint32_t offset;
  uint32_t length;
};

// Decodes a device-independent bitmap entry: colour rows followed by the one-bit AND mask,
// both bottom-up, the header's height counting both.
bool decodeBitmap(const uint8_t* data, size_t size, CursorImage& out, std::string& error) {
  // 40 bytes is the smallest header that holds every field read below.
  if (size < 40) { error = "bitmap header cut short"; return false; }
  const uint32_t headerSize = readU32(data);
  const int32_t width = readI32(data + 4);
  const int32_t doubledHeight = readI32(data + 8);
  const int bitCount = readU16(data + 14);
  const uint32_t compression = readU32(data + 16);
  const uint32_t colorsUsed = readU32(data + 32);
  // The pixels start right after the header, so its stated size must lie within the data.
  if (headerSize < 40 || headerSize > size) { error = "bad bitmap header size"; return false; }
  const bool topDown = doubledHeight < 0;
  // The stored height counts both colour and mask rows, and a negative one marks top-down rows:
  // -64 gives 32 rows, top-down.
  const int64_t height = std::llabs(static_cast<int64_t>(doubledHeight)) / 2;
  if (width <= 0 || height <= 0 || width > maxCursorSide || height > maxCursorSide) {
    error = "bitmap of " + std::to_string(width) + "x" + std::to_string(height) + " pixels is no cursor size";
    return false;
  }
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) {
    error = "unsupported bitmap depth " + std::to_string(bitCount);
    return false;
  }
  // Bit fields on a 32-bit entry are the usual BGRA masks; anything else is compressed.
  if (compression != 0 && !(compression == 3 && bitCount == 32)) {
    error = "compressed bitmaps are not supported";
    return false;
  }

  size_t position = headerSize;
  std::vector<uint32_t> palette;
  if (bitCount <= 8) {
    // A colours-used count of 0 means a full palette: 16 entries for 4 bits, 256 for 8.
    size_t colors = colorsUsed ? colorsUsed : (1u << bitCount);
    if (colors > 256) { error = "bitmap palette too large"; return false; }
    if (compression == 0 && position + colors * 4 > size) { error = "bitmap palette cut short"; return false; }
    for (size_t i = 0; i < colors; ++i) palette.push_back(readU32(data + position + i * 4));
    position += colors * 4;
  } else if (compression == 3) {
    position += 12;  // the three masks that may follow a 40-byte header
  }

  const size_t w = static_cast<size_t>(width);
  const size_t h = static_cast<size_t>(height);
  // Rows are padded to 4 bytes: a 32-pixel row at 4 bits takes 16 bytes, and its mask row takes 4.
  const size_t colorStride = (w * bitCount + 31) / 32 * 4;
  const size_t maskStride = (w + 31) / 32 * 4;
  // position is checked against size first, so size - position cannot wrap around.
  if (position > size || colorStride * h > size - position) { error = "bitmap pixels cut short"; return false; }
  const uint8_t* color = data + position;
  const uint8_t* mask = color + colorStride * h;
  // A 32-bit entry may come without its mask; then its own alpha is all there is.
  const bool hasMask = static_cast<size_t>(data + size - mask) >= maskStride * h;
  if (!hasMask && bitCount != 32) { error = "bitmap mask cut short"; return false; }

  out.width = width;
  out.height = static_cast<int>(h);
  out.pixels.assign(w * h * 4, 0);
  bool anyAlpha = false;
  for (size_t row = 0; row < h; ++row) {
    // Stored rows run bottom-up unless marked top-down, so output row 0 comes from the last stored
    // row.
    const size_t sourceRow = topDown ? row : h - 1 - row;
    const uint8_t* colorRow = color + sourceRow * colorStride;
    const uint8_t* maskRow = hasMask ? mask + sourceRow * maskStride : nullptr;
    for (size_t x = 0; x < w; ++x) {
      uint8_t* pixel = &out.pixels[(row * w + x) * 4];
      uint32_t bgra = 0;
      if (bitCount == 32) {
        bgra = readU32(colorRow + x * 4);
      } else if (bitCount == 24) {
        bgra = colorRow[x * 3] | (colorRow[x * 3 + 1] << 8) | (colorRow[x * 3 + 2] << 16);
      } else {
        const size_t bit = x * bitCount;
        // Pixels are packed from the high bits: at 4 bits, x = 3 reads byte 1 with shift 0, its
        // low nibble; at 1 bit, x = 0 reads the top bit of byte 0.
        const unsigned index = (colorRow[bit / 8] >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
        // An index past the palette gives colour 0.
        bgra = index < palette.size() ? palette[index] : 0;
      }
      // The BGRA word holds blue in its low byte, so the bytes are swapped into RGBA order.
      pixel[0] = static_cast<uint8_t>(bgra >> 16);
      pixel[1] = static_cast<uint8_t>(bgra >> 8);
      pixel[2] = static_cast<uint8_t>(bgra);
      const bool masked = maskRow && ((maskRow[x / 8] >> (7 - x % 8)) & 1);
      if (bitCount == 32) {
        pixel[3] = static_cast<uint8_t>(bgra >> 24);
        if (pixel[3]) anyAlpha = true;
      } else if (!masked) {
        // A clear mask bit makes the pixel opaque; a set bit with black colour leaves it fully
        // transparent from the zero fill.
        pixel[3] = 255;
      } else if (pixel[0] | pixel[1] | pixel[2]) {
        // Masked with colour means "invert the screen", which a colour cursor cannot do:
        // black keeps such pixels (an I-beam, say) visible on light backgrounds.
        pixel[0] = pixel[1] = pixel[2] = 0;
        pixel[3] = 255;
      }
    }
  }
  // A 32-bit entry whose alpha is all zero relies on its mask alone.
  if (bitCount == 32 && !anyAlpha && hasMask) {
    // A set mask bit makes the pixel transparent and a clear one opaque, while the colour bytes
    // are kept.
    for (size_t row = 0; row < h; ++row) {
      const uint8_t* maskRow = mask + (topDown ? row : h - 1 - row) * maskStride;
      for (size_t x = 0; x < w; ++x)
        out.pixels[(row * w + x) * 4 + 3] = ((maskRow[x / 8] >> (7 - x % 8)) & 1) ? 0 : 255;
    }
  }
  return true;
}

}  // namespace

bool decodeIconDirectory(const uint8_t* data, size_t size, CursorImage& out, std::string& error) {
  // The first word is reserved and must be 0; the second is 1 for an icon and 2 for a cursor.
  if (size < 6 || readU16(data) != 0 || (readU16(data + 2) != 1 && readU16(data + 2) != 2)) {
    error = "not a cursor or icon file";
    return false;
  }
  const bool cursor = readU16(data + 2) == 2;
  const size_t count = readU16(data + 4);
  if (count == 0) { error = "cursor file holds no picture"; return false; }
  // Entries follow the 6-byte header at 16 bytes each: 3 entries need 54 bytes.
  if (6 + count * 16 > size) { error = "cursor directory cut short"; return false; }

  std::vector<Entry> entries;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = data + 6 + i * 16;
    Entry entry;
    // A size byte of 0 stands for 256.
    entry.width = p[0] ? p[0] : 256;
    entry.height = p[1] ? p[1] : 256;
    // The hotspot is read only for cursors; icons get their top-left corner.
    entry.hotspotX = cursor ? readU16(p + 4) : 0;
    entry.hotspotY = cursor ? readU16(p + 6) : 0;
    entry.length = readU32(p + 8);
    entry.offset = readU32(p + 12);
    entries.push_back(entry);
  }
  // Nearest the usual 32 x 32 first; the others are tried when it does not decode.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return std::abs(a.width - 32) + std::abs(a.height - 32) < std::abs(b.width - 32) + std::abs(b.height - 32);
  });

  std::string firstError;
  for (const Entry& entry : entries) {
    std::string entryError;
    CursorImage image;
    bool decoded = false;
    // An empty picture is rejected, and offset is checked against size first so size - offset
    // cannot wrap around.
    if (entry.length == 0 || entry.offset > size || entry.length > size - entry.offset) {
      entryError = "cursor picture lies outside the file";
    } else {
      const uint8_t* picture = data + entry.offset;
      decoded = isPng(picture, entry.length) ? decodeIconPng(picture, entry.length, image, entryError)
                                             : decodeBitmap(picture, entry.length, image, entryError);
    }
    if (decoded) {
      // The decoded size may differ from the entry's, so the hotspot is clamped inside the
      // picture: 40 on a 32-wide picture becomes 31.
      image.hotspotX = std::min(entry.hotspotX, image.width - 1);
      image.hotspotY = std::min(entry.hotspotY, image.height - 1);
      out = std::move(image);
      return true;
    }
    // Only the error of the best-ranked entry is kept for the report.
    if (firstError.empty()) firstError = entryError;
  }
  error = firstError;
  return false;
}

}  // namespace kelmwin
