/*
 * Tests the PNG loader by building files with the fixture encoder, decoding them through
 * Image::_loadPng and comparing width, height, chosen format and pixel bytes. One table covers
 * every colour type and bit depth, with and without transparency and interlacing. Further tests
 * feed in files that are not PNGs, every truncation and single-byte corruption of one file, and
 * headers rewritten to absurd sizes. Log captures check that refusals write the expected error
 * text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <tovan/Image.h>

#include <zlib.h>

#include "image_encoders.h"
#include "LogCapture.h"

using imagefixtures::Bytes;
using imagefixtures::PngPicture;
using tovan::Image;

namespace
{
	// Owning the result means the image is freed even when an ASSERT returns early; a refused file
	// gives a null pointer.
	std::unique_ptr<Image> decodePng(const Bytes& file)
	{
		return std::unique_ptr<Image>(Image::_loadPng(file.data(), file.size()));
	}

	Bytes pixelsOf(const Image& image)
	{
		// The size_t cast makes the product size_t-wide; a 3 x 2 RGBA image gives 3 * 2 * 4 = 24
		// bytes.
		return Bytes(image.data, image.data + (size_t)image.width * image.height * Image::getFormatBpp(image.format));
	}

	// A PNG chunk's CRC after its type and data were changed.
	void fixChunkCrc(Bytes& file, size_t chunkStart)
	{
		// A chunk is a big-endian length, a four-byte type, the data and a CRC over type plus
		// data, so the CRC starts at chunkStart + 4 and spans length + 4 bytes; for IHDR, length
		// 13, it covers 17 bytes and is stored at chunkStart + 29.
		const uint32_t length = (file[chunkStart] << 24) | (file[chunkStart + 1] << 16) | (file[chunkStart + 2] << 8) | file[chunkStart + 3];
		const uLong crc = crc32(crc32(0, nullptr, 0), &file[chunkStart + 4], length + 4);
		// Stored most significant byte first: i = 0 takes bits 24 to 31.
		for (int i = 0; i < 4; ++i)
			file[chunkStart + 8 + length + i] = (unsigned char)(crc >> (24 - 8 * i));
	}
}

// Every colour type and bit depth, 3 x 2 pixels (odd width, so packed rows end mid-byte).
TEST(ImagePng, DecodesEveryColourTypeAndDepth)
{
	// One decode case: samples are channel values in row order, palette holds RGB triples and
	// transparency holds the tRNS values.
	struct Case
	{
		const char* what;
		int colorType, bitDepth;
		std::vector<int> samples, palette, transparency;
		// Grey without transparency decodes to one-byte ALPHA, and grey with alpha keeps only the
		// grey. Palette gives RGB, and any transparency gives RGBA.
		Image::Format format;
		// Low depths are scaled to the full byte: a 4-bit 7 gives 7 * 17 = 119 and a 2-bit 1 gives
		// 85. Sixteen-bit samples keep their high byte, so 0x80FF gives 128.
		Bytes expected;
		// Interlaced files must decode to the same bytes as plain ones.
		bool interlaced;
	} cases[] = {
		{ "grey 1", PNG_COLOR_TYPE_GRAY, 1, { 1, 0, 1, 0, 1, 1 }, {}, {}, Image::ALPHA, { 255, 0, 255, 0, 255, 255 }, false },
		{ "grey 2", PNG_COLOR_TYPE_GRAY, 2, { 0, 1, 2, 3, 2, 1 }, {}, {}, Image::ALPHA, { 0, 85, 170, 255, 170, 85 }, false },
		{ "grey 4", PNG_COLOR_TYPE_GRAY, 4, { 0, 1, 7, 15, 8, 2 }, {}, {}, Image::ALPHA, { 0, 17, 119, 255, 136, 34 }, false },
		{ "grey 8", PNG_COLOR_TYPE_GRAY, 8, { 0, 1, 127, 128, 254, 255 }, {}, {}, Image::ALPHA, { 0, 1, 127, 128, 254, 255 }, false },
		{ "grey 16", PNG_COLOR_TYPE_GRAY, 16, { 0, 0x01FF, 0x7F00, 0x80FF, 0xFE00, 0xFFFF }, {}, {}, Image::ALPHA, { 0, 1, 127, 128, 254, 255 }, false },
		{ "grey 8, transparent shade", PNG_COLOR_TYPE_GRAY, 8, { 5, 6, 5, 7, 8, 5 }, {}, { 5 }, Image::RGBA,
			{ 5, 5, 5, 0, 6, 6, 6, 255, 5, 5, 5, 0, 7, 7, 7, 255, 8, 8, 8, 255, 5, 5, 5, 0 }, false },
		{ "grey 2, transparent shade", PNG_COLOR_TYPE_GRAY, 2, { 0, 1, 2, 3, 1, 1 }, {}, { 1 }, Image::RGBA,
			{ 0, 0, 0, 255, 85, 85, 85, 0, 170, 170, 170, 255, 255, 255, 255, 255, 85, 85, 85, 0, 85, 85, 85, 0 }, false },
		{ "grey 16, transparent shade", PNG_COLOR_TYPE_GRAY, 16, { 0x1234, 0x1235, 0, 0, 0, 0x1234 }, {}, { 0x1234 }, Image::RGBA,
			{ 0x12, 0x12, 0x12, 0, 0x12, 0x12, 0x12, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0x12, 0x12, 0x12, 0 }, false },
		{ "grey and alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, { 10, 1, 20, 2, 30, 3, 40, 4, 50, 5, 60, 6 }, {}, {}, Image::ALPHA, { 10, 20, 30, 40, 50, 60 }, false },
		{ "grey and alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, { 0x0A00, 1, 0x1400, 2, 0x1E00, 3, 0x2800, 4, 0x3200, 5, 0x3C00, 6 }, {}, {}, Image::ALPHA, { 10, 20, 30, 40, 50, 60 }, false },
		{ "RGB 8", PNG_COLOR_TYPE_RGB, 8, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18 }, {}, {}, Image::RGB,
			{ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18 }, false },
		{ "RGB 8 interlaced", PNG_COLOR_TYPE_RGB, 8, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18 }, {}, {}, Image::RGB,
			{ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18 }, true },
		{ "RGB 16", PNG_COLOR_TYPE_RGB, 16, { 0x0100, 0x0200, 0x03FF, 4 << 8, 5 << 8, 6 << 8, 7 << 8, 8 << 8, 9 << 8, 10 << 8, 11 << 8, 12 << 8, 13 << 8, 14 << 8, 15 << 8, 16 << 8, 17 << 8, 0xFFFF }, {}, {}, Image::RGB,
			{ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 255 }, false },
		{ "RGB 8, transparent colour", PNG_COLOR_TYPE_RGB, 8, { 1, 2, 3, 4, 5, 6, 1, 2, 3, 0, 0, 0, 1, 2, 4, 9, 9, 9 }, {}, { 1, 2, 3 }, Image::RGBA,
			{ 1, 2, 3, 0, 4, 5, 6, 255, 1, 2, 3, 0, 0, 0, 0, 255, 1, 2, 4, 255, 9, 9, 9, 255 }, false },
		{ "RGBA 8", PNG_COLOR_TYPE_RGBA, 8, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24 }, {}, {}, Image::RGBA,
			{ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24 }, false },
		{ "RGBA 16 interlaced", PNG_COLOR_TYPE_RGBA, 16, { 0x0100, 0x0200, 0x0300, 0x0400, 0x0500, 0x0600, 0x0700, 0x0800, 0x0900, 0x0A00, 0x0B00, 0x0C00,
			0x0D00, 0x0E00, 0x0F00, 0x1000, 0x1100, 0x1200, 0x1300, 0x1400, 0x1500, 0x1600, 0x1700, 0xFFFF }, {}, {}, Image::RGBA,
			{ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 255 }, true },
		{ "palette 1", PNG_COLOR_TYPE_PALETTE, 1, { 0, 1, 1, 0, 0, 1 }, { 10, 20, 30, 40, 50, 60 }, {}, Image::RGB,
			{ 10, 20, 30, 40, 50, 60, 40, 50, 60, 10, 20, 30, 10, 20, 30, 40, 50, 60 }, false },
		{ "palette 2", PNG_COLOR_TYPE_PALETTE, 2, { 0, 1, 2, 3, 2, 1 }, { 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4 }, {}, Image::RGB,
			{ 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 3, 3, 3, 2, 2, 2 }, false },
		{ "palette 4", PNG_COLOR_TYPE_PALETTE, 4, { 0, 1, 0, 1, 0, 1 }, { 9, 8, 7, 6, 5, 4 }, {}, Image::RGB,
			{ 9, 8, 7, 6, 5, 4, 9, 8, 7, 6, 5, 4, 9, 8, 7, 6, 5, 4 }, false },
		{ "palette 8, transparency", PNG_COLOR_TYPE_PALETTE, 8, { 0, 1, 2, 2, 1, 0 }, { 1, 2, 3, 4, 5, 6, 7, 8, 9 }, { 0, 128 }, Image::RGBA,
			{ 1, 2, 3, 0, 4, 5, 6, 128, 7, 8, 9, 255, 7, 8, 9, 255, 4, 5, 6, 128, 1, 2, 3, 0 }, false },
	};
	for (const Case& c : cases)
	{
		PngPicture picture;
		picture.width = 3;
		picture.height = 2;
		picture.colorType = c.colorType;
		picture.bitDepth = c.bitDepth;
		picture.samples = c.samples;
		picture.palette = c.palette;
		picture.transparency = c.transparency;
		picture.interlaced = c.interlaced;
		// An empty file means the encoder refused the picture, so the case stops before decoding.
		const Bytes file = imagefixtures::encodePng(picture);
		ASSERT_FALSE(file.empty()) << c.what;
		std::unique_ptr<Image> image = decodePng(file);
		ASSERT_NE(nullptr, image) << c.what;
		EXPECT_EQ(3, image->width) << c.what;
		EXPECT_EQ(2, image->height) << c.what;
		EXPECT_EQ(c.format, image->format) << c.what;
		EXPECT_EQ(c.expected, pixelsOf(*image)) << c.what;
	}
}

TEST(ImagePng, RefusesWhatIsNotAPng)
{
	kelmtest::LogCapture log;
	// The first seven of the eight PNG signature bytes: too short to be a PNG.
	const Bytes seven = { 137, 80, 78, 71, 13, 10, 26 };
	EXPECT_EQ(nullptr, decodePng(seven));
	EXPECT_TRUE(log.contains("ERROR: Not a PNG file!"));

	Bytes file = imagefixtures::encodePng8(2, 2, PNG_COLOR_TYPE_GRAY, { 1, 2, 3, 4 });
	// Breaks the 'P' of the signature in an otherwise valid file.
	file[1] = 'Q';
	kelmtest::LogCapture again;
	EXPECT_EQ(nullptr, decodePng(file));
	EXPECT_TRUE(again.contains("ERROR: Not a PNG file!"));
}

// Every prefix of a file, and every single corrupted byte: null or a whole image, never a crash.
TEST(ImagePng, SurvivesTruncationAndCorruption)
{
	// Four-bit palette, transparency and interlacing together, so one file passes through the most
	// decoding steps.
	PngPicture picture;
	picture.width = 5;
	picture.height = 4;
	picture.colorType = PNG_COLOR_TYPE_PALETTE;
	picture.bitDepth = 4;
	picture.samples = { 0, 1, 2, 3, 4, 4, 3, 2, 1, 0, 0, 1, 2, 3, 4, 4, 3, 2, 1, 0 };
	picture.palette = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 };
	picture.transparency = { 0, 100 };
	picture.interlaced = true;
	const Bytes file = imagefixtures::encodePng(picture);
	ASSERT_FALSE(file.empty());
	ASSERT_NE(nullptr, decodePng(file));

	kelmtest::LogCapture log;
	// Each strict prefix, from empty up to one byte short, must be refused; the whole file decoded
	// above.
	for (size_t length = 0; length < file.size(); ++length)
	{
		EXPECT_EQ(nullptr, decodePng(Bytes(file.begin(), file.begin() + length))) << length;
	}
	EXPECT_TRUE(log.contains("ERROR: "));

	// Starts past the eight signature bytes so that every corruption lands in a chunk. XOR with
	// 0x5A changes each byte to a different value. Either a refusal or a complete image is
	// accepted.
	for (size_t i = 8; i < file.size(); ++i)
	{
		Bytes broken = file;
		broken[i] ^= 0x5A;
		std::unique_ptr<Image> image = decodePng(broken);
		if (image != nullptr)
		{
			EXPECT_EQ(5, image->width);
			EXPECT_EQ(4, image->height);
			// A damaged transparency chunk is skipped: RGB then.
			EXPECT_TRUE(image->format == Image::RGBA || image->format == Image::RGB);
			EXPECT_NE(nullptr, image->data);
		}
	}
}

TEST(ImagePng, RefusesAbsurdDimensions)
{
	const Bytes small = imagefixtures::encodePng8(1, 1, PNG_COLOR_TYPE_RGBA, { 1, 2, 3, 4 });
	// The header chunk starts at byte 8: length, "IHDR", width, height.
	struct Case { uint32_t width, height; } cases[] = { { 16385, 1 }, { 1, 16385 }, { 0x7FFFFFFF, 0x7FFFFFFF }, { 100000, 100000 } };
	for (const Case& c : cases)
	{
		Bytes file = small;
		for (int i = 0; i < 4; ++i)
		{
			// Width sits at byte 16, after the signature (8), the length (4) and the type (4);
			// height follows at 20, both big-endian.
			file[16 + i] = (unsigned char)(c.width >> (24 - 8 * i));
			file[20 + i] = (unsigned char)(c.height >> (24 - 8 * i));
		}
		// Recomputing the CRC keeps the chunk consistent, so only the dimensions differ from a
		// valid file.
		fixChunkCrc(file, 8);
		kelmtest::LogCapture log;
		EXPECT_EQ(nullptr, decodePng(file)) << c.width << " x " << c.height;
		EXPECT_TRUE(log.contains("ERROR: PNG: ")) << c.width << " x " << c.height;
	}
	// The largest side allowed still decodes.
	PngPicture wide;
	// The upper bound itself must still decode, so the check above refuses only what lies beyond
	// it.
	wide.width = Image::MAX_SIDE;
	wide.height = 1;
	wide.colorType = PNG_COLOR_TYPE_GRAY;
	std::unique_ptr<Image> image = decodePng(imagefixtures::encodePng(wide));
	ASSERT_NE(nullptr, image);
	EXPECT_EQ(Image::MAX_SIDE, image->width);
}
