#pragma once
// Fixture of the picture tests: the real render system over a small window, and the
// comparison of a screenshot's pixels, with the slack the rasteriser may need.

#include <cstdlib>

#include <gtest/gtest.h>
#include <tovan/Image.h>
#include <tovan/RenderSystem.h>
#include <tovan/Window.h>
#include <tovan/tovanMain.h>

class PictureTest : public ::testing::Test
{
protected:
	static constexpr int Width = 128;
	static constexpr int Height = 96;

	explicit PictureTest(const char* title, int width = Width, int height = Height) :
		windowWidth(width), windowHeight(height), title(title) { }

	void SetUp() override
	{
		if (tovan::textureExtensions.size() == 0)
		{
			tovan::textureExtensions.push_back(".jpt");
			tovan::textureExtensions.push_back(".png");
			tovan::textureExtensions.push_back(".jpg");
		}
		tovan::createRenderSystem();
		tovan::createWindow();
		ASSERT_TRUE(tovan::renderSystem->create(tovan::RenderSystem::Options()));
		ASSERT_TRUE(tovan::window->create(this->windowWidth, this->windowHeight, false, this->title, tovan::Window::Options()));
		tovan::renderSystem->assignWindow(tovan::window);
	}

	void TearDown() override { tovan::destroy(); }

	// The RGBA pixel at (x, y) within 3 of the expected colour in each of red, green and blue.
	static ::testing::AssertionResult pixelIs(const tovan::Image& image, int x, int y, tovan::Color expected)
	{
		const unsigned char* p = image.data + ((size_t)y * image.width + x) * 4;
		const int actual[3] = {p[0], p[1], p[2]};
		const int wanted[3] = {expected.r, expected.g, expected.b};
		for (int i = 0; i < 3; ++i)
		{
			if (std::abs(actual[i] - wanted[i]) > 3)
			{
				return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << actual[0] << "," << actual[1]
					<< "," << actual[2] << ", expected " << wanted[0] << "," << wanted[1] << "," << wanted[2];
			}
		}
		return ::testing::AssertionSuccess();
	}

	// The opaque colour of the RGBA pixel at (x, y), for keeping a screenshot as PNG.
	static tovan::Color opaquePixel(const tovan::Image& image, int x, int y)
	{
		const unsigned char* p = image.data + ((size_t)y * image.width + x) * 4;
		return tovan::Color(p[0], p[1], p[2], 255);
	}

	int windowWidth;
	int windowHeight;

private:
	const char* title;
};
