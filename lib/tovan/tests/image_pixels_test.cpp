#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <tovan/Image.h>

#include "LogCapture.h"

using tovan::Color;
using tovan::Image;
typedef std::vector<unsigned char> Bytes;

namespace
{
	const char* const NAMES[] = { "", "RGBA", "ARGB", "BGRA", "ABGR", "RGBX", "XRGB", "BGRX", "XBGR", "RGB", "BGR", "ALPHA", "GRAYSCALE" };

	// A pixel of the named format built from its channel letters: the oracle the
	// converters are checked against, independent of their tables.
	Bytes pixelByName(int format, int r, int g, int b, int a, bool sourceHasAlpha)
	{
		const std::string name = NAMES[format];
		if (name == "ALPHA" || name == "GRAYSCALE")
			return Bytes{ (unsigned char)r };
		Bytes out;
		for (char c : name)
		{
			switch (c)
			{
			case 'R': out.push_back((unsigned char)r); break;
			case 'G': out.push_back((unsigned char)g); break;
			case 'B': out.push_back((unsigned char)b); break;
			case 'A': out.push_back((unsigned char)(sourceHasAlpha ? a : 255)); break;
			case 'X': out.push_back(255); break;
			}
		}
		return out;
	}

	bool realAlpha(int format) { return format >= 1 && format <= 4; }
}

TEST(ImageFormats, BytesPerPixel)
{
	const int expected[] = { 0, 4, 4, 4, 4, 4, 4, 4, 4, 3, 3, 1, 1, 0, 0 };
	for (int f = 0; f <= 14; ++f)
		EXPECT_EQ(expected[f], Image::getFormatBpp(Image::Format(f))) << f;
	EXPECT_EQ(0, Image::getFormatBpp(Image::Format(-3)));
}

TEST(ImageFormats, NeedsConversion)
{
	struct Case { Image::Format requested, current; bool expected; } cases[] = {
		{ Image::RGBX, Image::RGBA, false },
		{ Image::RGBA, Image::RGBX, true },
		{ Image::BGRA, Image::RGBA, true },
		{ Image::BGR, Image::RGB, false },
		{ Image::GRAYSCALE, Image::ALPHA, false },
		{ Image::RGBA, Image::RGBA, false },
		{ Image::XRGB, Image::RGBX, true },    // filler moves
		{ Image::BGRX, Image::RGBX, true },    // red and blue swap
		{ Image::XRGB, Image::ARGB, false },   // alpha becomes filler in place
		{ Image::RGB, Image::RGBA, true },
		{ Image::ALPHA, Image::RGB, true },
		{ Image::DEVICE, Image::DEVICE, false },
	};
	for (const Case& c : cases)
		EXPECT_EQ(c.expected, Image::needsConversion(c.requested, c.current)) << NAMES[c.requested] << " from " << NAMES[c.current];
}

// Every pair of the twelve formats, against the pixels built by name. Seven pixels:
// long enough for the converters' multi-pixel steps and a tail after them.
TEST(ImageFormats, ConvertsEveryPair)
{
	const int count = 7;
	for (int s = 1; s <= 12; ++s)
	{
		// One-byte sources hold one grey value, read as all three colours.
		const bool grey = Image::getFormatBpp(Image::Format(s)) == 1;
		auto channels = [grey](int i, int& r, int& g, int& b, int& a) {
			r = 10 + 31 * i;
			g = grey ? r : 200 - 17 * i;
			b = grey ? r : 3 + 5 * i;
			a = 250 - 33 * i;
		};
		Bytes src;
		for (int i = 0; i < count; ++i)
		{
			int r, g, b, a;
			channels(i, r, g, b, a);
			const Bytes p = pixelByName(s, r, g, b, a, true);
			src.insert(src.end(), p.begin(), p.end());
		}
		for (int d = 1; d <= 12; ++d)
		{
			Bytes expected;
			for (int i = 0; i < count; ++i)
			{
				int r, g, b, a;
				channels(i, r, g, b, a);
				const Bytes p = pixelByName(d, r, g, b, a, realAlpha(s) && realAlpha(d));
				expected.insert(expected.end(), p.begin(), p.end());
			}
			unsigned char* out = nullptr;
			ASSERT_TRUE(Image::convertToFormat(count, 1, src.data(), Image::Format(s), &out, Image::Format(d), false)) << NAMES[s] << " to " << NAMES[d];
			EXPECT_EQ(expected, Bytes(out, out + expected.size())) << NAMES[s] << " to " << NAMES[d];
			delete[] out;
		}
	}
}

TEST(ImageFormats, ConvertsHandComputedPixels)
{
	struct Case { Image::Format from; Bytes src; Image::Format to; Bytes expected; } cases[] = {
		{ Image::RGB, { 10, 20, 30 }, Image::ARGB, { 255, 10, 20, 30 } },
		{ Image::RGB, { 10, 20, 30 }, Image::BGRX, { 30, 20, 10, 255 } },
		{ Image::RGB, { 10, 20, 30 }, Image::ALPHA, { 10 } },
		{ Image::RGBA, { 10, 20, 30, 40 }, Image::ARGB, { 40, 10, 20, 30 } },
		{ Image::RGBA, { 10, 20, 30, 40 }, Image::XRGB, { 255, 10, 20, 30 } },
		{ Image::GRAYSCALE, { 7 }, Image::RGBA, { 7, 7, 7, 255 } },
		{ Image::ALPHA, { 7 }, Image::RGBA, { 7, 7, 7, 255 } },
		{ Image::ABGR, { 40, 30, 20, 10 }, Image::GRAYSCALE, { 10 } },
		{ Image::BGRA, { 30, 20, 10, 40 }, Image::BGR, { 30, 20, 10 } },
		{ Image::RGBX, { 10, 20, 30, 99 }, Image::RGBX, { 10, 20, 30, 255 } }, // the filler is not kept
		{ Image::RGBX, { 10, 20, 30, 99 }, Image::RGBA, { 10, 20, 30, 255 } },
	};
	for (const Case& c : cases)
	{
		Bytes out(c.expected.size(), 0xEE);
		unsigned char* dst = out.data();
		ASSERT_TRUE(Image::convertToFormat(1, 1, c.src.data(), c.from, &dst, c.to, false));
		EXPECT_EQ(dst, out.data()); // a given buffer is written in place
		EXPECT_EQ(c.expected, out) << NAMES[c.from] << " to " << NAMES[c.to];
	}
}

TEST(ImageFormats, ConvertRefusals)
{
	kelmtest::LogCapture log;
	unsigned char src[16] = { 0 };
	unsigned char* dst = nullptr;

	EXPECT_FALSE(Image::convertToFormat(2, 2, src, Image::RGBA, &dst, Image::RGBA, true));
	EXPECT_TRUE(log.contains("WARNING: The source's and destination's formats are the same!"));
	EXPECT_EQ(nullptr, dst);

	EXPECT_TRUE(Image::convertToFormat(2, 2, src, Image::DEVICE, &dst, Image::DEVICE, false));
	EXPECT_EQ(nullptr, dst);

	struct Case { Image::Format from, to; const char* message; } cases[] = {
		{ Image::RGBA, Image::DEVICE, "Conversion from 4 BPP to 0 BPP is not supported!" },
		{ Image::DEVICE, Image::RGB, "Conversion from 0 BPP to 3 BPP is not supported!" },
		{ Image::Format(0), Image::ALPHA, "Conversion from 0 BPP to 1 BPP is not supported!" },
		{ Image::RGB, Image::Format(99), "Conversion from 3 BPP to 0 BPP is not supported!" },
	};
	for (const Case& c : cases)
	{
		EXPECT_FALSE(Image::convertToFormat(2, 2, src, c.from, &dst, c.to, false));
		EXPECT_TRUE(log.contains(c.message)) << c.message;
		EXPECT_EQ(nullptr, dst);
	}
	EXPECT_FALSE(Image::convertToFormat(-1, 2, src, Image::RGBA, &dst, Image::RGB, false));
	EXPECT_EQ(nullptr, dst);
}

TEST(ImagePixels, SetPixel)
{
	Bytes buffer(3 * 2 * 2, 0);
	EXPECT_TRUE(Image::setPixel(1, 1, Color(10, 20, 30, 40), buffer.data(), 2, 2, Image::BGR));
	EXPECT_EQ((Bytes{ 0, 0, 0, 0, 0, 0, 0, 0, 0, 30, 20, 10 }), buffer);
	for (auto xy : { std::make_pair(2, 0), std::make_pair(0, 2), std::make_pair(-1, 0), std::make_pair(0, -1) })
		EXPECT_FALSE(Image::setPixel(xy.first, xy.second, Color(1, 2, 3), buffer.data(), 2, 2, Image::BGR));

	kelmtest::LogCapture log;
	unsigned char device[4] = { 0 };
	EXPECT_FALSE(Image::setPixel(0, 0, Color(1, 2, 3), device, 1, 1, Image::DEVICE));
	EXPECT_TRUE(log.contains("Conversion from 4 BPP to 0 BPP is not supported!"));
}

TEST(ImagePixels, FillRectClipsAndFills)
{
	// x = -5 with width 10 fills columns 0 to 4 of an 8-wide row.
	Bytes grey(8, 0);
	EXPECT_TRUE(Image::fillRect(-5, 0, 10, 1, Color(9, 1, 1, 1), grey.data(), 8, 1, Image::GRAYSCALE));
	EXPECT_EQ((Bytes{ 9, 9, 9, 9, 9, 0, 0, 0 }), grey);
	EXPECT_FALSE(Image::fillRect(8, 0, 1, 1, Color(1, 1, 1), grey.data(), 8, 1, Image::GRAYSCALE));
	EXPECT_FALSE(Image::fillRect(0, 1, 1, 1, Color(1, 1, 1), grey.data(), 8, 1, Image::GRAYSCALE));
	EXPECT_FALSE(Image::fillRect(-9, 0, 3, 1, Color(1, 1, 1), grey.data(), 8, 1, Image::GRAYSCALE)); // wholly left of it
	EXPECT_TRUE(Image::fillRect(-3, 0, 3, 1, Color(5, 1, 1), grey.data(), 8, 1, Image::GRAYSCALE));  // empty is fine
	EXPECT_EQ((Bytes{ 9, 9, 9, 9, 9, 0, 0, 0 }), grey);

	// A non-uniform colour, converted, copied over a 3 x 2 block of a 4 x 3 ARGB image.
	Bytes argb(4 * 3 * 4, 0);
	EXPECT_TRUE(Image::fillRect(1, 1, 5, 5, Color(10, 20, 30, 40), argb.data(), 4, 3, Image::ARGB));
	for (int y = 0; y < 3; ++y)
		for (int x = 0; x < 4; ++x)
		{
			const Bytes px(argb.begin() + (y * 4 + x) * 4, argb.begin() + (y * 4 + x) * 4 + 4);
			EXPECT_EQ((x >= 1 && y >= 1) ? (Bytes{ 40, 10, 20, 30 }) : (Bytes{ 0, 0, 0, 0 }), px) << x << "," << y;
		}

	// Uniform colours set bytes directly; RGB keeps only three bytes per pixel.
	Bytes rgb(3 * 3, 1);
	EXPECT_TRUE(Image::fillRect(1, 0, 2, 1, Color(7, 7, 7, 0), rgb.data(), 3, 1, Image::RGB));
	EXPECT_EQ((Bytes{ 1, 1, 1, 7, 7, 7, 7, 7, 7 }), rgb);
	EXPECT_TRUE(Image::fillRect(0, 0, 1, 1, Color(1, 2, 3, 0), rgb.data(), 3, 1, Image::RGB));
	EXPECT_EQ((Bytes{ 1, 2, 3, 7, 7, 7, 7, 7, 7 }), rgb);

	kelmtest::LogCapture log;
	unsigned char device[16] = { 0 };
	EXPECT_FALSE(Image::fillRect(0, 0, 2, 2, Color(1, 2, 3), device, 2, 2, Image::DEVICE));
}

TEST(ImagePixels, WriteRectAlphaSourceTouchesOnlyAlpha)
{
	const Bytes mask = { 11, 22 };
	Bytes rgba = { 1, 2, 3, 4, 5, 6, 7, 8 };
	EXPECT_TRUE(Image::writeRect(0, 0, 2, 1, 0, 0, mask.data(), 2, 1, Image::ALPHA, rgba.data(), 2, 1, Image::RGBA));
	EXPECT_EQ((Bytes{ 1, 2, 3, 11, 5, 6, 7, 22 }), rgba);

	Bytes abgr = { 1, 2, 3, 4, 5, 6, 7, 8 };
	EXPECT_TRUE(Image::writeRect(1, 0, 1, 1, 0, 0, mask.data(), 2, 1, Image::ALPHA, abgr.data(), 2, 1, Image::ABGR));
	EXPECT_EQ((Bytes{ 22, 2, 3, 4, 5, 6, 7, 8 }), abgr);

	Bytes rgbx = { 1, 2, 3, 4, 5, 6, 7, 8 };
	EXPECT_TRUE(Image::writeRect(0, 0, 2, 1, 0, 0, mask.data(), 2, 1, Image::ALPHA, rgbx.data(), 2, 1, Image::RGBX));
	EXPECT_EQ((Bytes{ 1, 2, 3, 4, 5, 6, 7, 8 }), rgbx);

	Bytes rgb(6, 0);
	EXPECT_FALSE(Image::writeRect(0, 0, 2, 1, 0, 0, mask.data(), 2, 1, Image::ALPHA, rgb.data(), 2, 1, Image::RGB));
	EXPECT_EQ(Bytes(6, 0), rgb);
}

TEST(ImagePixels, WriteRectClipping)
{
	// A 3 x 2 grey source, written into a 4 x 3 RGB destination.
	const Bytes src = { 1, 2, 3, 4, 5, 6 };
	struct Case { int sx, sy, sw, sh, dx, dy; bool ok; std::vector<int> expectedGrey; } cases[] = {
		// Source rectangle past the source: refused, nothing written.
		{ 1, 0, 3, 1, 0, 0, false, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
		{ 0, 1, 1, 2, 0, 0, false, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
		{ -1, 0, 1, 1, 0, 0, false, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
		// Negative destination corner: the source moves along.
		{ 0, 0, 3, 2, -1, -1, true, { 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
		// Cut at the right and bottom edges.
		{ 0, 0, 3, 2, 2, 2, true, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2 } },
		{ 0, 0, 3, 2, 4, 0, false, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
		{ 0, 0, 3, 2, -3, 0, false, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
		{ 1, 0, 2, 2, 1, 1, true, { 0, 0, 0, 0, 0, 2, 3, 0, 0, 5, 6, 0 } },
	};
	for (const Case& c : cases)
	{
		Bytes dst(4 * 3 * 3, 0);
		EXPECT_EQ(c.ok, Image::writeRect(c.sx, c.sy, c.sw, c.sh, c.dx, c.dy, src.data(), 3, 2, Image::GRAYSCALE, dst.data(), 4, 3, Image::RGB));
		Bytes expected;
		for (int v : c.expectedGrey)
			expected.insert(expected.end(), { (unsigned char)v, (unsigned char)v, (unsigned char)v });
		EXPECT_EQ(expected, dst) << c.sx << "," << c.sy << " " << c.sw << "x" << c.sh << " at " << c.dx << "," << c.dy;
	}
}

TEST(ImagePixels, WriteRectWholeRowsAndRowByRow)
{
	// Same width: one pass over the block; narrower rectangle: row by row.
	const Bytes src = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18 }; // 2 x 3 RGB
	Bytes dst(2 * 3 * 4, 0);
	EXPECT_TRUE(Image::writeRect(0, 1, 2, 2, 0, 0, src.data(), 2, 3, Image::RGB, dst.data(), 2, 3, Image::BGRA));
	EXPECT_EQ((Bytes{ 9, 8, 7, 255, 12, 11, 10, 255, 15, 14, 13, 255, 18, 17, 16, 255, 0, 0, 0, 0, 0, 0, 0, 0 }), dst);

	Bytes narrow(3 * 3 * 3, 0);
	EXPECT_TRUE(Image::writeRect(1, 0, 1, 3, 2, 0, src.data(), 2, 3, Image::RGB, narrow.data(), 3, 3, Image::RGB));
	EXPECT_EQ((Bytes{ 0, 0, 0, 0, 0, 0, 4, 5, 6, 0, 0, 0, 0, 0, 0, 10, 11, 12, 0, 0, 0, 0, 0, 0, 16, 17, 18 }), narrow);

	// No converter: logged, and the call still reports success as the rectangle was valid.
	kelmtest::LogCapture log;
	Bytes device(16, 0);
	EXPECT_TRUE(Image::writeRect(0, 0, 2, 2, 0, 0, src.data(), 2, 3, Image::RGB, device.data(), 2, 2, Image::DEVICE));
	EXPECT_TRUE(log.contains("Conversion from 3 BPP to 0 BPP is not supported!"));
	EXPECT_EQ(Bytes(16, 0), device);
}

TEST(ImagePixels, WriteRectStretch)
{
	// 2 x 1 one-byte pixels (0) and (100) over 4 x 1.
	const Bytes two = { 0, 100 };
	Bytes four(4, 0xEE);
	EXPECT_TRUE(Image::writeRectStretch(0, 0, 2, 1, 0, 0, 4, 1, two.data(), 2, 1, Image::GRAYSCALE, four.data(), 4, 1, Image::GRAYSCALE));
	EXPECT_EQ((Bytes{ 0, 50, 100, 100 }), four);

	// Both directions at once: a 2 x 2 blended over 4 x 4.
	const Bytes square = { 0, 100, 100, 200 };
	Bytes big(16, 0);
	EXPECT_TRUE(Image::writeRectStretch(0, 0, 2, 2, 0, 0, 4, 4, square.data(), 2, 2, Image::ALPHA, big.data(), 4, 4, Image::ALPHA));
	EXPECT_EQ((Bytes{ 0, 50, 100, 100, 50, 100, 150, 150, 100, 150, 200, 200, 100, 150, 200, 200 }), big);

	// A negative corner skips the part before the destination; the right side is cut.
	Bytes cut(3, 0xEE);
	EXPECT_TRUE(Image::writeRectStretch(0, 0, 2, 1, -2, 0, 4, 1, two.data(), 2, 1, Image::GRAYSCALE, cut.data(), 3, 1, Image::GRAYSCALE));
	EXPECT_EQ((Bytes{ 100, 100, 0xEE }), cut);

	// Equal sizes are a plain copy; a source rectangle outside the source is refused.
	Bytes same(2, 0);
	EXPECT_TRUE(Image::writeRectStretch(0, 0, 2, 1, 0, 0, 2, 1, two.data(), 2, 1, Image::GRAYSCALE, same.data(), 2, 1, Image::ALPHA));
	EXPECT_EQ(two, same);
	EXPECT_FALSE(Image::writeRectStretch(1, 0, 2, 1, 0, 0, 4, 1, two.data(), 2, 1, Image::GRAYSCALE, four.data(), 4, 1, Image::GRAYSCALE));
	EXPECT_FALSE(Image::writeRectStretch(0, 0, 2, 1, 0, 0, 0, 1, two.data(), 2, 1, Image::GRAYSCALE, four.data(), 4, 1, Image::GRAYSCALE));
	EXPECT_FALSE(Image::writeRectStretch(0, 0, 2, 1, 4, 0, 4, 1, two.data(), 2, 1, Image::GRAYSCALE, four.data(), 4, 1, Image::GRAYSCALE));
}

TEST(ImagePixels, WriteRectStretchConverts)
{
	// RGB into BGR swaps red and blue, scaled or not.
	const Bytes rgb = { 10, 20, 30 };
	Bytes bgr(6, 0);
	EXPECT_TRUE(Image::writeRectStretch(0, 0, 1, 1, 0, 0, 2, 1, rgb.data(), 1, 1, Image::RGB, bgr.data(), 2, 1, Image::BGR));
	EXPECT_EQ((Bytes{ 30, 20, 10, 30, 20, 10 }), bgr);

	// RGB into ARGB through the converted copy.
	const Bytes line = { 0, 0, 0, 100, 200, 40 };
	Bytes argb(4 * 4, 0);
	EXPECT_TRUE(Image::writeRectStretch(0, 0, 2, 1, 0, 0, 4, 1, line.data(), 2, 1, Image::RGB, argb.data(), 4, 1, Image::ARGB));
	EXPECT_EQ((Bytes{ 255, 0, 0, 0, 255, 50, 100, 20, 255, 100, 200, 40, 255, 100, 200, 40 }), argb);

	// An alpha mask scaled into the alpha bytes only.
	const Bytes mask = { 0, 100 };
	Bytes rgba = { 1, 2, 3, 9, 1, 2, 3, 9, 1, 2, 3, 9, 1, 2, 3, 9 };
	EXPECT_TRUE(Image::writeRectStretch(0, 0, 2, 1, 0, 0, 4, 1, mask.data(), 2, 1, Image::ALPHA, rgba.data(), 4, 1, Image::RGBA));
	EXPECT_EQ((Bytes{ 1, 2, 3, 0, 1, 2, 3, 50, 1, 2, 3, 100, 1, 2, 3, 100 }), rgba);

	// Without a converter nothing is sampled from an unconverted buffer.
	kelmtest::LogCapture log;
	Bytes device(16, 0);
	EXPECT_FALSE(Image::writeRectStretch(0, 0, 2, 1, 0, 0, 4, 1, line.data(), 2, 1, Image::RGB, device.data(), 4, 1, Image::DEVICE));
	EXPECT_EQ(Bytes(16, 0), device);
}

TEST(ImageObject, CreateAndWrite)
{
	const Bytes pixels = { 1, 2, 3, 4, 5, 6 };
	Image* copy = Image::create(2, 1, pixels.data(), Image::RGB);
	ASSERT_NE(nullptr, copy);
	EXPECT_EQ(2, copy->width);
	EXPECT_EQ(1, copy->height);
	EXPECT_EQ(Image::RGB, copy->format);
	EXPECT_EQ(0, copy->compressed);
	EXPECT_EQ(pixels, Bytes(copy->data, copy->data + 6));

	Image* empty = Image::create(5, 5, nullptr, Image::RGBA);
	ASSERT_NE(nullptr, empty);
	EXPECT_EQ(nullptr, empty->data);
	EXPECT_FALSE(empty->write(0, 0, 1, 1, 0, 0, copy));

	Image* filled = Image::create(3, 2, Color(9, 8, 7, 6));
	ASSERT_NE(nullptr, filled);
	EXPECT_EQ(Image::RGBA, filled->format);
	EXPECT_EQ(Bytes({ 9, 8, 7, 6 }), Bytes(filled->data + 20, filled->data + 24));

	EXPECT_TRUE(filled->write(0, 0, 2, 1, 1, 1, copy));
	EXPECT_EQ((Bytes{ 1, 2, 3, 255, 4, 5, 6, 255 }), Bytes(filled->data + 16, filled->data + 24));

	kelmtest::LogCapture log;
	for (auto size : { std::make_pair(-1, 4), std::make_pair(4, -1), std::make_pair(Image::MAX_SIDE + 1, 1), std::make_pair(1, 1 << 30) })
	{
		EXPECT_EQ(nullptr, Image::create(size.first, size.second, pixels.data(), Image::RGB));
		EXPECT_EQ(nullptr, Image::create(size.first, size.second, Color(1, 2, 3)));
	}
	EXPECT_TRUE(log.contains("is not supported!"));
	delete copy;
	delete empty;
	delete filled;
}

// Copies within one buffer (texture padding does this) read every source pixel
// before it is overwritten.
TEST(ImagePixels, CopiesWithinOneBuffer)
{
	// Rows moved down by one, in a one-byte and a four-byte format.
	Bytes grey = { 1, 2, 3 };
	EXPECT_TRUE(Image::writeRect(0, 0, 1, 2, 0, 1, grey.data(), 1, 3, Image::GRAYSCALE, grey.data(), 1, 3, Image::GRAYSCALE));
	EXPECT_EQ((Bytes{ 1, 1, 2 }), grey);
	Bytes rgbx = { 1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255 };
	EXPECT_TRUE(Image::writeRect(0, 0, 2, 1, 1, 0, rgbx.data(), 3, 1, Image::RGBX, rgbx.data(), 3, 1, Image::RGBX));
	EXPECT_EQ((Bytes{ 1, 1, 1, 255, 1, 1, 1, 255, 2, 2, 2, 255 }), rgbx);

	// The last column and row of a 2 x 2 image stretched over a 4 x 3 buffer.
	Bytes padded = { 10, 20, 0, 0, 30, 40, 0, 0, 0, 0, 0, 0 };
	EXPECT_TRUE(Image::writeRectStretch(1, 0, 1, 2, 2, 0, 2, 2, padded.data(), 4, 3, Image::ALPHA, padded.data(), 4, 3, Image::ALPHA));
	EXPECT_TRUE(Image::writeRectStretch(0, 1, 4, 1, 0, 2, 4, 1, padded.data(), 4, 3, Image::ALPHA, padded.data(), 4, 3, Image::ALPHA));
	EXPECT_EQ((Bytes{ 10, 20, 20, 20, 30, 40, 40, 40, 30, 40, 40, 40 }), padded);
}
