#include "AniFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ByteReader.h"
#include "IconDirectory.h"

namespace kelmwin {
namespace {

// Bounds that no real cursor comes near; they keep a corrupt header from asking for millions.
constexpr uint32_t maxFrames = 1024;
constexpr uint32_t maxSteps = 4096;
// Frames may each be 1024 x 1024 and compress to almost nothing: the decoded total is bounded
// too (64 MB of RGBA), so a small file cannot ask for gigabytes.
constexpr uint64_t maxTotalPixels = 16u << 20;
constexpr uint32_t iconFramesFlag = 1;  // frames are icon directories, not raw bitmaps

bool isId(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

std::vector<uint32_t> readTable(const uint8_t* p, uint32_t length) {
  std::vector<uint32_t> table;
  for (uint32_t i = 0; i + 4 <= length && table.size() < maxSteps; i += 4) table.push_back(readU32(p + i));
  return table;
}

}  // namespace

bool isAniFile(const uint8_t* data, size_t size) {
  return size >= 12 && isId(data, "RIFF") && isId(data + 8, "ACON");
}

bool decodeAniFile(const uint8_t* data, size_t size, CursorFile& out, std::string& error) {
  if (!isAniFile(data, size)) { error = "not an animated cursor"; return false; }
  // The RIFF size may claim more than there is; only what is there is read.
  const size_t end = std::min(size, static_cast<size_t>(readU32(data + 4)) + 8);

  bool haveHeader = false;
  uint32_t frameCount = 0, stepCount = 0, displayRate = 0, flags = 0;
  std::vector<uint32_t> rates, sequence;
  std::vector<CursorImage> frames;
  uint64_t totalPixels = 0;

  size_t position = 12;
  while (position + 8 <= end) {
    const uint8_t* chunk = data + position;
    const uint32_t length = readU32(chunk + 4);
    if (length > end - position - 8) { error = "animated cursor chunk runs past the end of the file"; return false; }
    const uint8_t* body = chunk + 8;
    if (isId(chunk, "anih")) {
      if (length < 36) { error = "animated cursor header cut short"; return false; }
      frameCount = readU32(body + 4);
      stepCount = readU32(body + 8);
      displayRate = readU32(body + 28);
      flags = readU32(body + 32);
      haveHeader = true;
    } else if (isId(chunk, "rate")) {
      rates = readTable(body, length);
    } else if (isId(chunk, "seq ")) {
      sequence = readTable(body, length);
    } else if (isId(chunk, "LIST") && length >= 4 && isId(body, "fram")) {
      size_t inner = 4;
      while (inner + 8 <= length) {
        const uint8_t* sub = body + inner;
        const uint32_t subLength = readU32(sub + 4);
        if (subLength > length - inner - 8) { error = "animated cursor frame runs past its list"; return false; }
        if (isId(sub, "icon")) {
          if (frames.size() >= maxFrames) { error = "animated cursor has too many frames"; return false; }
          CursorImage image;
          std::string frameError;
          if (!decodeIconDirectory(sub + 8, subLength, image, frameError)) {
            error = "frame " + std::to_string(frames.size()) + ": " + frameError;
            return false;
          }
          totalPixels += static_cast<uint64_t>(image.width) * static_cast<uint64_t>(image.height);
          if (totalPixels > maxTotalPixels) {
            error = "animated cursor frames exceed " + std::to_string(maxTotalPixels) + " pixels in all";
            return false;
          }
          frames.push_back(std::move(image));
        }
        inner += 8 + subLength + (subLength & 1);
      }
    }
    // Chunks are padded to an even length.
    position += 8 + static_cast<size_t>(length) + (length & 1);
  }

  if (!haveHeader) { error = "animated cursor has no header"; return false; }
  if (!(flags & iconFramesFlag)) { error = "animated cursors with raw bitmap frames are not supported"; return false; }
  if (frames.empty()) { error = "animated cursor has no frames"; return false; }
  if (frameCount != frames.size()) {
    // The frames present are what can be shown; the header's count is only a claim.
    frameCount = static_cast<uint32_t>(frames.size());
  }
  if (stepCount == 0) stepCount = sequence.empty() ? frameCount : static_cast<uint32_t>(sequence.size());
  stepCount = std::min(stepCount, maxSteps);
  if (sequence.empty()) stepCount = std::min(stepCount, frameCount);
  else if (sequence.size() < stepCount) { error = "animated cursor sequence is shorter than its steps"; return false; }

  std::vector<CursorStep> steps;
  for (uint32_t i = 0; i < stepCount; ++i) {
    CursorStep step;
    const uint32_t frame = sequence.empty() ? i : sequence[i];
    if (frame >= frames.size()) {
      error = "animated cursor step " + std::to_string(i) + " names frame " + std::to_string(frame) +
              " of " + std::to_string(frames.size());
      return false;
    }
    step.frame = static_cast<int>(frame);
    const uint32_t rate = i < rates.size() ? rates[i] : displayRate;
    // A zero rate would spin; one jiffy is the shortest a step can show. Long ones are capped at a minute.
    step.jiffies = static_cast<int>(std::clamp<uint32_t>(rate, 1, 3600));
    steps.push_back(step);
  }
  out.frames = std::move(frames);
  out.steps = std::move(steps);
  return true;
}

}  // namespace kelmwin
