/*
 * Converts a decoded frame's Y, U and V planes into one output mode's packed pixels, through one
 * function per mode listed in conversionTable. RGB-order modes go through libyuv, which picks its
 * 4:2:0, 4:2:2 or 4:4:4 converter from the chroma shifts. Grey and YUV modes copy samples by hand.
 * Alpha modes first fill the colour, then overwrite one byte of each pixel with alpha taken from
 * luma to the right of the picture. Rows are packed, outWidth pixels each.
 */
#include "PixelConversion.h"

#include <libyuv.h>

namespace theoraplayback
{
	namespace
	{
		using PlanarConverter = int (*)(const uint8_t*, int, const uint8_t*, int, const uint8_t*, int, uint8_t*, int, int, int);

		// One libyuv converter per chroma layout; 4:4:4 has no BGRA or RGBA converter, so
		// those go through ARGB and a byte shuffle in place.
		struct PlanarConverters
		{
			PlanarConverter i420;
			PlanarConverter i422;
			PlanarConverter i444;
			// Set only where i444 is null. It reorders a libyuv ARGB picture in place.
			int (*shuffleFromArgb)(const uint8_t*, int, uint8_t*, int, int, int);
		};

		void planar(PixelTransform* t, int bpp, const PlanarConverters& c)
		{
			// Bytes per row serve as the destination stride, so rows are packed: 640 wide at 4 bpp
			// gives 2560.
			const int rowBytes = t->outWidth * bpp;
			// A horizontal chroma shift of 0 means full-width chroma, which takes the 4:4:4
			// converters.
			if (t->chromaShiftX == 0)
			{
				if (c.shuffleFromArgb != nullptr)
				{
					// 4:4:4 has no BGRA or RGBA converter, so the picture is converted to ARGB
					// first. The shuffle then rewrites the same buffer into the wanted byte order.
					libyuv::I444ToARGB(t->y, t->yStride, t->u, t->uStride, t->v, t->vStride, t->out, rowBytes, t->outWidth, t->outHeight);
					c.shuffleFromArgb(t->out, rowBytes, t->out, rowBytes, t->outWidth, t->outHeight);
				}
				else
				{
					c.i444(t->y, t->yStride, t->u, t->uStride, t->v, t->vStride, t->out, rowBytes, t->outWidth, t->outHeight);
				}
			}
			else if (t->chromaShiftY == 0)
			{
				// Chroma is halved in columns only: 4:2:2.
				c.i422(t->y, t->yStride, t->u, t->uStride, t->v, t->vStride, t->out, rowBytes, t->outWidth, t->outHeight);
			}
			else
			{
				// Chroma is halved in both columns and rows: 4:2:0.
				c.i420(t->y, t->yStride, t->u, t->uStride, t->v, t->vStride, t->out, rowBytes, t->outWidth, t->outHeight);
			}
		}

		// libyuv names its layouts after a little-endian word: its "ARGB" is B G R A in memory.
		const PlanarConverters toRaw = {libyuv::I420ToRAW, libyuv::I422ToRAW, libyuv::I444ToRAW, nullptr};
		// In memory, per pixel: RAW is R G B, RGB24 is B G R, ABGR is R G B A, ARGB is B G R A,
		// BGRA is A R G B and RGBA is A B G R.
		const PlanarConverters toAbgr = {libyuv::I420ToABGR, libyuv::I422ToABGR, libyuv::I444ToABGR, nullptr};
		const PlanarConverters toBgra = {libyuv::I420ToBGRA, libyuv::I422ToBGRA, nullptr, libyuv::ARGBToBGRA};
		const PlanarConverters toRgb24 = {libyuv::I420ToRGB24, libyuv::I422ToRGB24, libyuv::I444ToRGB24, nullptr};
		const PlanarConverters toArgb = {libyuv::I420ToARGB, libyuv::I422ToARGB, libyuv::I444ToARGB, nullptr};
		const PlanarConverters toRgba = {libyuv::I420ToRGBA, libyuv::I422ToRGBA, nullptr, libyuv::ARGBToRGBA};

		// Alpha is the luma of the picture's right half: 16 and below transparent, 235 and above opaque.
		void alpha(PixelTransform* t, int byteIndex)
		{
			for (int row = 0; row < t->outHeight; ++row)
			{
				// The alpha sample for column x is outWidth samples further along the same luma
				// row.
				const unsigned char* source = t->y + (long)row * t->yStride + t->outWidth;
				// Alpha modes are all 4 bytes a pixel. byteIndex is 3 for alpha-last layouts and 0
				// for alpha-first ones.
				unsigned char* out = t->out + (long)row * t->outWidth * 4 + byteIndex;
				for (int x = 0; x < t->outWidth; ++x, out += 4)
				{
					// Luma 125 gives (125 - 16) * 255 / 219 = 126. This overwrites whatever the
					// colour step left in that byte.
					const int value = source[x];
					*out = value <= 16 ? 0 : value >= 235 ? 255 : (unsigned char)((value - 16) * 255 / 219);
				}
			}
		}

		// Each pixel's luma into count consecutive bytes starting at offset.
		void grey(PixelTransform* t, int bpp, int offset, int count)
		{
			for (int row = 0; row < t->outHeight; ++row)
			{
				const unsigned char* source = t->y + (long)row * t->yStride;
				// The pointer steps over whole pixels. GREY3X, with offset 0 and count 3, leaves
				// byte 3 alone, and XGREY3, with offset 1, leaves byte 0 alone.
				unsigned char* out = t->out + (long)row * t->outWidth * bpp + offset;
				for (int x = 0; x < t->outWidth; ++x, out += bpp)
				{
					for (int i = 0; i < count; ++i)
					{
						out[i] = source[x];
					}
				}
			}
		}

		// Each pixel's luma with its chroma sample repeated (not interpolated), as Y U V from offset.
		void yuv(PixelTransform* t, int bpp, int offset)
		{
			for (int row = 0; row < t->outHeight; ++row)
			{
				const unsigned char* ySource = t->y + (long)row * t->yStride;
				// Chroma is looked up at (x >> shiftX, row >> shiftY). With 4:2:0, both shifts are
				// 1, so pixel (5, 3) reads chroma sample (2, 1).
				const unsigned char* uSource = t->u + (long)(row >> t->chromaShiftY) * t->uStride;
				const unsigned char* vSource = t->v + (long)(row >> t->chromaShiftY) * t->vStride;
				unsigned char* out = t->out + (long)row * t->outWidth * bpp + offset;
				for (int x = 0; x < t->outWidth; ++x, out += bpp)
				{
					out[0] = ySource[x];
					out[1] = uSource[x >> t->chromaShiftX];
					out[2] = vSource[x >> t->chromaShiftX];
				}
			}
		}

		void convertRgb(PixelTransform* t) { planar(t, 3, toRaw); }
		// ABGR yields R G B A with alpha at byte 3, which alpha then replaces.
		void convertRgba(PixelTransform* t) { planar(t, 4, toAbgr); alpha(t, 3); }
		void convertRgbx(PixelTransform* t) { planar(t, 4, toAbgr); }
		// BGRA yields A R G B, so alpha goes to byte 0.
		void convertArgb(PixelTransform* t) { planar(t, 4, toBgra); alpha(t, 0); }
		void convertXrgb(PixelTransform* t) { planar(t, 4, toBgra); }
		void convertBgr(PixelTransform* t) { planar(t, 3, toRgb24); }
		// ARGB yields B G R A, so alpha goes to byte 3.
		void convertBgra(PixelTransform* t) { planar(t, 4, toArgb); alpha(t, 3); }
		void convertBgrx(PixelTransform* t) { planar(t, 4, toArgb); }
		// RGBA yields A B G R, so alpha goes to byte 0.
		void convertAbgr(PixelTransform* t) { planar(t, 4, toRgba); alpha(t, 0); }
		void convertXbgr(PixelTransform* t) { planar(t, 4, toRgba); }
		void convertGrey(PixelTransform* t) { grey(t, 1, 0, 1); }
		void convertGrey3(PixelTransform* t) { grey(t, 3, 0, 3); }
		void convertGrey3a(PixelTransform* t) { grey(t, 4, 0, 3); alpha(t, 3); }
		void convertGrey3x(PixelTransform* t) { grey(t, 4, 0, 3); }
		// Three luma bytes from byte 1, then alpha in byte 0.
		void convertAgrey3(PixelTransform* t) { grey(t, 4, 1, 3); alpha(t, 0); }
		void convertXgrey3(PixelTransform* t) { grey(t, 4, 1, 3); }
		void convertYuv(PixelTransform* t) { yuv(t, 3, 0); }
		void convertYuva(PixelTransform* t) { yuv(t, 4, 0); alpha(t, 3); }
		void convertYuvx(PixelTransform* t) { yuv(t, 4, 0); }
		void convertAyuv(PixelTransform* t) { yuv(t, 4, 1); alpha(t, 0); }
		void convertXyuv(PixelTransform* t) { yuv(t, 4, 1); }
	}

	// Indexed by output mode. Entry 0 has no conversion, which matches its 0 bytes per pixel in
	// getBytesPerPixel.
	const ConversionFunction conversionTable[TH_OUTPUT_MODE_COUNT] = {
		nullptr, convertRgb, convertRgba, convertRgbx, convertArgb, convertXrgb, convertBgr, convertBgra, convertBgrx,
		convertAbgr, convertXbgr, convertGrey, convertGrey3, convertGrey3a, convertGrey3x, convertAgrey3, convertXgrey3,
		convertYuv, convertYuva, convertYuvx, convertAyuv, convertXyuv};
}
