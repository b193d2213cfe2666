#pragma once
// Pixel-run converters between the pixel formats, picked once per call and run
// over whole rows or whole images.

#include <cstddef>

#include "tovan/Image.h"

namespace tovan
{
	class PixelConverter
	{
	public:
		// Converts count pixels from src to dst (buffers must not overlap).
		typedef void (*Function)(const unsigned char* src, unsigned char* dst, size_t count);

		// The converter from one format to another; null when either format has
		// no pixels this library handles.
		static Function find(Image::Format srcFormat, Image::Format dstFormat);
		// Logs that a conversion between the two pixel sizes is not supported.
		static void logUnsupported(int srcBpp, int dstBpp);
		// True for the four-byte formats with a real alpha channel (RGBA, ARGB, BGRA, ABGR).
		static bool hasAlpha(Image::Format format);
		// Byte index of the alpha (or filler) byte in a pixel of a four- or one-byte
		// format; -1 for other formats.
		static int alphaIndex(Image::Format format);
		// Bytes of width x height pixels of bpp bytes, in 64 bits; 0 for a negative size.
		static size_t byteCount(int width, int height, int bpp);
	};
}
