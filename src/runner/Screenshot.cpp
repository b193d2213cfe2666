/*
 * Redraws the UI and asks the render system for an RGBA screenshot, then writes it with libpng as
 * an RGBA PNG whose alpha is forced to 255. Any failure is logged and reported as false.
 */
#include "Screenshot.h"

#include <cstdio>
#include <memory>
#include <vector>

#include <png.h>
#include <quarn/qlog.h>
#include <tovan/Image.h>
#include <tovan/RenderSystem.h>
#include <tovan/tovanMain.h>

#include "ui/UI.h"

namespace kelmrunner
{
	namespace
	{
		bool writeRgbaAsPng(const std::string& path, const tovan::Image& image)
		{
			FILE* file = fopen(path.c_str(), "wb");
			if (file == nullptr)
			{
				return false;
			}
			// On a libpng error, control jumps back to the setjmp below with a nonzero value. That
			// skips the writing, leaves written false and goes on to the cleanup.
			png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
			png_infop info = (png != nullptr ? png_create_info_struct(png) : nullptr);
			bool written = false;
			if (info != nullptr && setjmp(png_jmpbuf(png)) == 0)
			{
				png_init_io(png, file);
				png_set_IHDR(png, info, (png_uint_32)image.width, (png_uint_32)image.height, 8, PNG_COLOR_TYPE_RGB_ALPHA,
					PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
				png_write_info(png, info);
				// The window has no alpha to show: every pixel opaque.
				std::vector<unsigned char> row((size_t)image.width * 4);
				for (int y = 0; y < image.height; ++y)
				{
					// The image rows are read as tightly packed, width * 4 bytes each.
					const unsigned char* source = image.data + (size_t)y * image.width * 4;
					for (size_t i = 0; i < row.size(); i += 4)
					{
						row[i] = source[i];
						row[i + 1] = source[i + 1];
						row[i + 2] = source[i + 2];
						row[i + 3] = 255;
					}
					png_write_row(png, row.data());
				}
				png_write_end(png, nullptr);
				written = true;
			}
			png_destroy_write_struct(&png, &info);
			// Success needs both a completed write and a clean fclose; after a failure, a partly
			// written file may remain at path.
			return (fclose(file) == 0 && written);
		}
	}

	bool writeScreenshot(const std::string& path)
	{
		if (UI::instance == nullptr || tovan::renderSystem == nullptr)
		{
			qlog::error("kelm_runner", "No frame to take a picture of for " + qstr(path));
			return false;
		}
		// Drawing first makes the picture show the current state rather than the last presented
		// frame.
		UI::instance->draw();
		// The unique_ptr takes ownership of the image, so it is freed on every return path.
		std::unique_ptr<tovan::Image> shot(tovan::renderSystem->takeScreenshot(tovan::Image::RGBA));
		if (shot == nullptr || shot->data == nullptr || !writeRgbaAsPng(path, *shot))
		{
			qlog::error("kelm_runner", "The picture " + qstr(path) + " was not written");
			return false;
		}
		return true;
	}
}
