/*
 * Loads a cursor file from disk and decodes it. Animated-cursor data goes to the animated decoder,
 * and anything else is read as an icon directory that yields a single frame. decode fills a local
 * result and moves it into out only on success, so a failure leaves out untouched. cycleJiffies
 * sums the step durations that Cursor uses to time its animation.
 */
#include "kelmwin/CursorFile.h"

#include <fstream>
#include <iterator>

#include "AniFile.h"
#include "IconDirectory.h"

namespace kelmwin {
namespace {

// Cursor files are small; anything larger is not one.
constexpr std::streamoff maxFileSize = 16 * 1024 * 1024;

bool fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

}  // namespace

bool CursorFile::decode(const uint8_t* data, size_t size, CursorFile& out, std::string* error) {
  std::string reason;
  CursorFile result;
  if (!data) return fail(error, "no cursor data");
  if (isAniFile(data, size)) {
    if (!decodeAniFile(data, size, result, reason)) return fail(error, reason);
  } else {
    CursorImage image;
    if (!decodeIconDirectory(data, size, image, reason)) return fail(error, reason);
    result.frames.push_back(std::move(image));
  }
  out = std::move(result);
  return true;
}

bool CursorFile::load(const std::string& path, CursorFile& out, std::string* error) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return fail(error, "cannot open cursor file '" + path + "'");
  const std::streamoff length = file.tellg();
  // The stream was opened at its end, so tellg gives the size; -1 means it could not be told.
  if (length < 0 || length > maxFileSize) return fail(error, "cursor file '" + path + "' has no usable size");
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  // The stream is rewound to the start before the whole file is read.
  file.seekg(0);
  if (!file.read(reinterpret_cast<char*>(bytes.data()), length)) return fail(error, "cannot read cursor file '" + path + "'");
  std::string reason;
  if (!decode(bytes.data(), bytes.size(), out, &reason)) return fail(error, "cursor file '" + path + "': " + reason);
  return true;
}

int CursorFile::cycleJiffies() const {
  // Without animation there is no cycle, and 0 makes animate leave the frame that select showed.
  if (!isAnimated()) return 0;
  int total = 0;
  for (const CursorStep& step : steps) total += step.jiffies;
  return total;
}

}  // namespace kelmwin
