// The pixel budget: a small file that declares a huge picture is refused from its header,
// before the decoder spends memory and time on it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <tovan/Image.h>

#include "image_encoders.h"
#include "LogCapture.h"

using imagefixtures::Bytes;
using tovan::Image;

namespace
{
	// Restores the default budget for the tests that change it.
	struct BudgetScope
	{
		explicit BudgetScope(long long value) { Image::setMaxPixels(value); }
		~BudgetScope() { Image::setMaxPixels(0); }
	};

	// Position of a two-byte marker in a JPEG; 0 when absent.
	size_t findMarker(const Bytes& file, unsigned char marker)
	{
		for (size_t i = 2; i + 1 < file.size(); ++i)
			if (file[i] == 0xFF && file[i + 1] == marker)
				return i;
		return 0;
	}

	Bytes greyJpeg(int width, int height, bool progressive)
	{
		return imagefixtures::encodeJpeg(width, height, 3, Bytes((size_t)width * height * 3, 90), 75, progressive);
	}

	// A few hundred bytes of progressive JPEG whose frame header declares 8200 x 12800
	// pixels: every scan ends early, which libjpeg only warns about, and a decode would
	// fill about 650 MB.
	Bytes jpegBomb()
	{
		Bytes file = greyJpeg(16, 16, true);
		const size_t sof = findMarker(file, 0xC2);
		if (sof == 0)
			return Bytes();
		// Length, precision, then height and width, big-endian.
		file[sof + 5] = 12800 >> 8;
		file[sof + 6] = 12800 & 0xFF;
		file[sof + 7] = 8200 >> 8;
		file[sof + 8] = 8200 & 0xFF;
		return file;
	}

	std::unique_ptr<Image> decode(std::function<Image*(const unsigned char*, size_t)> decoder, const Bytes& file)
	{
		return std::unique_ptr<Image>(decoder(file.data(), file.size()));
	}
}

TEST(ImageBudget, JpegBombIsRefusedFromItsHeader)
{
	const Bytes bomb = jpegBomb();
	ASSERT_FALSE(bomb.empty());
	ASSERT_LT(bomb.size(), 1024u);
	struct Case { const char* name; Bytes file; std::function<Image*(const unsigned char*, size_t)> decoder; };
	const Case cases[] = {
		{ "JPEG", bomb, [](const unsigned char* b, size_t s) { return Image::_loadJpg(b, s); } },
		{ "JPT", imagefixtures::packJpt(bomb, imagefixtures::encodePng8(1, 1, PNG_COLOR_TYPE_GRAY, { 255 })),
			[](const unsigned char* b, size_t s) { return Image::_loadJpt(b, s); } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		kelmtest::LogCapture log;
		EXPECT_EQ(nullptr, decode(c.decoder, c.file));
		// The refusal is all the decoder said: the scans that end early, the coefficient memory
		// and the picture it would have taken after the header all have a say of their own.
		EXPECT_EQ(kelmtest::LogCapture::lines(),
			std::vector<std::string>{ "ERROR: JPEG image of 8200 x 12800 pixels exceeds the budget of 67108864 pixels!" });
	}
}

TEST(ImageBudget, EveryDecoderHonoursTheSetting)
{
	EXPECT_EQ(Image::DEFAULT_MAX_PIXELS, Image::getMaxPixels());
	const Bytes png = imagefixtures::encodePng8(16, 8, PNG_COLOR_TYPE_GRAY, Bytes(16 * 8, 7));
	const Bytes jpeg = greyJpeg(16, 8, false);
	struct Case { const char* name; Bytes file; std::function<Image*(const unsigned char*, size_t)> decoder; const char* refusal; };
	const Case cases[] = {
		{ "PNG", png, [](const unsigned char* b, size_t s) { return Image::_loadPng(b, s); },
			"ERROR: PNG image of 16 x 8 pixels exceeds the budget of 127 pixels!" },
		{ "JPEG", jpeg, [](const unsigned char* b, size_t s) { return Image::_loadJpg(b, s); },
			"ERROR: JPEG image of 16 x 8 pixels exceeds the budget of 127 pixels!" },
		{ "JPT", imagefixtures::packJpt(jpeg, png), [](const unsigned char* b, size_t s) { return Image::_loadJpt(b, s); },
			"ERROR: JPEG image of 16 x 8 pixels exceeds the budget of 127 pixels!" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		{
			BudgetScope exact(128);
			std::unique_ptr<Image> image = decode(c.decoder, c.file);
			ASSERT_NE(nullptr, image);
			EXPECT_EQ(16, image->width);
			EXPECT_EQ(8, image->height);
		}
		BudgetScope small(127);
		kelmtest::LogCapture log;
		EXPECT_EQ(nullptr, decode(c.decoder, c.file));
		EXPECT_TRUE(log.contains(c.refusal));
	}
	// Values below 1 restore the default.
	Image::setMaxPixels(-5);
	EXPECT_EQ(Image::DEFAULT_MAX_PIXELS, Image::getMaxPixels());
}

TEST(ImageBudget, HarmlessJpegWarningsStillDecode)
{
	// Stray bytes before a marker: libjpeg warns of extraneous data and decodes the rest.
	for (unsigned char marker : { 0xC4, 0xDA })
	{
		SCOPED_TRACE((int)marker);
		Bytes file = greyJpeg(16, 16, false);
		const size_t at = findMarker(file, marker);
		ASSERT_NE(0u, at);
		file.insert(file.begin() + at, { 0x12, 0x34, 0x56 });
		kelmtest::LogCapture log;
		std::unique_ptr<Image> image = decode([](const unsigned char* b, size_t s) { return Image::_loadJpg(b, s); }, file);
		ASSERT_NE(nullptr, image);
		EXPECT_EQ(16, image->width);
		EXPECT_TRUE(log.contains("WARNING: Corrupt JPEG data: 3 extraneous bytes before marker"));
	}
}
