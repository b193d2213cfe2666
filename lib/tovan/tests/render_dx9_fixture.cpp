/*
 * Creates, for each test, a real window and a Direct3D 9 style render system, installs them as the
 * framework's global window and render system, and takes both down again afterwards. The helpers
 * rely on the objects SetUp creates. beginFrame and snapshot go through its system, and snapshot
 * saves the read-back picture as a PNG under the test output folder. pixelNear checks one pixel of
 * such a picture against a colour.
 */
#include "render_dx9_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <kelmwin/Window.h>

#include "image_encoders.h"

// One small window lives until the process ends: it keeps the OpenGL driver loaded, so the
// leak checker can still attribute the driver's own allocations when the program exits.
static void keepDriverLoaded()
{
	// A function-local static, so the keeper window is created in the first SetUp only and reused
	// by every later test.
	static kelmwin::Window* keeper = nullptr;
	if (keeper == nullptr)
	{
		keeper = new kelmwin::Window();
		kelmwin::WindowSettings settings;
		settings.caption = "driver keeper";
		settings.width = 8;
		settings.height = 8;
		keeper->create(settings);
	}
}

void Dx9RenderTest::SetUp()
{
	keepDriverLoaded();
	// The switches are cleared and the subclass's set is applied before system->create below,
	// because they must be in place before the device exists.
	kelmd3d9::TestSwitches::reset();
	this->configureSwitches();
	// The extension list is global and outlives each test, so it is filled only while empty;
	// otherwise every test would append the same three entries again.
	if (tovan::textureExtensions.size() == 0)
	{
		tovan::textureExtensions.push_back(".jpt");
		tovan::textureExtensions.push_back(".png");
		tovan::textureExtensions.push_back(".jpg");
	}
	this->platformWindow = new RenderTestPlatformWindow();
	tovan::window = this->platformWindow;
	this->system = new TestDirectX9RenderSystem();
	tovan::renderSystem = this->system;
	ASSERT_TRUE(this->system->create(tovan::RenderSystem::Options()));
	ASSERT_TRUE(this->platformWindow->create(Width, Height, false, "render test", this->windowOptions()));
	this->system->setVerticalSync(false);
	this->system->assignWindow(this->platformWindow);
	this->device = this->system->getDevice();
	// Tests read and change device states through this pointer, so a null device stops the test
	// here.
	ASSERT_NE(this->device, nullptr);
}

void Dx9RenderTest::TearDown()
{
	// The system is destroyed before the window it was assigned to. The switches are reset last so
	// the next test starts without them.
	if (this->system != nullptr)
	{
		this->system->destroy();
	}
	delete this->system;
	tovan::renderSystem = nullptr;
	if (this->platformWindow != nullptr)
	{
		this->platformWindow->destroy();
	}
	delete this->platformWindow;
	tovan::window = nullptr;
	kelmd3d9::TestSwitches::reset();
}

void Dx9RenderTest::beginFrame()
{
	this->system->setViewport(vekta::Rectangle(0.0f, 0.0f, (float)Width, (float)Height));
	this->system->setOrthoProjection(vekta::Rectangle(0.0f, 0.0f, (float)Width, (float)Height));
	this->system->clear(true, false);
}

std::unique_ptr<tovan::Image> Dx9RenderTest::snapshot(const std::string& name)
{
	// A failed screenshot is returned as null at once, and no file is written.
	std::unique_ptr<tovan::Image> image(this->system->takeScreenshot(tovan::Image::RGBA));
	if (image == nullptr)
	{
		return image;
	}
	imagefixtures::PngPicture picture;
	picture.width = image->width;
	picture.height = image->height;
	picture.colorType = PNG_COLOR_TYPE_RGBA;
	// RGBA holds 4 bytes per pixel, so the 128 x 96 window copies 128 * 96 * 4 = 49152 bytes.
	picture.samples.assign(image->data, image->data + (size_t)image->width * image->height * 4);
	imagefixtures::Bytes bytes = imagefixtures::encodePng(picture);
	std::filesystem::path folder = std::filesystem::path(KELM_TEST_OUTPUT) / "render";
	std::filesystem::create_directories(folder);
	std::ofstream file((folder / (name + ".png")).string(), std::ios::binary);
	file.write((const char*)bytes.data(), (std::streamsize)bytes.size());
	return image;
}

::testing::AssertionResult pixelNear(const tovan::Image& image, int x, int y, tovan::Color expected, int tolerance)
{
	// Pixels are row-major with 4 bytes each: x = 2, y = 1 in a 128-wide image starts at (128 + 2)
	// * 4 = 520. Only the first three bytes are compared, so alpha is ignored.
	const unsigned char* p = image.data + ((size_t)y * image.width + x) * 4;
	const int actual[3] = {p[0], p[1], p[2]};
	const int wanted[3] = {expected.r, expected.g, expected.b};
	for (int i = 0; i < 3; ++i)
	{
		// A difference equal to the tolerance still passes. The first channel out of range fails,
		// and the message gives all three values.
		if (std::abs(actual[i] - wanted[i]) > tolerance)
		{
			return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << actual[0] << "," << actual[1] << ","
				<< actual[2] << ", expected " << wanted[0] << "," << wanted[1] << "," << wanted[2];
		}
	}
	return ::testing::AssertionSuccess();
}
