/*
 * Tests Image::_loadJpg on files made by encodeJpeg. Colour and grey files must decode to RGB.
 * CMYK, truncated, corrupted and oversized files must give null or a well-formed image, with an
 * error in the captured log where one is expected. Decodes on several threads must keep their
 * errors apart. Every decode goes through decodeJpeg, which takes ownership of the result.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include <tovan/Image.h>

#include "image_encoders.h"
#include "LogCapture.h"

using imagefixtures::Bytes;
using tovan::Image;

namespace
{
	std::unique_ptr<Image> decodeJpeg(const Bytes& file)
	{
		// A null from the decoder becomes an empty unique_ptr.
		return std::unique_ptr<Image>(Image::_loadJpg(file.data(), file.size()));
	}

	// 16 x 16 in four flat quadrants: red, green, blue and grey.
	Bytes quadrants()
	{
		Bytes pixels;
		for (int y = 0; y < 16; ++y)
			for (int x = 0; x < 16; ++x)
			{
				// Quadrant index 0 to 3: top-left red, top-right green, bottom-left blue,
				// bottom-right grey. For example, x = 12, y = 3 gives (0) * 2 + 1 = 1, green.
				const int q = (y / 8) * 2 + x / 8;
				const unsigned char colours[4][3] = { { 200, 30, 30 }, { 30, 200, 30 }, { 30, 30, 200 }, { 128, 128, 128 } };
				pixels.insert(pixels.end(), colours[q], colours[q] + 3);
			}
		return pixels;
	}

	void expectNear(const Bytes& expected, const Image& image, int tolerance)
	{
		// The size check comes first, so the loop below cannot read past the image data.
		ASSERT_EQ(expected.size(), (size_t)image.width * image.height * 3);
		int worst = 0;
		for (size_t i = 0; i < expected.size(); ++i)
			worst = std::max(worst, std::abs(int(expected[i]) - int(image.data[i])));
		EXPECT_LE(worst, tolerance);
	}
}

TEST(ImageJpeg, DecodesColourAndGrey)
{
	const Bytes colour = quadrants();
	for (bool progressive : { false, true })
	{
		// Quality 100 keeps the quantisation error within the tolerance of 4 used at the centre.
		std::unique_ptr<Image> image = decodeJpeg(imagefixtures::encodeJpeg(16, 16, 3, colour, 100, progressive));
		ASSERT_NE(nullptr, image);
		EXPECT_EQ(16, image->width);
		EXPECT_EQ(16, image->height);
		EXPECT_EQ(Image::RGB, image->format);
		// Chroma subsampling blurs the quadrant edges a little; the centres stay.
		const Bytes centre(image->data + (4 * 16 + 4) * 3, image->data + (4 * 16 + 4) * 3 + 3);
		EXPECT_NEAR(200, centre[0], 4);
		EXPECT_NEAR(30, centre[1], 4);
		EXPECT_NEAR(30, centre[2], 4);
	}

	// A grey JPEG comes out as RGB with three equal channels.
	Bytes grey;
	for (int i = 0; i < 8 * 8; ++i)
		grey.push_back((unsigned char)(i * 4));
	std::unique_ptr<Image> image = decodeJpeg(imagefixtures::encodeJpeg(8, 8, 1, grey, 100));
	ASSERT_NE(nullptr, image);
	EXPECT_EQ(Image::RGB, image->format);
	Bytes asRgb;
	for (unsigned char v : grey)
		asRgb.insert(asRgb.end(), { v, v, v });
	expectNear(asRgb, *image, 2);
	for (int i = 0; i < 64; ++i)
	{
		EXPECT_EQ(image->data[3 * i], image->data[3 * i + 1]);
		EXPECT_EQ(image->data[3 * i], image->data[3 * i + 2]);
	}
}

TEST(ImageJpeg, RefusesCmyk)
{
	const Bytes cmyk(8 * 8 * 4, 100);
	const Bytes file = imagefixtures::encodeJpeg(8, 8, 4, cmyk);
	ASSERT_FALSE(file.empty());
	kelmtest::LogCapture log;
	EXPECT_EQ(nullptr, decodeJpeg(file));
	EXPECT_TRUE(log.contains("ERROR: CMYK JPEG images are not supported!"));
}

TEST(ImageJpeg, RefusesBrokenData)
{
	const Bytes file = imagefixtures::encodeJpeg(16, 16, 3, quadrants(), 90);
	// The intact file decodes, so each failure below comes from the change made to it.
	ASSERT_NE(nullptr, decodeJpeg(file));
	{
		kelmtest::LogCapture log;
		EXPECT_EQ(nullptr, decodeJpeg(Bytes()));
		EXPECT_TRUE(log.contains("ERROR: "));
	}
	{
		kelmtest::LogCapture log;
		EXPECT_EQ(nullptr, decodeJpeg(Bytes(100, 0x42)));
		// One hundred bytes of 0x42 lack the start-of-image marker, so libjpeg's own message is
		// expected.
		EXPECT_TRUE(log.contains("ERROR: Not a JPEG file"));
	}
	// Every prefix: none decodes, each is logged.
	for (size_t length = 0; length < file.size() - 2; ++length)
	{
		kelmtest::LogCapture log;
		EXPECT_EQ(nullptr, decodeJpeg(Bytes(file.begin(), file.begin() + length))) << length;
		EXPECT_TRUE(log.contains("ERROR: ")) << length;
	}
	// Single corrupted bytes: null or a whole image, never a crash.
	for (size_t i = 2; i < file.size(); ++i)
	{
		Bytes broken = file;
		broken[i] ^= 0xA5;
		std::unique_ptr<Image> image = decodeJpeg(broken);
		if (image != nullptr)
		{
			EXPECT_EQ(Image::RGB, image->format);
			EXPECT_GT(image->width, 0);
		}
	}
}

TEST(ImageJpeg, RefusesAbsurdDimensions)
{
	Bytes file = imagefixtures::encodeJpeg(8, 8, 3, Bytes(8 * 8 * 3, 50));
	// The frame header (FFC0): length, precision, height, width.
	size_t sof = 0;
	// Without progression, encodeJpeg writes a baseline frame header, marker FF C0.
	for (size_t i = 0; i + 1 < file.size(); ++i)
		if (file[i] == 0xFF && file[i + 1] == 0xC0) { sof = i; break; }
	ASSERT_NE(0u, sof);
	// Raising the high bytes of height and width makes the header declare a very large picture,
	// while the data still describes 8 x 8 pixels.
	file[sof + 5] = 0xFF; // height 65280
	file[sof + 7] = 0x50; // width 20488
	kelmtest::LogCapture log;
	EXPECT_EQ(nullptr, decodeJpeg(file));
	EXPECT_TRUE(log.contains("ERROR: JPEG image too large!"));
}

// Each decode has its own error context: broken files on other threads never
// fail a good decode, and every broken one fails.
TEST(ImageJpeg, ErrorsStayWithTheirDecode)
{
	const Bytes good = imagefixtures::encodeJpeg(16, 16, 3, quadrants(), 90);
	// The first half of the good file.
	const Bytes bad(good.begin(), good.begin() + good.size() / 2);
	std::atomic<int> goodFailed(0), badPassed(0);
	std::vector<std::thread> threads;
	for (int t = 0; t < 4; ++t)
	{
		threads.emplace_back([&, t]() {
			for (int i = 0; i < 40; ++i)
			{
				// Each thread alternates between good and bad decodes, and neighbouring threads
				// are out of step, so good and bad decodes run at the same time.
				if ((i + t) % 2 == 0)
					goodFailed += (decodeJpeg(good) == nullptr);
				else
					badPassed += (decodeJpeg(bad) != nullptr);
			}
		});
	}
	for (std::thread& thread : threads)
		thread.join();
	// Both counters are atomic, so the totals hold every thread's results.
	EXPECT_EQ(0, goodFailed.load());
	EXPECT_EQ(0, badPassed.load());
}
