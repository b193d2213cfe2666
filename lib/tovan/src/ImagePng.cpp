// PNG decoding through libpng.

#include "tovan/Image.h"

#include <csetjmp>
#include <cstring>
#include <new>

#include <png.h>

#include <quarn/qlog.h>

#include "StreamBytes.h"

namespace tovan
{
	namespace
	{
		const unsigned char PNG_SIGNATURE[8] = { 137, 80, 78, 71, 13, 10, 26, 10 };

		struct PngSource
		{
			const unsigned char* data;
			size_t size;
			size_t position;
		};

		// What a decode leaves behind, also when libpng jumps out of it.
		struct PngResult
		{
			unsigned char* pixels = nullptr;
			png_bytep* rows = nullptr;
			int width = 0;
			int height = 0;
			int channels = 0;
		};

		// position never exceeds size, so size - position cannot wrap. A request beyond the data
		// calls png_error, which longjmps through onError and never returns here.
		void readData(png_structp png, png_bytep out, png_size_t count)
		{
			PngSource* source = (PngSource*)png_get_io_ptr(png);
			if (count > source->size - source->position)
			{
				png_error(png, "Read past the end of the data");
			}
			memcpy(out, source->data + source->position, count);
			source->position += count;
		}

		void logError(png_structp /*png*/, png_const_charp message)
		{
			qlog::errorf("tovan", "PNG: %s", message);
		}

		// libpng requires that an error handler not return, so png_longjmp goes back to the setjmp
		// in decode.
		void onError(png_structp png, png_const_charp message)
		{
			logError(png, message);
			png_longjmp(png, 1);
		}

		void onWarning(png_structp /*png*/, png_const_charp /*message*/)
		{
			// Warnings (unknown profiles, benign chunk faults) do not stop a decode.
		}

		void failDecode(png_structp png, const char* message)
		{
			qlog::errorf("tovan", "PNG: %s", message);
			png_longjmp(png, 1);
		}

		// Decodes into result; false on any error. Only plain data lives in this frame,
		// since libpng leaves it with longjmp.
		bool decode(png_structp png, png_infop info, PngSource* source, PngResult* result)
		{
			// Control comes back here through longjmp on any error. Whatever was already stored in
			// result is then freed by _loadPng.
			if (setjmp(png_jmpbuf(png)))
			{
				return false;
			}
			png_set_read_fn(png, source, &readData);
			// The largest texture side; larger images are refused before any allocation.
			png_set_user_limits(png, Image::MAX_SIDE, Image::MAX_SIDE);
			png_read_info(png, info);
			// The budget is checked right after the header is read, before the pixel and row
			// buffers are allocated.
			if (!Image::_fitsPixelBudget(png_get_image_width(png, info), png_get_image_height(png, info), "PNG"))
			{
				png_longjmp(png, 1);
			}
			const int colorType = png_get_color_type(png, info);
			const int bitDepth = png_get_bit_depth(png, info);
			png_set_interlace_handling(png);
			if (colorType == PNG_COLOR_TYPE_PALETTE)
			{
				png_set_palette_to_rgb(png);
			}
			if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
			{
				png_set_expand_gray_1_2_4_to_8(png);
			}
			if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
			{
				// One channel of grey values, used as alpha.
				png_set_strip_alpha(png);
			}
			// A palette with a transparency chunk expands to RGBA. Grey with one becomes a
			// grey-alpha pair, which the RGB expansion below turns into four channels.
			if (png_get_valid(png, info, PNG_INFO_tRNS))
			{
				png_set_tRNS_to_alpha(png);
				if (colorType == PNG_COLOR_TYPE_GRAY)
				{
					// Grey with a transparent shade: grey and alpha become RGBA.
					png_set_gray_to_rgb(png);
				}
			}
			if (bitDepth == 16)
			{
				png_set_strip_16(png);
			}
			// The transforms take effect in the values read below only after this update, so
			// channels and rowBytes describe the output.
			png_read_update_info(png, info);

			const png_uint_32 width = png_get_image_width(png, info);
			const png_uint_32 height = png_get_image_height(png, info);
			const int channels = png_get_channels(png, info);
			const size_t rowBytes = png_get_rowbytes(png, info);
			// Every accepted layout is 8-bit with 1, 3 or 4 channels and rows without padding.
			// These match the ALPHA, RGB and RGBA formats chosen in _loadPng.
			if (png_get_bit_depth(png, info) != 8 || (channels != 1 && channels != 3 && channels != 4) ||
				width == 0 || height == 0 || width > (png_uint_32)Image::MAX_SIDE || height > (png_uint_32)Image::MAX_SIDE ||
				rowBytes != (size_t)width * channels)
			{
				failDecode(png, "Unsupported pixel layout");
			}
			result->pixels = new (std::nothrow) unsigned char[rowBytes * height];
			result->rows = new (std::nothrow) png_bytep[height];
			if (result->pixels == nullptr || result->rows == nullptr)
			{
				failDecode(png, "Out of memory");
			}
			// Each entry of rows points into the single pixels buffer, so the decoded image is one
			// contiguous block.
			for (png_uint_32 y = 0; y < height; ++y)
			{
				result->rows[y] = result->pixels + y * rowBytes;
			}
			png_read_image(png, result->rows);
			png_read_end(png, nullptr);
			result->width = (int)width;
			result->height = (int)height;
			result->channels = channels;
			return true;
		}
	}

	Image* Image::_loadPng(quarn::StreamBase& stream, int size)
	{
		// Fewer than eight bytes cannot hold the signature, so nothing is read from the stream.
		if (size < 8)
		{
			qlog::error("tovan", "Not a PNG file!");
			return nullptr;
		}
		StreamBytes bytes(stream, size);
		return _loadPng(bytes.data(), bytes.size());
	}

	Image* Image::_loadPng(const unsigned char* bytes, size_t size)
	{
		if (bytes == nullptr || size < 8 || memcmp(bytes, PNG_SIGNATURE, 8) != 0)
		{
			qlog::error("tovan", "Not a PNG file!");
			return nullptr;
		}
		// onError and onWarning replace libpng's default handlers for this decode.
		png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &onError, &onWarning);
		png_infop info = (png != nullptr ? png_create_info_struct(png) : nullptr);
		if (info == nullptr)
		{
			qlog::error("tovan", "PNG: could not create the decoder!");
			png_destroy_read_struct(&png, nullptr, nullptr);
			return nullptr;
		}
		PngSource source = { bytes, size, 0 };
		PngResult result;
		const bool decoded = decode(png, info, &source, &result);
		// The row table is freed on both paths. The pixels are freed only on failure, since on
		// success the Image takes them.
		png_destroy_read_struct(&png, &info, nullptr);
		delete[] result.rows;
		if (!decoded)
		{
			delete[] result.pixels;
			return nullptr;
		}
		Image* image = new Image();
		image->data = result.pixels;
		image->width = result.width;
		image->height = result.height;
		// A single channel becomes ALPHA, so a grey PNG decodes as an alpha mask.
		image->format = (result.channels == 1 ? ALPHA : (result.channels == 3 ? RGB : RGBA));
		return image;
	}
}
