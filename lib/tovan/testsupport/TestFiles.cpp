/*
 * Writes test images as PNG files through libpng's simplified API and gives each test a fresh
 * output folder. The overload taking a colour function does the work; the other two supply a
 * function that reads an Image or returns a single colour.
 */
#include "TestFiles.h"

#include <cstring>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>

#include <tovan/Image.h>

namespace kelmtest
{
	bool writePng(const std::string& path, int width, int height, const std::function<tovan::Color(int x, int y)>& pixel)
	{
		// Four bytes per pixel in R, G, B, A order, rows top to bottom, matching PNG_FORMAT_RGBA.
		std::vector<unsigned char> data((size_t)width * height * 4);
		for (int y = 0; y < height; ++y)
		{
			for (int x = 0; x < width; ++x)
			{
				tovan::Color c = pixel(x, y);
				unsigned char* p = &data[((size_t)y * width + x) * 4];
				p[0] = c.r;
				p[1] = c.g;
				p[2] = c.b;
				p[3] = c.a;
			}
		}
		png_image image;
		// The simplified API expects the struct zeroed apart from version, size and format.
		memset(&image, 0, sizeof(image));
		image.version = PNG_IMAGE_VERSION;
		image.width = (png_uint_32)width;
		image.height = (png_uint_32)height;
		image.format = PNG_FORMAT_RGBA;
		// A row stride of 0 lets libpng compute it from width and format; a zero result from
		// libpng becomes false.
		return png_image_write_to_file(&image, path.c_str(), 0, data.data(), 0, nullptr) != 0;
	}

	bool writePng(const std::string& path, const tovan::Image& image)
	{
		const tovan::Image* source = &image;
		return writePng(path, image.width, image.height, [source](int x, int y)
		{
			// Reads four bytes per pixel and takes the first three as red, green and blue; alpha
			// is always written as 255.
			const unsigned char* p = source->data + ((size_t)y * source->width + x) * 4;
			return tovan::Color(p[0], p[1], p[2], 255);
		});
	}

	bool writePng(const std::string& path, int width, int height, tovan::Color color)
	{
		return writePng(path, width, height, [color](int, int) { return color; });
	}

	std::string testFolder(const std::string& group)
	{
		const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
		// Example: group "render" during test Suite.Case gives KELM_TEST_OUTPUT/render/Suite.Case.
		std::filesystem::path folder = std::filesystem::path(KELM_TEST_OUTPUT) / group /
			(std::string(info->test_suite_name()) + "." + info->name());
		// Removed and then created again, so each run starts with an empty folder.
		std::filesystem::remove_all(folder);
		std::filesystem::create_directories(folder);
		return folder.string();
	}
}
