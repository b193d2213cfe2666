#include "render_test_support.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "image_encoders.h"

qstr writeTestPng(const std::string& path, int width, int height, tovan::Color color)
{
	imagefixtures::PngSpec spec;
	spec.width = width;
	spec.height = height;
	spec.colorType = PNG_COLOR_TYPE_RGBA;
	for (int i = 0; i < width * height; ++i)
	{
		spec.samples.push_back(color.r);
		spec.samples.push_back(color.g);
		spec.samples.push_back(color.b);
		spec.samples.push_back(color.a);
	}
	imagefixtures::Bytes bytes = imagefixtures::encodePng(spec);
	std::ofstream file(path, std::ios::binary);
	file.write((const char*)bytes.data(), (std::streamsize)bytes.size());
	return path;
}

std::string testFolder(const std::string& group)
{
	std::filesystem::path folder = std::filesystem::path(KELM_TEST_OUTPUT) / group /
		::testing::UnitTest::GetInstance()->current_test_info()->name();
	std::filesystem::remove_all(folder);
	std::filesystem::create_directories(folder);
	return folder.string();
}
