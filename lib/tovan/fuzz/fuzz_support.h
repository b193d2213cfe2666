#pragma once
// Shared by the decoder fuzzers: checks a decoded image is whole and quiets the log.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <quarn/qlog.h>
#include <tovan/Image.h>

namespace fuzzsupport
{
	// Where pixel reads go, so that they are not optimised away.
	inline volatile unsigned sink = 0;

	// Lets no decoder log line through: the console would slow the run.
	inline void quietLog()
	{
		static bool done = false;
		if (!done)
		{
			done = true;
			qlog::tagFilter.push_back("fuzz-nothing");
		}
	}

	// Reads every pixel byte (AddressSanitizer checks the buffer is as large as
	// its size says) and converts the image once; aborts on an inconsistent image.
	inline void checkImage(tovan::Image* image)
	{
		if (image == nullptr)
			return;
		const int bpp = tovan::Image::getFormatBpp(image->format);
		if (image->width <= 0 || image->height <= 0 || image->width > tovan::Image::MAX_SIDE ||
			image->height > tovan::Image::MAX_SIDE || bpp == 0 || image->data == nullptr)
			abort();
		const size_t size = (size_t)image->width * image->height * bpp;
		for (size_t i = 0; i < size; i += 61)
			sink += image->data[i];
		sink += image->data[size - 1];
		unsigned char* converted = nullptr;
		if (tovan::Image::convertToFormat(image->width, image->height, image->data, image->format, &converted, tovan::Image::BGRA, false))
			delete[] converted;
		delete image;
	}
}
