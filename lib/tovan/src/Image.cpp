/*
 * Owns raw pixel buffers and creates, fills and copies them. Both create functions go through one
 * allocator. It rejects unusable sides and a failed allocation with a logged error and returns
 * null, so callers must check the result. Buffer sizes come from the format's bytes per pixel.
 * Filling and rectangle copying are handed to helpers that work on raw buffers.
 */
#include "tovan/Image.h"

#include <cstring>
#include <new>

#include <quarn/qlog.h>

#include "PixelConverter.h"

namespace tovan
{
	Image::~Image()
	{
		// The buffer comes from new[] in allocate, so it is released with delete[]; a null buffer
		// is allowed.
		delete[] this->data;
	}

	int Image::getFormatBpp(Format format)
	{
		switch (format)
		{
		case RGBA: case ARGB: case BGRA: case ABGR:
		case RGBX: case XRGB: case BGRX: case XBGR:
			return 4;
		case RGB: case BGR:
			return 3;
		case ALPHA: case GRAYSCALE:
			return 1;
		default:
			return 0;
		}
	}

	namespace
	{
		// An image with a buffer of its size, or null (logged) when the size is
		// unusable or the memory cannot be had.
		Image* allocate(int width, int height, Image::Format format, bool withBuffer)
		{
			if (width < 0 || height < 0 || width > Image::MAX_SIDE || height > Image::MAX_SIDE)
			{
				qlog::errorf("tovan", "Image size %d x %d is not supported!", width, height);
				return nullptr;
			}
			Image* image = new Image();
			image->width = width;
			image->height = height;
			image->format = format;
			const size_t size = PixelConverter::byteCount(width, height, Image::getFormatBpp(format));
			// When no buffer is asked for or the byte count is zero, data stays null and the image
			// still exists.
			if (withBuffer && size > 0)
			{
				// With nothrow new, running out of memory gives a null check instead of an
				// exception, so the half-built image can be deleted and null returned.
				image->data = new (std::nothrow) unsigned char[size];
				if (image->data == nullptr)
				{
					qlog::errorf("tovan", "Could not allocate %zu bytes for a %d x %d image!", size, width, height);
					delete image;
					return nullptr;
				}
			}
			return image;
		}
	}

	Image* Image::create(int width, int height, const unsigned char* data, Format format)
	{
		// Without source pixels, the image is created with no buffer at all rather than an
		// uninitialised one.
		Image* image = allocate(width, height, format, data != nullptr);
		if (image != nullptr && image->data != nullptr)
		{
			// Copies exactly the byte count the allocator used, so the source must hold at least
			// that many bytes.
			memcpy(image->data, data, PixelConverter::byteCount(width, height, getFormatBpp(format)));
		}
		return image;
	}

	Image* Image::create(int width, int height, Color fill)
	{
		// A filled image is always RGBA.
		Image* image = allocate(width, height, RGBA, true);
		if (image != nullptr && image->data != nullptr)
		{
			fillRect(0, 0, width, height, fill, image->data, width, height, RGBA);
		}
		return image;
	}

	bool Image::write(int sx, int sy, int sw, int sh, int dx, int dy, const Image* source)
	{
		// An image without a buffer or with a non-positive side, on either end, is refused before
		// writeRect runs.
		if (this->data == nullptr || this->width <= 0 || this->height <= 0 || source == nullptr || source->data == nullptr)
		{
			return false;
		}
		return writeRect(sx, sy, sw, sh, dx, dy, source->data, source->width, source->height, source->format,
			this->data, this->width, this->height, this->format);
	}

	bool Image::needsConversion(Format requested, Format current)
	{
		if (requested == current)
		{
			return false;
		}
		// Different pixel sizes always need conversion, for example RGB (3 bytes) requested from
		// RGBA (4 bytes).
		if (getFormatBpp(requested) != getFormatBpp(current))
		{
			return true;
		}
		// Equal sizes other than 4 bytes count as interchangeable here, so RGB and BGR, or ALPHA
		// and GRAYSCALE, return false.
		if (getFormatBpp(requested) != 4)
		{
			return false;
		}
		const bool alphaLastRequested = (requested == RGBA || requested == BGRA || requested == RGBX || requested == BGRX);
		const bool alphaLastCurrent = (current == RGBA || current == BGRA || current == RGBX || current == BGRX);
		const bool redFirstRequested = (requested == RGBA || requested == ARGB || requested == RGBX || requested == XRGB);
		const bool redFirstCurrent = (current == RGBA || current == ARGB || current == RGBX || current == XRGB);
		// Among 4-byte formats, conversion is needed when the alpha position or the red/blue order
		// differs, or when the requested format has alpha. For example, RGBA requested from BGRA
		// differs in red order.
		return (alphaLastRequested != alphaLastCurrent || redFirstRequested != redFirstCurrent || PixelConverter::hasAlpha(requested));
	}
}
