/*
 * Tests CursorFile's decoder against files that cursorbuilder builds byte by byte: static bitmap
 * and PNG cursors, the choice among entries, and animated RIFF cursors with their sequences and
 * rates. It also feeds in broken, cut and corrupted inputs. Decodes that must succeed go through
 * decode, which records a failure but still returns what was filled. Refusals go through
 * expectRefused, which also demands a reason. Every test builds its own bytes, so no test depends
 * on another.
 */
#include <gtest/gtest.h>

#include "cursor_builder.h"
#include "kelmwin/CursorFile.h"

namespace cb = cursorbuilder;
using kelmwin::CursorFile;

namespace {

// A failed decode fails the test yet still returns the file, so later assertions show what came
// out; the reason is handed back either way.
CursorFile decode(const std::vector<uint8_t>& bytes, std::string* error = nullptr) {
  CursorFile file;
  std::string reason;
  const bool ok = CursorFile::decode(bytes.data(), bytes.size(), file, &reason);
  if (error) *error = reason;
  EXPECT_TRUE(ok) << reason;
  return file;
}

// Bytes that no decode may accept, and what is wrong with them.
struct Broken {
  const char* what;
  std::vector<uint8_t> bytes;
};

// Each is refused, and with a reason.
void expectRefused(const std::vector<Broken>& cases) {
  // A fresh file and error for each case, so a reason left by an earlier case cannot pass.
  for (const Broken& c : cases) {
    CursorFile file;
    std::string error;
    EXPECT_FALSE(CursorFile::decode(c.bytes.data(), c.bytes.size(), file, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

// Four top-down RGBA pixels: red, green, blue, then fully transparent black.
const std::vector<uint8_t> redGreenBlueClear = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 0, 0};

TEST(CursorFileTest, BitmapsOfEveryDepthComeOutTopDownRgba) {
  const std::vector<uint32_t> palette = {0, 0xFF0000, 0x00FF00, 0x0000FF};
  const std::vector<int> mask = {0, 0, 0, 1};
  struct Case {
    int bpp;
    std::vector<uint32_t> colors;
    std::vector<int> mask;
    std::vector<uint32_t> palette;
    std::vector<uint8_t> expected;
  };
  // The 4- and 8-bit cases index the palette with 1, 2, 3, 0, so every depth yields the same four
  // pixels. In the first 1-bit case, 1, 0, 1 give white, black, white, and the masked 0 is clear.
  // In the last, masked 1 turns opaque black, masked 0 is clear, and unmasked 0 is opaque black.
  const Case cases[] = {
      {4, {1, 2, 3, 0}, mask, palette, redGreenBlueClear},
      {8, {1, 2, 3, 0}, mask, palette, redGreenBlueClear},
      {24, {0xFF0000, 0x00FF00, 0x0000FF, 0}, mask, {}, redGreenBlueClear},
      {32, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0}, {0, 0, 0, 0}, {}, redGreenBlueClear},
      // A 32-bit picture without alpha relies on its mask.
      {32, {0x00FF0000, 0x0000FF00, 0x000000FF, 0}, mask, {}, redGreenBlueClear},
      {1, {1, 0, 1, 0}, mask, {0, 0xFFFFFF}, {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 0}},
      // Masked colour would invert the screen; it shows as black instead of vanishing.
      {1, {1, 1, 0, 0}, {1, 0, 1, 0}, {0, 0xFFFFFF}, {0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    // The directory's hotspot (1, 0) must reach the frame unchanged.
    const auto file = decode(cb::directory({{2, 2, 1, 0, cb::bitmap(2, 2, c.bpp, c.colors, c.mask, c.palette)}}));
    ASSERT_EQ(file.frames.size(), 1u) << c.bpp;
    const auto& image = file.frames[0];
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.hotspotX, 1);
    EXPECT_EQ(image.hotspotY, 0);
    EXPECT_EQ(image.pixels, c.expected) << c.bpp << " bits";
    EXPECT_TRUE(file.steps.empty());
    EXPECT_FALSE(file.isAnimated());
  }
}

TEST(CursorFileTest, PngEntriesAreDecoded) {
  // The PNG supplies the pixels; the hotspot still comes from the directory.
  const auto file = decode(cb::directory({{2, 2, 0, 1, cb::png(2, 2, redGreenBlueClear)}}));
  ASSERT_EQ(file.frames.size(), 1u);
  EXPECT_EQ(file.frames[0].pixels, redGreenBlueClear);
  EXPECT_EQ(file.frames[0].hotspotY, 1);
}

TEST(CursorFileTest, TheEntryNearest32IsTakenAndAFaultyOneIsPassedOver) {
  // Opaque squares of one colour with no mask; the colour's low byte tells the sizes apart.
  auto square = [](int side, uint32_t argb) {
    return cb::bitmap(side, side, 32, std::vector<uint32_t>(side * side, argb), std::vector<int>(side * side, 0));
  };
  // Of the 16-, 32- and 48-pixel entries only the 32 is kept, with its own hotspot (5, 6).
  auto file = decode(cb::directory({{16, 16, 1, 1, square(16, 0xFF000001)},
                                    {32, 32, 5, 6, square(32, 0xFF000002)},
                                    {48, 48, 2, 2, square(48, 0xFF000003)}}));
  ASSERT_EQ(file.frames.size(), 1u);
  EXPECT_EQ(file.frames[0].width, 32);
  EXPECT_EQ(file.frames[0].hotspotX, 5);
  EXPECT_EQ(file.frames[0].hotspotY, 6);

  std::vector<uint8_t> broken = square(32, 0xFF000002);
  broken[14] = 16;  // a depth no cursor has
  // The 32-pixel entry is refused for its depth, and the 16-pixel one is taken instead of the
  // whole file failing. Its hotspot 40 becomes 15, the last column.
  file = decode(cb::directory({{32, 32, 0, 0, broken}, {16, 16, 40, 40, square(16, 0xFF000001)}}));
  EXPECT_EQ(file.frames[0].width, 16);
  EXPECT_EQ(file.frames[0].hotspotX, 15) << "a hotspot outside the picture is kept inside";
}

TEST(CursorFileTest, BrokenCursorFilesAreRefusedWithAReason) {
  const auto good = cb::directory({{2, 2, 0, 0, cb::bitmap(2, 2, 24, {0, 0, 0, 0}, {0, 0, 0, 0})}});
  // Writes bytes over a copy of good, starting at at.
  auto with = [&](size_t at, std::vector<uint8_t> bytes) {
    auto copy = good;
    for (size_t i = 0; i < bytes.size(); ++i) copy[at + i] = bytes[i];
    return copy;
  };
  // 6-byte file header plus one 16-byte entry, as directory lays them out.
  const size_t header = 22;  // where the only picture starts
  auto bigPalette = cb::directory({{2, 2, 0, 0, cb::bitmap(2, 2, 8, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0})}});
  // The bitmap header's 32-bit colour count starts at its byte 32; setting the next byte to 2
  // makes it 2 × 256.
  bigPalette[header + 33] = 2;  // 512 colours
  // In the entry, byte 14 is the picture's size and byte 18 its offset. In the bitmap header, 4 is
  // width, 8 height, 14 depth and 16 compression. "picture cut short" keeps the stated size of 64
  // bytes but drops 3 mask bytes.
  const std::vector<Broken> cases = {
      {"empty", {}},
      {"not a cursor", {'h', 'e', 'l', 'l', 'o', '!', 0, 0}},
      {"no pictures", {0, 0, 2, 0, 0, 0}},
      {"directory cut short", std::vector<uint8_t>(good.begin(), good.begin() + 12)},
      {"picture cut short", std::vector<uint8_t>(good.begin(), good.end() - 3)},
      {"offset past the end", with(18, {0xF0, 0xFF, 0xFF, 0xFF})},
      {"length wraps around", with(14, {0xFF, 0xFF, 0xFF, 0xFF})},
      {"zero width", with(header + 4, {0, 0, 0, 0})},
      {"huge width", with(header + 4, {0, 0, 1, 0})},
      {"negative width", with(header + 4, {0xFF, 0xFF, 0xFF, 0xFF})},
      {"huge height", with(header + 8, {0, 0, 0, 0x40})},
      {"sixteen bits", with(header + 14, {16, 0})},
      {"run-length compressed", with(header + 16, {1, 0, 0, 0})},
      {"palette larger than 256", bigPalette},
      {"broken PNG", cb::directory({{2, 2, 0, 0, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 1, 2, 3}}})},
      {"RIFF without ACON", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
  };
  expectRefused(cases);
}

TEST(CursorFileTest, AnimatedCursorsFollowTheirSequenceAndRates) {
  const auto red = cb::dot(0xFFFF0000), green = cb::dot(0xFF00FF00), blue = cb::dot(0xFF0000FF);
  struct Case {
    const char* what;
    std::vector<std::vector<uint8_t>> chunks;
    std::vector<std::pair<int, int>> steps;  // frame, jiffies
  };
  // Each case pairs chunks with the expected (frame, jiffies) steps. Without "seq " the frames go
  // in order; without "rate" every step takes the header's rate. With both, the second case yields
  // (1,1), (0,2), (1,3), (1,4). A header rate of 0 comes out as 1, an odd-sized unknown LIST is
  // skipped with its pad, and a header claiming 9 frames over 2 yields 2 steps.
  const Case cases[] = {
      {"frames in order at the header's rate", {cb::anih(3, 3, 6), cb::frameList({red, green, blue})},
       {{0, 6}, {1, 6}, {2, 6}}},
      {"sequence and rates",
       {cb::anih(2, 4, 6), cb::table("rate", {1, 2, 3, 4}), cb::table("seq ", {1, 0, 1, 1}), cb::frameList({red, green})},
       {{1, 1}, {0, 2}, {1, 3}, {1, 4}}},
      {"chunks in any order, odd-sized ones padded",
       {cb::chunk("LIST", {'I', 'N', 'F', 'O', 'x'}), cb::frameList({red, green}), cb::table("seq ", {1, 0}),
        cb::anih(2, 2, 0)},
       {{1, 1}, {0, 1}}},
      {"the header overstates the frames", {cb::anih(9, 9, 2), cb::frameList({red, green})}, {{0, 2}, {1, 2}}},
      {"a single frame", {cb::anih(1, 1, 10), cb::frameList({blue})}, {{0, 10}}},
  };
  for (const Case& c : cases) {
    const auto file = decode(cb::riff(c.chunks));
    std::vector<std::pair<int, int>> steps;
    for (const auto& step : file.steps) steps.emplace_back(step.frame, step.jiffies);
    EXPECT_EQ(steps, c.steps) << c.what;
  }
  const auto file = decode(cb::riff({cb::anih(2, 4, 6), cb::table("rate", {1, 2, 3, 4}),
                                     cb::table("seq ", {1, 0, 1, 1}), cb::frameList({red, green})}));
  ASSERT_EQ(file.frames.size(), 2u);
  // Frame 1 is the green dot, 0xFF00FF00 read as RGBA 0, 255, 0, 255.
  EXPECT_EQ(file.frames[1].pixels, (std::vector<uint8_t>{0, 255, 0, 255}));
  EXPECT_TRUE(file.isAnimated());
  // The cycle is the sum of the step rates: 1 + 2 + 3 + 4 = 10.
  EXPECT_EQ(file.cycleJiffies(), 10);
}

TEST(CursorFileTest, BrokenAnimatedCursorsAreRefused) {
  const auto red = cb::dot(0xFFFF0000);
  auto riffSizeTooLarge = cb::riff({cb::anih(1, 1, 1), cb::frameList({red})});
  // Bytes 4 and 5 are the low half of the RIFF size, which now lies far past the file; the decode
  // must stop at the file's end and still succeed.
  riffSizeTooLarge[4] = 0xFF;
  riffSizeTooLarge[5] = 0xFF;
  CursorFile tolerated;
  EXPECT_TRUE(CursorFile::decode(riffSizeTooLarge.data(), riffSizeTooLarge.size(), tolerated))
      << "a RIFF size beyond the file is read as far as the file goes";

  auto chunkPastEnd = cb::riff({cb::anih(1, 1, 1), cb::frameList({red})});
  // red is 70 bytes, even and unpadded, and its icon chunk ends the file, so that chunk's length
  // starts 74 bytes before the end. Its low byte becomes 0xF0, that is 240, past the list.
  chunkPastEnd[chunkPastEnd.size() - red.size() - 4] = 0xF0;  // the icon's length
  // The header must be its full 36 bytes, flags 0 is refused, and the sequence must name existing
  // frames with one entry per step.
  const std::vector<Broken> cases = {
      {"no header", cb::riff({cb::frameList({red})})},
      {"no frames", cb::riff({cb::anih(1, 1, 1)})},
      {"header cut short", cb::riff({cb::chunk("anih", {36, 0, 0, 0}), cb::frameList({red})})},
      {"raw bitmap frames", cb::riff({cb::anih(1, 1, 1, 0), cb::frameList({red})})},
      {"sequence names a missing frame", cb::riff({cb::anih(1, 2, 1), cb::table("seq ", {0, 5}), cb::frameList({red})})},
      {"sequence shorter than the steps", cb::riff({cb::anih(1, 3, 1), cb::table("seq ", {0}), cb::frameList({red})})},
      {"broken frame", cb::riff({cb::anih(1, 1, 1), cb::frameList({{1, 2, 3}})})},
      {"frame runs past its list", chunkPastEnd},
  };
  expectRefused(cases);
}

TEST(CursorFileTest, AnimatedCursorFramesHaveAPixelBudgetInAll) {
  // A blank 1024 x 1024 frame compresses to a few kilobytes but decodes to 4 MB.
  const auto big = cb::directory({{0, 0, 0, 0, cb::png(1024, 1024, std::vector<uint8_t>(1024 * 1024 * 4, 0))}});
  // count copies of the big picture, one step each at rate 1.
  auto frames = [&](uint32_t count) {
    return cb::riff({cb::anih(count, count, 1), cb::frameList(std::vector<std::vector<uint8_t>>(count, big))});
  };
  // 16 frames total 16 × 1024 × 1024 = 16777216 pixels, the limit itself, and are accepted; 17 go
  // over.
  const auto fits = frames(16);
  // The file stays under 1 MB, so the refusal of 17 frames is about decoded pixels, not file size.
  ASSERT_LT(fits.size(), 1024u * 1024u) << "the file itself stays small";
  EXPECT_EQ(decode(fits).frames.size(), 16u);
  CursorFile file;
  std::string error;
  const auto tooMany = frames(17);
  EXPECT_FALSE(CursorFile::decode(tooMany.data(), tooMany.size(), file, &error));
  EXPECT_EQ(error, "animated cursor frames exceed 16777216 pixels in all");
}

TEST(CursorFileTest, AMissingFileIsReportedByName) {
  CursorFile file;
  std::string error;
  // The error must name the path that was tried.
  EXPECT_FALSE(CursorFile::load("/nonexistent/arrow.cur", file, &error));
  EXPECT_NE(error.find("/nonexistent/arrow.cur"), std::string::npos);
  EXPECT_FALSE(CursorFile::load("/", file, &error)) << "a folder is no cursor";
}

}  // namespace

namespace {

// Every truncation and every single-byte corruption of real files: each must be decoded or
// refused, never read out of bounds (the sanitizers watch).
TEST(CursorFileTest, CorruptedFilesNeverReadOutOfBounds) {
  // A 3 x 2, 4-bit picture with a palette and a mask: its rows are narrower than their padding.
  // The animated file holds it as a second frame, so its nested directory gets corrupted too.
  const auto bitmapCursor = cb::directory({{3, 2, 1, 1, cb::bitmap(3, 2, 4, {1, 2, 3, 0, 1, 2}, {0, 1, 0, 1, 0, 1},
                                                                   {0, 0xFF0000, 0x00FF00, 0x0000FF})}});
  const auto animated = cb::riff({cb::anih(2, 3, 4), cb::table("rate", {1, 2, 3}), cb::table("seq ", {0, 1, 0}),
                                  cb::frameList({cb::dot(0xFFFF0000), bitmapCursor})});
  // Each prefix, the empty one included, is decoded and the result ignored: only reads out of
  // bounds would count.
  for (const auto& original : {bitmapCursor, animated}) {
    for (size_t length = 0; length < original.size(); ++length) {
      CursorFile file;
      std::vector<uint8_t> cut(original.begin(), original.begin() + length);
      CursorFile::decode(cut.data(), cut.size(), file);
    }
    for (size_t at = 0; at < original.size(); ++at) {
      // Zero, one, both sides of the sign bit, and all ones.
      for (uint8_t value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
        auto bytes = original;
        bytes[at] = value;
        CursorFile file;
        // Whatever is accepted must still hold together: width × height × 4 bytes per frame, and
        // every step naming an existing frame.
        if (CursorFile::decode(bytes.data(), bytes.size(), file)) {
          for (const auto& image : file.frames)
            EXPECT_EQ(image.pixels.size(), static_cast<size_t>(image.width * image.height * 4));
          for (const auto& step : file.steps) EXPECT_LT(static_cast<size_t>(step.frame), file.frames.size());
        }
      }
    }
  }
}

}  // namespace
