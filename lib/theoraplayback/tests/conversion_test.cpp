// Frames in every output layout against libtheora's own pictures converted by libyuv.

#include <cstring>

#include <libyuv.h>

#include "BareTheora.h"
#include "ClipFixture.h"
#include "PixelConversion.h"
#include "TestFiles.h"

using namespace theoraplayback;
using namespace theoraplayback_test;

namespace
{
	// Each mode's string has one letter per output byte, so its length is the frame's bytes per
	// pixel; entry 0 is empty, and the loops below start at mode 1.
	const char* layoutOf(int mode)
	{
		// The bytes of one pixel of each mode in memory order (A alpha, X 255, Y U V the planes).
		static const char* const table[TH_OUTPUT_MODE_COUNT] = {
			"", "RGB", "RGBA", "RGBX", "ARGB", "XRGB", "BGR", "BGRA", "BGRX", "ABGR", "XBGR",
			"Y", "YYY", "YYYA", "YYYX", "AYYY", "XYYY", "YUV", "YUVA", "YUVX", "AYUV", "XYUV"};
		// The mode must lie in 0..TH_OUTPUT_MODE_COUNT-1, since it indexes the table directly.
		return table[mode];
	}

	// A packed copy of one decoded plane, whose row step is its width and not libtheora's stride.
	struct Plane
	{
		int width = 0, height = 0;
		std::vector<unsigned char> data;
		// Pixel (x, y) sits at y * width + x; for example, (6, 4) in a 176-wide plane is byte 710.
		const unsigned char* at(int x, int y) const { return &this->data[(size_t)y * this->width + x]; }
	};

	// A picture with something in every channel: luma across, Cb down, Cr by frame.
	void paintColours(int frame, Picture& p)
	{
		for (int y = 0; y < p.height; ++y)
		{
			for (int x = 0; x < p.width; ++x)
			{
				// Luma runs 10..249, because (x*7 + y*3) % 240 gives 0..239. That range reaches
				// below 16 and above 235, so both clamps of alphaOf are exercised.
				p.y[(size_t)y * p.width + x] = (unsigned char)(10 + (x * 7 + y * 3) % 240);
			}
		}
		for (int y = 0; y < p.chromaHeight; ++y)
		{
			for (int x = 0; x < p.chromaWidth; ++x)
			{
				// Cb ramps from 30 on the top row to 220 on the bottom row; std::max keeps the
				// divisor at least 1 for a plane one row high.
				p.u[(size_t)y * p.chromaWidth + x] = (unsigned char)(30 + (y * 190) / std::max(1, p.chromaHeight - 1));
				// Cr ramps 40..210 across each row, and the frame number shifts it; the % 180
				// keeps it within 40..219.
				p.v[(size_t)y * p.chromaWidth + x] = (unsigned char)(40 + ((x * 170) / std::max(1, p.chromaWidth - 1) + frame) % 180);
			}
		}
	}

	int alphaOf(int luma)
	{
		// Maps studio-range luma 16..235 onto 0..255 with truncation: 17 gives 1, 126 gives
		// 110*255/219 = 128, and 234 gives 253.
		return luma <= 16 ? 0 : luma >= 235 ? 255 : (luma - 16) * 255 / 219;
	}
}

using Conversion = ClipFixture;

TEST_F(Conversion, EveryLayoutMatchesLibyuvOnTheDecodedPlanes)
{
	struct Shape
	{
		const char* what;
		int width, height, x, y, pixelFormat;
	};
	// The pixel formats 0, 2 and 3 match the labels through the bit tests below, where bit 0 is
	// full-width chroma and bit 1 is full-height chroma.
	const Shape shapes[] = {
		{"4:2:0", 96, 48, 0, 0, 0},
		{"4:2:2", 96, 48, 0, 0, 2},
		{"4:4:4", 96, 48, 0, 0, 3},
		{"odd picture inside the frame", 170, 90, 6, 4, 0},
	};
	for (const Shape& shape : shapes)
	{
		SCOPED_TRACE(shape.what);
		ClipOptions options;
		options.width = shape.width;
		options.height = shape.height;
		options.pictureX = shape.x;
		options.pictureY = shape.y;
		options.pixelFormat = shape.pixelFormat;
		options.frames = 2;
		options.painter = paintColours;
		const std::vector<unsigned char> bytes = makeClip(options);

		BareTheora bare(bytes);
		ASSERT_TRUE(bare.isValid());
		const th_info& info = bare.getInfo();
		Plane planes[3];
		// The planes are copied row by row to drop each row's stride padding, so Plane::at and the
		// libyuv strides can use the plane width. Returning false ends decoding here, so the
		// reference is the picture that getNextFrame returns below.
		bare.decode([&](th_ycbcr_buffer& buffer) {
			for (int i = 0; i < 3; ++i)
			{
				planes[i].width = buffer[i].width;
				planes[i].height = buffer[i].height;
				planes[i].data.resize((size_t)buffer[i].width * buffer[i].height);
				for (int row = 0; row < buffer[i].height; ++row)
				{
					std::memcpy(&planes[i].data[(size_t)row * buffer[i].width], buffer[i].data + (long)row * buffer[i].stride,
					            (size_t)buffer[i].width);
				}
			}
			return false;
		});
		// These are the chroma shift amounts: format 0 gives sx = sy = 1 (4:2:0), 2 gives sx = 1
		// and sy = 0 (4:2:2), and 3 gives 0 and 0 (4:4:4).
		const int sx = (info.pixel_fmt & 1) ? 0 : 1;
		const int sy = (info.pixel_fmt & 2) ? 0 : 1;

		for (int mode = 1; mode < TH_OUTPUT_MODE_COUNT; ++mode)
		{
			SCOPED_TRACE(layoutOf(mode));
			const bool alpha = isAlphaMode(mode);
			// Alpha layouts read the picture's two halves; the others convert the whole coded frame.
			const int ox = alpha ? (int)info.pic_x : 0;
			const int oy = alpha ? (int)info.pic_y : 0;
			// For example, a 170-pixel picture at x = 6 gives an 85-pixel output that starts at x
			// = 6, with the alpha half beginning 85 columns further on.
			const int outWidth = alpha ? (int)info.pic_width / 2 : (int)info.frame_width;
			const int outHeight = alpha ? (int)info.pic_height : (int)info.frame_height;
			const unsigned char* y = planes[0].at(ox, oy);
			// The chroma start is the luma offset shifted by the subsampling, so x = 6 becomes 3
			// in 4:2:0.
			const unsigned char* u = planes[1].at(ox >> sx, oy >> sy);
			const unsigned char* v = planes[2].at(ox >> sx, oy >> sy);
			std::vector<unsigned char> argb((size_t)outWidth * outHeight * 4);
			// The converter is chosen by subsampling; none of the shapes is full-width with halved
			// height, so these three functions cover every case.
			auto convert = sx == 0 ? libyuv::I444ToARGB : sy == 0 ? libyuv::I422ToARGB : libyuv::I420ToARGB;
			// libyuv's ARGB is stored B, G, R, A in memory, which is why the switch below reads R
			// from byte 2 and B from byte 0.
			convert(y, planes[0].width, u, planes[1].width, v, planes[2].width, argb.data(), outWidth * 4, outWidth, outHeight);

			VideoClip* clip = this->open(bytes, mode, 2);
			ASSERT_EQ(clip->getOutputWidth(), outWidth);
			ASSERT_EQ(clip->getOutputHeight(), outHeight);
			VideoFrame* frame = clip->getNextFrame();
			ASSERT_NE(frame, nullptr);
			const char* layout = layoutOf(mode);
			// The byte count comes from the layout string: "RGB" is 3, "Y" is 1, and "XYUV" is 4.
			const int bpp = (int)std::strlen(layout);
			ASSERT_EQ(frame->bpp, bpp);
			int mismatches = 0;
			// The mismatches counter caps the reports at five per mode, so one broken converter
			// does not flood the output.
			for (int row = 0; row < outHeight && mismatches < 5; ++row)
			{
				for (int x = 0; x < outWidth && mismatches < 5; ++x)
				{
					const unsigned char* reference = &argb[((size_t)row * outWidth + x) * 4];
					const unsigned char* actual = frame->getBuffer() + ((size_t)row * outWidth + x) * bpp;
					for (int k = 0; k < bpp; ++k)
					{
						int expected = 0;
						switch (layout[k])
						{
						case 'R': expected = reference[2]; break;
						case 'G': expected = reference[1]; break;
						case 'B': expected = reference[0]; break;
						case 'X': expected = 255; break;
						// Grey and YUV bytes are compared with the decoded planes themselves
						// rather than with libyuv; chroma is looked up at the subsampled position.
						case 'Y': expected = y[(size_t)row * planes[0].width + x]; break;
						case 'U': expected = u[(size_t)(row >> sy) * planes[1].width + (x >> sx)]; break;
						case 'V': expected = v[(size_t)(row >> sy) * planes[2].width + (x >> sx)]; break;
						// The alpha source is the same row of luma, outWidth columns to the right;
						// y already points at the picture's corner.
						case 'A': expected = alphaOf(y[(size_t)row * planes[0].width + outWidth + x]); break;
						}
						// A difference of one is allowed for rounding between the two conversions.
						if (std::abs(expected - actual[k]) > 1)
						{
							ADD_FAILURE() << "pixel " << x << "," << row << " byte " << k << " (" << layout[k] << "): "
							              << (int)actual[k] << " instead of " << expected;
							++mismatches;
						}
					}
				}
			}
			// Each mode opens its own clip, so this one is destroyed before the next mode.
			this->manager->destroyVideoClip(clip);
		}
	}
}

TEST_F(Conversion, AlphaComesFromTheRightHalfsLuma)
{
	// Two pixels of colour; the alpha half holds the luma values to map.
	struct Case
	{
		int mode;
		int alphaByte;
	};
	const Case cases[] = {{TH_RGBA, 3}, {TH_ARGB, 0}, {TH_BGRA, 3}, {TH_ABGR, 0},
	                      {TH_GREY3A, 3}, {TH_AGREY3, 0}, {TH_YUVA, 3}, {TH_AYUV, 0}};
	// In each 8-byte row, the left four luma bytes are the colour half and the right four are the
	// alpha half. The expected values are alphaOf of those four: for example, 10 clamps to 0, 250
	// clamps to 255, and 125 gives 126.
	const unsigned char luma[2][8] = {{100, 100, 100, 100, 16, 126, 235, 10}, {100, 100, 100, 100, 17, 250, 125, 234}};
	const int expected[2][4] = {{0, 128, 255, 0}, {1, 255, 126, 253}};
	// The chroma is neutral 128, and the same array serves both U and V.
	const unsigned char chroma[2][2] = {{128, 128}, {128, 128}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.mode);
		// The buffer holds two rows of four 4-byte pixels, pre-filled with 255.
		std::vector<unsigned char> out(4 * 2 * 4, 255);
		PixelTransform t;
		t.y = &luma[0][0];
		t.u = &chroma[0][0];
		t.v = &chroma[0][0];
		t.yStride = 8;
		t.uStride = 2;
		t.vStride = 2;
		t.out = out.data();
		t.outWidth = 4;
		t.outHeight = 2;
		// The converter is called straight from conversionTable, without a clip or decoder.
		conversionTable[c.mode](&t);
		for (int row = 0; row < 2; ++row)
		{
			for (int x = 0; x < 4; ++x)
			{
				// The alpha byte is index 3 for the trailing-A layouts and 0 for the leading-A
				// layouts.
				EXPECT_EQ(out[(row * 4 + x) * 4 + c.alphaByte], expected[row][x]) << x << "," << row;
			}
		}
		// The colour bytes sit beside the alpha: for the own layouts, the luma itself.
		if (c.mode == TH_AGREY3 || c.mode == TH_GREY3A)
		{
			// The colour bytes start after a leading alpha, otherwise at byte 0.
			const int first = c.alphaByte == 0 ? 1 : 0;
			EXPECT_EQ(out[first], 100);
			EXPECT_EQ(out[first + 2], 100);
		}
	}
}

TEST_F(Conversion, UnwrittenBytesStay255AcrossReusedFrames)
{
	const std::vector<unsigned char> bytes = clipOf(40);
	for (int mode : {TH_GREY3X, TH_XGREY3, TH_YUVX, TH_XYUV})
	{
		SCOPED_TRACE(mode);
		VideoClip* clip = this->open(bytes, mode, 3);
		// The constant byte is the last of four for the trailing-X layouts and the first for the
		// leading-X layouts.
		const int xByte = (mode == TH_GREY3X || mode == TH_YUVX) ? 3 : 0;
		int checked = 0;
		clip->update(0.5f / 25.0f);
		// Forty-five steps for 40 frames leave room for the last ones to arrive. The small queue
		// of 3 means later frames land in buffers that earlier frames already wrote.
		for (int step = 0; step < 45; ++step)
		{
			this->decodeAll(clip);
			if (VideoFrame* frame = clip->getNextFrame())
			{
				const int pixels = clip->getOutputWidth() * clip->getOutputHeight();
				for (int i = 0; i < pixels; ++i)
				{
					ASSERT_EQ(frame->getBuffer()[i * 4 + xByte], 255) << "frame " << frame->frameNumber;
				}
				++checked;
				clip->popFrame();
			}
			clip->update(1.0f / 25.0f);
		}
		// Every one of the 40 frames must have been checked exactly once.
		EXPECT_EQ(checked, 40);
		this->manager->destroyVideoClip(clip);
	}
}

TEST_F(Conversion, AlphaClipPicture)
{
	ClipOptions options;
	options.width = 640;
	options.height = 96;
	options.frames = 1;
	options.alphaHalf = true;
	const std::vector<unsigned char> bytes = makeClip(options);
	VideoClip* clip = this->open(bytes, TH_RGBA, 2);
	// The alpha half halves the 640-pixel picture to 320.
	EXPECT_EQ(clip->getOutputWidth(), 320);
	EXPECT_EQ(clip->getSubFrameWidth(), 320);
	EXPECT_EQ(clip->getSubFrameHeight(), 96);
	VideoFrame* frame = clip->getNextFrame();
	ASSERT_NE(frame, nullptr);
	// The ramp runs from transparent at the left to opaque at the right.
	EXPECT_EQ(frame->getBuffer()[3], 0);
	// Byte 3 is the alpha of the row's first pixel, and 319 * 4 + 3 is the alpha of its last
	// pixel.
	EXPECT_EQ(frame->getBuffer()[319 * 4 + 3], 255);
	const unsigned char* pixels = frame->getBuffer();
	const std::string folder = kelmtest::testFolder("theoraplayback");
	// The PNGs are written for viewing; only the success of each write is checked.
	EXPECT_TRUE(kelmtest::writePng(folder + "/alpha_rgba.png", 320, 96, [&](int x, int y) {
		const unsigned char* p = pixels + ((size_t)y * 320 + x) * 4;
		return tovan::Color(p[0], p[1], p[2], p[3]);
	}));

	// A colourful clip in BGRA, for a look.
	ClipOptions colours;
	colours.width = 170;
	colours.height = 90;
	colours.frames = 1;
	colours.painter = paintColours;
	clip = this->open(makeClip(colours), TH_BGRX, 2);
	frame = clip->getNextFrame();
	ASSERT_NE(frame, nullptr);
	// The output width is used as the row step when reading the BGRX buffer.
	const int w = clip->getOutputWidth();
	pixels = frame->getBuffer();
	EXPECT_TRUE(kelmtest::writePng(folder + "/colours_bgrx.png", clip->getSubFrameWidth(),
	                               clip->getSubFrameHeight(), [&](int x, int y) {
		                               const unsigned char* p = pixels + ((size_t)y * w + x) * 4;
		                               // Bytes 2, 1 and 0 give R, G and B; p[3] is the X byte, so
		                               // every pixel is opaque.
		                               return tovan::Color(p[2], p[1], p[0], p[3]);
	                               }));
}
