// The pixel functions with arbitrary formats, sizes and rectangles over buffers
// of the sizes the caller promises.

#include <cstring>
#include <vector>

#include "fuzz_support.h"

using tovan::Image;

namespace
{
	// Hands out the fuzz input two bytes at a time, each turned into a small integer in a range
	// the caller picks.
	struct Reader
	{
		const uint8_t* data;
		size_t size;
		// Reads a little-endian 16-bit value (0..65535, so the modulo is never negative) and folds
		// it into low..high; with fewer than two bytes left it returns low. Example: bytes 0x05
		// 0x01 give 261, so next(0, 14) returns 261 % 15 = 6.
		int next(int low, int high)
		{
			int value = 0;
			if (size >= 2)
			{
				value = data[0] | (data[1] << 8);
				data += 2;
				size -= 2;
			}
			return low + value % (high - low + 1);
		}
	};

	// Sized width x height x bpp plus one guard byte; a format with bpp 0 gets only the guard.
	// Pixels are copied from the remaining input without consuming it, so both buffers start with
	// the same bytes.
	std::vector<unsigned char> buffer(int width, int height, Image::Format format, Reader& in)
	{
		std::vector<unsigned char> pixels((size_t)width * height * Image::getFormatBpp(format) + 1);
		for (size_t i = 0; i < pixels.size() && i < in.size; ++i)
			pixels[i] = in.data[i];
		// One guard byte after the pixels, checked afterwards: nothing may write it.
		pixels.back() = 0xA7;
		return pixels;
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	fuzzsupport::quietLog();
	Reader in = { data, size };
	// 0..14 covers every listed format plus 0 and 14, which have no pixels.
	const Image::Format srcFormat = (Image::Format)in.next(0, 14);
	const Image::Format dstFormat = (Image::Format)in.next(0, 14);
	const int sw = in.next(0, 40), sh = in.next(0, 40), dw = in.next(0, 40), dh = in.next(0, 40);
	// Rectangles may be negative or reach past either buffer, so clipping is exercised.
	const int rx = in.next(-50, 50), ry = in.next(-50, 50), rw = in.next(-50, 50), rh = in.next(-50, 50);
	const int tx = in.next(-60, 60), ty = in.next(-60, 60), tw = in.next(-60, 90), th = in.next(-60, 90);
	const tovan::Color colour((unsigned char)in.next(0, 255), (unsigned char)in.next(0, 255), (unsigned char)in.next(0, 255), (unsigned char)in.next(0, 255));

	std::vector<unsigned char> src = buffer(sw, sh, srcFormat, in);
	std::vector<unsigned char> dst = buffer(dw, dh, dstFormat, in);
	const std::vector<unsigned char> srcBefore = src;

	unsigned char* converted = nullptr;
	// Bit 0 of rx picks preventCopy without using more input; the result is freed only on success,
	// as convertToFormat frees its own buffer on failure.
	if (Image::convertToFormat(sw, sh, src.data(), srcFormat, &converted, dstFormat, (rx & 1) != 0))
		delete[] converted;
	Image::writeRect(rx, ry, rw, rh, tx, ty, src.data(), sw, sh, srcFormat, dst.data(), dw, dh, dstFormat);
	Image::writeRectStretch(rx, ry, rw, rh, tx, ty, tw, th, src.data(), sw, sh, srcFormat, dst.data(), dw, dh, dstFormat);
	Image::fillRect(tx, ty, tw, th, colour, dst.data(), dw, dh, dstFormat);
	Image::setPixel(tx, ty, colour, dst.data(), dw, dh, dstFormat);
	// The same buffer as source and destination, as texture padding does.
	Image::writeRectStretch(rx, ry, rw, rh, tx, ty, tw, th, dst.data(), dw, dh, dstFormat, dst.data(), dw, dh, dstFormat);

	// The source was only read and the guard byte must be intact; either failure aborts so the
	// fuzzer reports it.
	if (dst.back() != 0xA7 || src != srcBefore)
		abort();
	return 0;
}
