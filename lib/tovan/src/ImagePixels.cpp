// The raw-buffer pixel functions of Image: conversion, pixels, fills and rectangle copies.

#include "tovan/Image.h"

#include <algorithm>
#include <functional>
#include <cstring>
#include <memory>
#include <new>

#include <quarn/qlog.h>

#include "PixelConverter.h"

namespace tovan
{
	namespace
	{
		// The source rectangle must lie inside the source image.
		bool sourceInside(int sx, int sy, int sw, int sh, int srcWidth, int srcHeight)
		{
			// The start coordinates must lie inside the image even for an empty rectangle. The far
			// edges are summed in long long, so sx + sw cannot overflow int. With sx 10, sw 5 and
			// width 12 the end is 15, which exceeds 12, so the copy is refused.
			return (sx >= 0 && sx < srcWidth && sy >= 0 && sy < srcHeight &&
				(long long)sx + sw <= srcWidth && (long long)sy + sh <= srcHeight);
		}

		// Clips one axis of a plain copy to the destination.
		bool clipAxis(int& s, int& size, int& d, int srcSize, int dstSize)
		{
			// Only the destination is clipped here, since sourceInside has already checked the
			// source. For s 2, size 10 and d -3, the source start moves to 5, size drops to 7 and
			// d becomes 0; a dstSize of 4 then trims size to 4.
			if (d < 0)
			{
				const long long moved = (long long)s - d;
				const long long left = (long long)size + d;
				if (moved >= srcSize || left <= 0)
				{
					return false;
				}
				s = (int)moved;
				size = (int)left;
				d = 0;
			}
			size = (int)std::min<long long>(size, (long long)dstSize - d);
			return (size > 0);
		}

		// Clips one axis of a scaled copy to the destination, keeping the scale.
		bool clipStretchAxis(int& s, int& size, int& d, int& dsize, int srcSize, int dstSize)
		{
			// ratio is the number of source pixels per destination pixel. With size 10 and dsize
			// 20 it is 0.5, so a d of -4 skips 2 source pixels (s+2, size 8, dsize 16). A dstSize
			// of 10 then leaves over at 6, which cuts 3 source pixels, giving size 5 and dsize 10.
			// Skipped and cut amounts are truncated to whole pixels.
			const float ratio = (float)size / (float)dsize;
			if (d < 0)
			{
				const float skipped = (float)-(long long)d * ratio;
				if ((float)s + skipped >= (float)srcSize || (long long)dsize + d <= 0)
				{
					return false;
				}
				s += (int)skipped;
				size -= (int)skipped;
				dsize += d;
				d = 0;
			}
			const long long over = (long long)d + dsize - dstSize;
			if (over > 0)
			{
				const float cut = (float)over * ratio;
				if (over >= dsize || cut >= (float)size)
				{
					return false;
				}
				dsize = (int)(dsize - over);
				size -= (int)cut;
			}
			return (size > 0 && dsize > 0);
		}

		// Whether the source rectangle's rows and the destination rectangle's rows
		// share memory (a copy within one buffer).
		bool overlaps(const unsigned char* src, int sy, int sh, int srcWidth, int srcBpp,
			const unsigned char* dst, int dy, int dh, int dstWidth, int dstBpp)
		{
			// Whole row spans are compared, from the first row to one past the last. Rectangles in
			// different columns of shared rows therefore also count as overlapping. std::less
			// gives a total order even for pointers into unrelated buffers.
			const unsigned char* srcBegin = src + (size_t)sy * srcWidth * srcBpp;
			const unsigned char* srcEnd = src + (size_t)(sy + sh) * srcWidth * srcBpp;
			const unsigned char* dstBegin = dst + (size_t)dy * dstWidth * dstBpp;
			const unsigned char* dstEnd = dst + (size_t)(dy + dh) * dstWidth * dstBpp;
			std::less<const unsigned char*> before;
			return before(srcBegin, dstEnd) && before(dstBegin, srcEnd);
		}

		// The source rectangle copied out in its own format, rows back to back.
		std::unique_ptr<unsigned char[]> copyOut(const unsigned char* src, int sx, int sy, int sw, int sh, int srcWidth, int bpp)
		{
			// Returns an empty pointer when the allocation fails, and callers treat that as a
			// failed copy.
			std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[(size_t)sw * sh * bpp]);
			if (block != nullptr)
			{
				for (int row = 0; row < sh; ++row)
				{
					memcpy(block.get() + (size_t)row * sw * bpp, src + ((size_t)(sy + row) * srcWidth + sx) * bpp, (size_t)sw * bpp);
				}
			}
			return block;
		}

		inline unsigned char blend(unsigned char a, unsigned char b, float f)
		{
			// A linear mix truncated toward zero: a 10, b 20 and f 0.5 give 15, while a 20, b 10
			// and f 0.25 give 17.5, stored as 17.
			return (unsigned char)(int)(a + (b - a) * f);
		}
	}

	bool Image::convertToFormat(int width, int height, const unsigned char* src, Format srcFormat,
		unsigned char** dst, Format dstFormat, bool preventCopy)
	{
		// With preventCopy, a request for the same format is refused with a warning and *dst is
		// left untouched.
		if (preventCopy && srcFormat == dstFormat)
		{
			qlog::warn("tovan", "The source's and destination's formats are the same!");
			return false;
		}
		// DEVICE to DEVICE succeeds without touching or allocating *dst.
		if (srcFormat == DEVICE && dstFormat == DEVICE)
		{
			return true;
		}
		const int srcBpp = getFormatBpp(srcFormat);
		const int dstBpp = getFormatBpp(dstFormat);
		PixelConverter::Function convert = PixelConverter::find(srcFormat, dstFormat);
		if (convert == nullptr)
		{
			PixelConverter::logUnsupported(srcBpp, dstBpp);
			return false;
		}
		if (dst == nullptr || width < 0 || height < 0 || width > MAX_SIDE || height > MAX_SIDE)
		{
			qlog::errorf("tovan", "Cannot convert %d x %d pixels!", width, height);
			return false;
		}
		const size_t pixels = PixelConverter::byteCount(width, height, 1);
		if (pixels > 0 && src == nullptr)
		{
			return false;
		}
		// A null *dst gets a new buffer that the caller then owns and frees with delete[]. It is
		// at least one byte long, so an empty image still gets a buffer. A non-null *dst is
		// written as given, so it must already hold width × height pixels of dstFormat.
		if (*dst == nullptr)
		{
			*dst = new (std::nothrow) unsigned char[std::max<size_t>(pixels * dstBpp, 1)];
			if (*dst == nullptr)
			{
				qlog::errorf("tovan", "Could not allocate %zu bytes for a conversion!", pixels * dstBpp);
				return false;
			}
		}
		// An empty image converts nothing yet still returns true, and a null src is accepted only
		// in that case.
		if (pixels > 0)
		{
			convert(src, *dst, pixels);
		}
		return true;
	}

	bool Image::setPixel(int x, int y, Color color, unsigned char* data, int width, int height, Format format)
	{
		if (x < 0 || x >= width || y < 0 || y >= height || data == nullptr)
		{
			return false;
		}
		// The colour is handed over as one RGBA pixel and converted straight into its place in
		// data.
		PixelConverter::Function convert = PixelConverter::find(RGBA, format);
		if (convert == nullptr)
		{
			PixelConverter::logUnsupported(4, getFormatBpp(format));
			return false;
		}
		const unsigned char pixel[4] = { color.r, color.g, color.b, color.a };
		convert(pixel, data + ((size_t)y * width + x) * getFormatBpp(format), 1);
		return true;
	}

	bool Image::fillRect(int x, int y, int rectWidth, int rectHeight, Color color,
		unsigned char* data, int width, int height, Format format)
	{
		if (x >= width || y >= height)
		{
			return false;
		}
		// Widths are clamped at -1 rather than 0, so a rectangle lying wholly left of the image
		// fails, while one that just reaches the edge can succeed with nothing drawn. For example,
		// x -5 with width 3 gives -1 and false, and width 5 gives 0.
		if (x < 0)
		{
			rectWidth = (int)std::max<long long>((long long)rectWidth + x, -1);
			x = 0;
		}
		rectWidth = std::min(rectWidth, width - x);
		if (y < 0)
		{
			rectHeight = (int)std::max<long long>((long long)rectHeight + y, -1);
			y = 0;
		}
		rectHeight = std::min(rectHeight, height - y);
		if (rectWidth < 0 || rectHeight < 0)
		{
			return false;
		}
		const int bpp = getFormatBpp(format);
		unsigned char pixel[4] = { color.r, color.g, color.b, color.a };
		// When uniform is true, each row is filled with memset of color.r and the pixel array goes
		// unused.
		bool uniform = (bpp == 1 || (color.r == color.g && color.g == color.b && (bpp == 3 || color.b == color.a)));
		// RGB and RGBA take the colour bytes in order as they stand. Other formats get their pixel
		// from the RGBA converter, which is looked up even for an empty rectangle.
		if (!uniform && format != RGB && format != RGBA)
		{
			PixelConverter::Function convert = PixelConverter::find(RGBA, format);
			if (convert == nullptr)
			{
				PixelConverter::logUnsupported(4, bpp);
				return false;
			}
			const unsigned char rgba[4] = { color.r, color.g, color.b, color.a };
			convert(rgba, pixel, 1);
		}
		// An empty rectangle returns true before data is checked, so it succeeds even on a null
		// buffer.
		if (rectWidth == 0 || rectHeight == 0)
		{
			return true;
		}
		if (data == nullptr || bpp == 0)
		{
			return false;
		}
		const size_t stride = (size_t)width * bpp;
		const size_t span = (size_t)rectWidth * bpp;
		unsigned char* first = data + (size_t)y * stride + (size_t)x * bpp;
		if (uniform)
		{
			for (int row = 0; row < rectHeight; ++row)
			{
				memset(first + row * stride, color.r, span);
			}
			return true;
		}
		// One pixel, then doubling copies across the first row, then row copies.
		memcpy(first, pixel, bpp);
		// Each pass copies everything written so far, doubling the filled part. With bpp 3 and
		// span 15 it copies 3 bytes, then 6, then the last 3.
		for (size_t done = bpp; done < span; done *= 2)
		{
			memcpy(first + done, first, std::min(done, span - done));
		}
		for (int row = 1; row < rectHeight; ++row)
		{
			memcpy(first + row * stride, first, span);
		}
		return true;
	}

	bool Image::writeRect(int sx, int sy, int sw, int sh, int dx, int dy,
		const unsigned char* srcData, int srcWidth, int srcHeight, Format srcFormat,
		unsigned char* dstData, int dstWidth, int dstHeight, Format dstFormat)
	{
		// Both axes are clipped before the null checks, so a rectangle fully outside the
		// destination returns false even with null buffers.
		if (!sourceInside(sx, sy, sw, sh, srcWidth, srcHeight) ||
			!clipAxis(sx, sw, dx, srcWidth, dstWidth) || !clipAxis(sy, sh, dy, srcHeight, dstHeight))
		{
			return false;
		}
		if (srcData == nullptr || dstData == nullptr)
		{
			return false;
		}
		const int srcBpp = getFormatBpp(srcFormat);
		const int dstBpp = getFormatBpp(dstFormat);
		if (srcBpp > 0 && dstBpp > 0 && overlaps(srcData, sy, sh, srcWidth, srcBpp, dstData, dy, sh, dstWidth, dstBpp))
		{
			// Within one buffer: read from a copy, so no pixel is read after it was written.
			std::unique_ptr<unsigned char[]> block = copyOut(srcData, sx, sy, sw, sh, srcWidth, srcBpp);
			// The copy starts at 0,0 of its own buffer, so the second call never overlaps and does
			// not recurse again.
			return (block != nullptr && writeRect(0, 0, sw, sh, dx, dy, block.get(), sw, sh, srcFormat,
				dstData, dstWidth, dstHeight, dstFormat));
		}
		if (srcFormat == ALPHA && dstFormat != ALPHA)
		{
			// An alpha mask only replaces alpha bytes; the colour stays.
			if (dstBpp != 4)
			{
				return false;
			}
			if (!PixelConverter::hasAlpha(dstFormat))
			{
				return true;
			}
			// Each source pixel is one byte and lands in the alpha byte of a four-byte destination
			// pixel, so the destination stride is 4.
			const int alpha = PixelConverter::alphaIndex(dstFormat);
			for (int row = 0; row < sh; ++row)
			{
				const unsigned char* s = srcData + ((size_t)(sy + row) * srcWidth + sx);
				unsigned char* d = dstData + ((size_t)(dy + row) * dstWidth + dx) * 4 + alpha;
				for (int i = 0; i < sw; ++i)
				{
					d[4 * i] = s[i];
				}
			}
			return true;
		}
		if (srcFormat == DEVICE && dstFormat == DEVICE)
		{
			return true;
		}
		PixelConverter::Function convert = PixelConverter::find(srcFormat, dstFormat);
		if (convert == nullptr)
		{
			PixelConverter::logUnsupported(srcBpp, dstBpp);
			return true;
		}
		// When both images are exactly as wide as the rectangle, the rows are contiguous, and a
		// single converter call handles all sw × sh pixels.
		if (sx == 0 && dx == 0 && srcWidth == sw && dstWidth == sw)
		{
			convert(srcData + (size_t)sy * sw * srcBpp, dstData + (size_t)dy * sw * dstBpp, (size_t)sw * sh);
			return true;
		}
		for (int row = 0; row < sh; ++row)
		{
			convert(srcData + ((size_t)(sy + row) * srcWidth + sx) * srcBpp,
				dstData + ((size_t)(dy + row) * dstWidth + dx) * dstBpp, sw);
		}
		return true;
	}

	bool Image::writeRectStretch(int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh,
		const unsigned char* srcData, int srcWidth, int srcHeight, Format srcFormat,
		unsigned char* dstData, int dstWidth, int dstHeight, Format dstFormat)
	{
		// dw and dh must be positive before clipStretchAxis divides by them.
		if (!sourceInside(sx, sy, sw, sh, srcWidth, srcHeight) || dw <= 0 || dh <= 0 ||
			!clipStretchAxis(sx, sw, dx, dw, srcWidth, dstWidth) || !clipStretchAxis(sy, sh, dy, dh, srcHeight, dstHeight))
		{
			return false;
		}
		// When the sizes are equal after clipping, no sampling is needed and the copy goes through
		// writeRect.
		if (sw == dw && sh == dh)
		{
			return writeRect(sx, sy, sw, sh, dx, dy, srcData, srcWidth, srcHeight, srcFormat,
				dstData, dstWidth, dstHeight, dstFormat);
		}
		if (srcData == nullptr || dstData == nullptr)
		{
			return false;
		}
		if (srcFormat == DEVICE && dstFormat == DEVICE)
		{
			return true;
		}
		const int dstBpp = getFormatBpp(dstFormat);
		// What is sampled, and where the samples go in a destination pixel.
		const unsigned char* samples = srcData;
		int sampleWidth = srcWidth, sampleHeight = srcHeight, originX = sx, originY = sy;
		int channels = dstBpp, firstChannel = 0, sampleBpp = getFormatBpp(srcFormat);
		std::unique_ptr<unsigned char[]> converted;
		if (srcFormat == ALPHA && dstFormat != ALPHA)
		{
			if (dstBpp != 4)
			{
				return false;
			}
			if (!PixelConverter::hasAlpha(dstFormat))
			{
				return true;
			}
			channels = 1;
			firstChannel = PixelConverter::alphaIndex(dstFormat);
		}
		else if (needsConversion(dstFormat, srcFormat) || (dstBpp == 3 && srcFormat != dstFormat))
		{
			// Three-byte formats of another order need their red and blue swapped too.
			if (PixelConverter::find(srcFormat, dstFormat) == nullptr)
			{
				PixelConverter::logUnsupported(getFormatBpp(srcFormat), dstBpp);
				return false;
			}
			// The source rectangle is first converted into a temporary sw × sh buffer in the
			// destination format. Sampling then reads that buffer, starting at 0,0.
			converted.reset(new (std::nothrow) unsigned char[PixelConverter::byteCount(sw, sh, dstBpp)]);
			if (converted == nullptr || !writeRect(sx, sy, sw, sh, 0, 0, srcData, srcWidth, srcHeight, srcFormat,
				converted.get(), sw, sh, dstFormat))
			{
				return false;
			}
			samples = converted.get();
			sampleBpp = dstBpp;
			sampleWidth = sw;
			sampleHeight = sh;
			originX = 0;
			originY = 0;
		}
		// Only the original source can overlap the destination; a converted temporary buffer never
		// does.
		if (samples == srcData && overlaps(srcData, sy, sh, srcWidth, getFormatBpp(srcFormat), dstData, dy, dh, dstWidth, dstBpp))
		{
			// Within one buffer: sample a copy, so no pixel is read after it was written.
			converted = copyOut(srcData, sx, sy, sw, sh, srcWidth, sampleBpp);
			if (converted == nullptr)
			{
				return false;
			}
			samples = converted.get();
			sampleWidth = sw;
			sampleHeight = sh;
			originX = 0;
			originY = 0;
		}
		const int pixelBpp = sampleBpp;
		// Destination pixel i samples at originX + i × stepX. With sw 4 and dw 8 the step is 0.5,
		// so i 3 reads at 1.5 and blends x0 1 with x1 2 using fx 0.5.
		const float stepX = (float)sw / (float)dw;
		const float stepY = (float)sh / (float)dh;
		for (int j = 0; j < dh; ++j)
		{
			const float py = (float)originY + (float)j * stepY;
			// Indices are clamped to the last sample, so edge pixels repeat instead of reading
			// past the buffer.
			const int y0 = std::min((int)py, sampleHeight - 1);
			const int y1 = std::min(y0 + 1, sampleHeight - 1);
			const float fy = py - (float)(int)py;
			const unsigned char* row0 = samples + (size_t)y0 * sampleWidth * pixelBpp;
			const unsigned char* row1 = samples + (size_t)y1 * sampleWidth * pixelBpp;
			unsigned char* out = dstData + ((size_t)(dy + j) * dstWidth + dx) * dstBpp + firstChannel;
			for (int i = 0; i < dw; ++i, out += dstBpp)
			{
				const float px = (float)originX + (float)i * stepX;
				const int x0 = std::min((int)px, sampleWidth - 1);
				const int x1 = std::min(x0 + 1, sampleWidth - 1);
				const float fx = px - (float)(int)px;
				const unsigned char* p00 = row0 + (size_t)x0 * pixelBpp;
				const unsigned char* p01 = row0 + (size_t)x1 * pixelBpp;
				const unsigned char* p10 = row1 + (size_t)x0 * pixelBpp;
				const unsigned char* p11 = row1 + (size_t)x1 * pixelBpp;
				for (int c = 0; c < channels; ++c)
				{
					// A position exactly on a sample takes p00 directly, and one whole along a
					// single axis blends only the other axis. The general case blends vertically
					// first, then horizontally, and truncates the result.
					if (fx == 0.0f && fy == 0.0f)
						out[c] = p00[c];
					else if (fx == 0.0f)
						out[c] = blend(p00[c], p10[c], fy);
					else if (fy == 0.0f)
						out[c] = blend(p00[c], p01[c], fx);
					else
					{
						const float left = p00[c] + (p10[c] - p00[c]) * fy;
						const float right = p01[c] + (p11[c] - p01[c]) * fy;
						out[c] = (unsigned char)(int)(left + (right - left) * fx);
					}
				}
			}
		}
		return true;
	}
}
