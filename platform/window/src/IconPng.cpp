/*
 * Recognizes PNG data by its signature and decodes an icon entry into RGBA with libpng's
 * simplified reader. It reads the header, checks the size against maxCursorSide, then reads the
 * pixels. The output is written only on success.
 */
#include "IconPng.h"

#include <png.h>

#include <cstring>

#include "IconDirectory.h"

namespace kelmwin {

bool isPng(const uint8_t* data, size_t size) {
  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return size >= 8 && std::memcmp(data, signature, 8) == 0;
}

bool decodeIconPng(const uint8_t* data, size_t size, CursorImage& out, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    error = std::string("broken PNG picture: ") + image.message;
    png_image_free(&image);
    return false;
  }
  // Checked before the buffer is sized, so at most 1024 x 1024 x 4 = 4,194,304 bytes are
  // allocated.
  if (image.width == 0 || image.height == 0 || image.width > maxCursorSide || image.height > maxCursorSide) {
    error = "PNG picture of " + std::to_string(image.width) + "x" + std::to_string(image.height) +
            " pixels is no cursor size";
    png_image_free(&image);
    return false;
  }
  // Set before PNG_IMAGE_SIZE, which counts bytes for the chosen format: 4 per pixel, with rows
  // packed because the stride given below is 0.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    error = std::string("broken PNG picture: ") + image.message;
    png_image_free(&image);
    return false;
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels = std::move(pixels);
  return true;
}

}  // namespace kelmwin
