/*
 * Tests Image::_loadJpt on files built by packJpt from a flat-colour JPEG and a PNG. The JPEG
 * gives the colour and the PNG's first channel gives the alpha. The result is RGBA at the colour
 * part's size. The cases cover alpha parts of another size or colour type, and many ways of
 * breaking the container, including every prefix of a good file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <tovan/Image.h>

#include "image_encoders.h"
#include "LogCapture.h"

using imagefixtures::Bytes;
using tovan::Image;

namespace
{
	std::unique_ptr<Image> decodeJpt(const Bytes& file)
	{
		// A null from the decoder becomes an empty unique_ptr.
		return std::unique_ptr<Image>(Image::_loadJpt(file.data(), file.size()));
	}

	// A flat colour JPEG, so the decoded colour is exact enough to compare.
	Bytes flatJpeg(int width, int height)
	{
		Bytes pixels((size_t)width * height * 3);
		for (size_t i = 0; i < pixels.size(); i += 3)
		{
			pixels[i] = 100;
			pixels[i + 1] = 150;
			pixels[i + 2] = 200;
		}
		// A single colour at quality 100 decodes to within 2 of 100, 150 and 200.
		return imagefixtures::encodeJpeg(width, height, 3, pixels, 100);
	}

	void expectColour(const Image& image, int x, int y, int alpha)
	{
		// Four bytes per pixel, because a JPT file decodes to RGBA.
		const unsigned char* p = image.data + ((size_t)y * image.width + x) * 4;
		EXPECT_NEAR(100, p[0], 2) << x << "," << y;
		EXPECT_NEAR(150, p[1], 2) << x << "," << y;
		EXPECT_NEAR(200, p[2], 2) << x << "," << y;
		EXPECT_EQ(alpha, p[3]) << x << "," << y;
	}
}

TEST(ImageJpt, CombinesColourAndAlpha)
{
	// Twelve distinct values, one per pixel of a 4 x 3 picture in row order, so a misplaced alpha
	// shows.
	const Bytes alpha = { 0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110 }; // 4 x 3
	const Bytes file = imagefixtures::packJpt(flatJpeg(4, 3), imagefixtures::encodePng8(4, 3, PNG_COLOR_TYPE_GRAY, alpha));
	std::unique_ptr<Image> image = decodeJpt(file);
	ASSERT_NE(nullptr, image);
	EXPECT_EQ(Image::RGBA, image->format);
	EXPECT_EQ(4, image->width);
	EXPECT_EQ(3, image->height);
	for (int y = 0; y < 3; ++y)
		for (int x = 0; x < 4; ++x)
			expectColour(*image, x, y, alpha[y * 4 + x]);
}

TEST(ImageJpt, AlphaPartOfAnotherSize)
{
	// Smaller: opaque outside it. Larger: cut to the colour's size.
	std::unique_ptr<Image> smaller = decodeJpt(imagefixtures::packJpt(flatJpeg(4, 3),
		imagefixtures::encodePng8(2, 2, PNG_COLOR_TYPE_GRAY, { 1, 2, 3, 4 })));
	ASSERT_NE(nullptr, smaller);
	// The 2 x 2 alpha covers the top-left corner; every other pixel is 255.
	const int expected[3][4] = { { 1, 2, 255, 255 }, { 3, 4, 255, 255 }, { 255, 255, 255, 255 } };
	for (int y = 0; y < 3; ++y)
		for (int x = 0; x < 4; ++x)
			expectColour(*smaller, x, y, expected[y][x]);

	// A 3 x 2 alpha over a 2 x 1 colour part: only 7 and 8, the first two values of the first row,
	// reach the output.
	std::unique_ptr<Image> larger = decodeJpt(imagefixtures::packJpt(flatJpeg(2, 1),
		imagefixtures::encodePng8(3, 2, PNG_COLOR_TYPE_GRAY, { 7, 8, 9, 10, 11, 12 })));
	ASSERT_NE(nullptr, larger);
	EXPECT_EQ(2, larger->width);
	EXPECT_EQ(1, larger->height);
	expectColour(*larger, 0, 0, 7);
	expectColour(*larger, 1, 0, 8);
}

// Whatever the alpha part's colour type, its grey (red) value becomes the alpha.
TEST(ImageJpt, AlphaPartInColour)
{
	// The first channel holds 10 and 20; the 99s and 0s in the other channels must not reach the
	// alpha.
	struct Case { int colorType; Bytes pixels; } cases[] = {
		{ PNG_COLOR_TYPE_RGB, { 10, 99, 99, 20, 99, 99 } },
		{ PNG_COLOR_TYPE_RGBA, { 10, 99, 99, 0, 20, 99, 99, 0 } },
		{ PNG_COLOR_TYPE_GRAY_ALPHA, { 10, 99, 20, 99 } },
	};
	for (const Case& c : cases)
	{
		std::unique_ptr<Image> image = decodeJpt(imagefixtures::packJpt(flatJpeg(2, 1),
			imagefixtures::encodePng8(2, 1, c.colorType, c.pixels)));
		ASSERT_NE(nullptr, image) << c.colorType;
		expectColour(*image, 0, 0, 10);
		expectColour(*image, 1, 0, 20);
	}
}

TEST(ImageJpt, RefusesBrokenFiles)
{
	const Bytes jpeg = flatJpeg(2, 2);
	const Bytes png = imagefixtures::encodePng8(2, 2, PNG_COLOR_TYPE_GRAY, { 1, 2, 3, 4 });
	const Bytes good = imagefixtures::packJpt(jpeg, png);
	ASSERT_NE(nullptr, decodeJpt(good));

	// Overwrites the four little-endian length bytes at the given offset in a copy of the file.
	auto withLength = [](Bytes file, size_t at, uint32_t value) {
		for (int i = 0; i < 4; ++i)
			file[at + i] = (unsigned char)(value >> (8 * i));
		return file;
	};
	// The colour length sits at offset 4, just after the magic bytes, and the alpha length at 8 +
	// jpeg.size(). The "no alpha length" case keeps only two of its four bytes. The "exceeds the"
	// messages are matched in part. The cut-short case makes the JPEG part 40 bytes shorter than
	// its data.
	struct Case { const char* what; Bytes file; const char* message; } cases[] = {
		{ "empty", Bytes(), "ERROR: JPT file too short!" },
		{ "seven bytes", Bytes(good.begin(), good.begin() + 7), "ERROR: JPT file too short!" },
		{ "colour length past the end", withLength(good, 4, (uint32_t)good.size()), "exceeds the" },
		{ "colour length 4 GiB", withLength(good, 4, 0xFFFFFFFFu), "exceeds the" },
		{ "no alpha length", Bytes(good.begin(), good.begin() + 8 + jpeg.size() + 2), "ERROR: JPT file has no alpha part!" },
		{ "alpha length past the end", withLength(good, 8 + jpeg.size(), (uint32_t)png.size() + 1), "exceeds the" },
		{ "alpha length 4 GiB", withLength(good, 8 + jpeg.size(), 0xFFFFFFFFu), "exceeds the" },
		{ "empty colour part", imagefixtures::packJpt(Bytes(), png), "ERROR: " },
		{ "empty alpha part", imagefixtures::packJpt(jpeg, Bytes()), "ERROR: Not a PNG file!" },
		{ "parts swapped", imagefixtures::packJpt(png, jpeg), "ERROR: " },
		{ "colour part cut short", withLength(good, 4, (uint32_t)jpeg.size() - 40), "ERROR: " },
	};
	for (const Case& c : cases)
	{
		kelmtest::LogCapture log;
		EXPECT_EQ(nullptr, decodeJpt(c.file)) << c.what;
		EXPECT_TRUE(log.contains(c.message)) << c.what;
	}
	// Every prefix of the file fails cleanly.
	for (size_t length = 0; length < good.size(); ++length)
		EXPECT_EQ(nullptr, decodeJpt(Bytes(good.begin(), good.begin() + length))) << length;
}
