#pragma once
// A decoded picture in memory, and the pixel functions every pixel buffer of the
// framework goes through (images, texture copies, temporary buffers).
//
// A pixel buffer holds rows from the top, each exactly width x bytes per pixel
// long, rows back to back. The raw-buffer functions trust the sizes they are given:
// the caller passes buffers of width x height x bytes per pixel. Buffers these
// functions allocate are new[] arrays; free them with delete[].

#include <quarn/qstr.h>

#include "tovan/Color.h"

namespace quarn
{
	class StreamBase;
}

namespace tovan
{
	class Image
	{
	public:
		// Pixel formats by number; a plain integer, other values have no pixels.
		enum Format : int
		{
			RGBA = 1,
			ARGB = 2,
			BGRA = 3,
			ABGR = 4,
			RGBX = 5,
			XRGB = 6,
			BGRX = 7,
			XBGR = 8,
			RGB = 9,
			BGR = 10,
			ALPHA = 11,
			GRAYSCALE = 12,
			// A device layout the pixel functions leave alone (the device maps it like
			// BGRA); converting or writing it onto itself does nothing and succeeds.
			DEVICE = 13
		};

		// Largest width or height a decoded or created image may have: the largest
		// texture side the render system can serve, and small enough that every byte
		// count of an image fits an int.
		static constexpr int MAX_SIDE = 16384;
		// Default of the pixel budget: 64 megapixels (8192 x 8192).
		static constexpr long long DEFAULT_MAX_PIXELS = 64LL * 1024 * 1024;

		// The pixel budget: the most pixels (width x height) one decode may produce. Every
		// decoder checks it from the file's header before it takes any pixel memory, so a
		// small file cannot make it spend seconds and hundreds of megabytes. A setting of the
		// framework, read by any thread; values below 1 restore the default.
		static long long getMaxPixels();
		static void setMaxPixels(long long value);
		// Whether a decoded picture of this size fits the budget; logs the refusal, naming the
		// kind of file, when it does not.
		static bool _fitsPixelBudget(long long width, long long height, const char* kind);

		// Owned pixels (new[]), null when the image has no buffer.
		unsigned char* data = nullptr;
		int width = 0;
		int height = 0;
		Format format = RGBA;
		// Never set by this system: no image made here is compressed.
		int compressed = 0;
		int compressedSize = 0;

		Image() = default;
		Image(const Image&) = delete;
		Image& operator=(const Image&) = delete;
		~Image();

		// Bytes per pixel of a format: 4, 3 or 1; 0 for DEVICE and unknown values.
		static int getFormatBpp(Format format);

		// An image of the given size; copies width x height x bpp bytes from data when
		// data is not null. With null data the image has no buffer. Null (logged) for
		// a negative size or a side above MAX_SIDE.
		static Image* create(int width, int height, const unsigned char* data, Format format);
		// An RGBA image filled with the colour; null (logged) for a bad size.
		static Image* create(int width, int height, Color fill);

		// Decodes a file of the game's data; the decoder follows the extension
		// (.png, .jpg, .jpeg, .jpt, any case). Null when the name has no decoder or the
		// file does not decode. Raises quarn::_file_could_not_open when it cannot be opened.
		static Image* createFromResource(const qstr& filename);
		static Image* createFromResource(const qstr& filename, Format format);
		// The same for a plain file path.
		static Image* createFromFile(const qstr& filename);
		static Image* createFromFile(const qstr& filename, Format format);
		// Decodes from an open stream, from its position to its end; the name only
		// picks the decoder (".png" is enough).
		static Image* createFromStream(quarn::StreamBase& stream, const qstr& name);
		// The forms with a format convert the decoded pixels to it when they need
		// conversion; when the conversion fails the decoded pixels stay.
		static Image* createFromStream(quarn::StreamBase& stream, const qstr& name, Format format);

		// The decoders: size bytes of PNG or JPEG data from the stream's position; a
		// JPT file from the position to the end. Null (logged) on any error.
		static Image* _loadPng(quarn::StreamBase& stream, int size);
		static Image* _loadJpg(quarn::StreamBase& stream, int size);
		static Image* _loadJpt(quarn::StreamBase& stream);
		// The same over bytes in memory.
		static Image* _loadPng(const unsigned char* bytes, size_t size);
		static Image* _loadJpg(const unsigned char* bytes, size_t size);
		static Image* _loadJpt(const unsigned char* bytes, size_t size);

		// Copies a rectangle of another image into this one (writeRect); false when
		// either image has no pixels.
		bool write(int sx, int sy, int sw, int sh, int dx, int dy, const Image* source);

		// Whether pixels in format current must be converted to serve as format
		// requested (four-byte formats that differ only in a filler byte the
		// requested format ignores need none; nor do same-sized three- or one-byte formats).
		static bool needsConversion(Format requested, Format current);
		// Converts width x height pixels. With *dst null, a buffer is allocated into it
		// (and freed again on failure); otherwise the pixels go into *dst. With
		// preventCopy, equal formats are refused with a warning.
		static bool convertToFormat(int width, int height, const unsigned char* src, Format srcFormat,
			unsigned char** dst, Format dstFormat, bool preventCopy = false);

		// Sets one pixel; false outside the buffer or for a format without pixels.
		static bool setPixel(int x, int y, Color color, unsigned char* data, int width, int height, Format format);
		// Fills a rectangle, clipped to the buffer; false when nothing of it can lie inside.
		static bool fillRect(int x, int y, int rectWidth, int rectHeight, Color color,
			unsigned char* data, int width, int height, Format format);
		// Copies the source rectangle to (dx, dy), converting formats, clipped to the
		// destination. The source rectangle must lie inside the source. An ALPHA source
		// only sets the alpha bytes of a four-byte destination.
		static bool writeRect(int sx, int sy, int sw, int sh, int dx, int dy,
			const unsigned char* srcData, int srcWidth, int srcHeight, Format srcFormat,
			unsigned char* dstData, int dstWidth, int dstHeight, Format dstFormat);
		// Copies the source rectangle onto the destination rectangle (dx, dy, dw, dh),
		// scaled with bilinear sampling and clipped to the destination.
		static bool writeRectStretch(int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh,
			const unsigned char* srcData, int srcWidth, int srcHeight, Format srcFormat,
			unsigned char* dstData, int dstWidth, int dstHeight, Format dstFormat);
	};
}
