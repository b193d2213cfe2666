// A game's own change of resolution against what the person does with the window, through a
// real window and the render system: the size the game asks for is the picture's, drawn at that
// size; the frame dragged or full screen sizes only the window, the picture scaled into it.

#include "render_dx9_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>

#include <kelmd3d9/DeviceSeam.h>
#include <kelmd3d9/Surface.h>
#include <kelmwin/Window.h>
#include <tovan/MouseDelegate.h>
#include <tovan/SystemInfo.h>

#include "LogCapture.h"
#include "PumpUntil.h"
#include "image_encoders.h"

using tovan::Color;
using vekta::Rectangle;

namespace
{
	const uint32_t red = 0xFF0000;
	const uint32_t blue = 0x0000FF;
	const uint32_t black = 0x000000;
	const uint32_t green = 0x00FF00;

	// Where the window put the pointer at each press, in the picture's pixels.
	class PressRecorder : public tovan::MouseDelegate
	{
	public:
		tovan::Window* window = nullptr;
		std::vector<vekta::Vector2> presses;

		void onMouseDown(tovan::MouseButton) override { this->presses.push_back(this->window->getCursorPosition()); }
	};
}

class RenderResolution : public Dx9RenderTest
{
protected:
	// Keeps what the window shows at each present.
	kelmd3d9::DeviceSeam seam;

	void SetUp() override
	{
		kelmd3d9::DeviceSeam::install(&this->seam);
		Dx9RenderTest::SetUp();
	}

	void TearDown() override
	{
		Dx9RenderTest::TearDown();
		kelmd3d9::DeviceSeam::install(nullptr);
	}

	tovan::Window::Options windowOptions() override
	{
		tovan::Window::Options options;
		options.hotkeyFullscreen = true;
		return options;
	}

	kelmwin::Window& platform() { return *this->platformWindow->getPlatformWindow(); }

	// The size of the device's back buffer now.
	std::pair<int, int> backBufferSize()
	{
		kelmd3d9::Surface* backBuffer = nullptr;
		if (this->device->getRenderTarget(0, &backBuffer) != kelmd3d9::Result::Ok || backBuffer == nullptr)
		{
			ADD_FAILURE() << "no back buffer";
			return { 0, 0 };
		}
		return { backBuffer->getWidth(), backBuffer->getHeight() };
	}

	// A green hotspot near the picture's bottom-right corner, in its pixels.
	Rectangle hotspot()
	{
		const float w = (float)this->platformWindow->getWidth();
		const float h = (float)this->platformWindow->getHeight();
		return Rectangle(w * 13.0f / 16.0f, h * 13.0f / 16.0f, w / 16.0f, h / 16.0f);
	}

	// One turn as the engine runs it: the messages, then a frame of the picture at its size,
	// red on the left half and blue on the right with the hotspot, as the game draws it.
	void frame()
	{
		this->platformWindow->checkEvents();
		const float w = (float)this->platformWindow->getWidth();
		const float h = (float)this->platformWindow->getHeight();
		this->system->setOrthoProjection(Rectangle(0.0f, 0.0f, w, h));
		this->system->clear(true, false);
		this->system->drawFilledRect(Rectangle(0.0f, 0.0f, w / 2.0f, h), Color(255, 0, 0));
		this->system->drawFilledRect(Rectangle(w / 2.0f, 0.0f, w / 2.0f, h), Color(0, 0, 255));
		this->system->drawFilledRect(this->hotspot(), Color(0, 255, 0));
		this->system->presentFrame();
	}

	// Frames until the window has that size on the screen; what it showed at the last one, kept
	// as <name>.png among the test output.
	const kelmd3d9::WindowPicture& shownAt(int width, int height, const std::string& name)
	{
		EXPECT_TRUE(kelmtest::pumpUntilSurface(this->platform(), width, height, [this] { this->frame(); }))
			<< name << ": " << this->platform().surfaceWidth() << "x" << this->platform().surfaceHeight();
		this->frame();
		const kelmd3d9::WindowPicture& shown = this->seam.windowPicture;
		imagefixtures::PngPicture png;
		png.width = shown.width;
		png.height = shown.height;
		for (int y = 0; y < shown.height; ++y)
		{
			for (int x = 0; x < shown.width; ++x)
			{
				const uint32_t c = shown.rgb(x, y);
				png.samples.insert(png.samples.end(), { (int)(c >> 16), (int)((c >> 8) & 0xFF), (int)(c & 0xFF) });
			}
		}
		const imagefixtures::Bytes bytes = imagefixtures::encodePng(png);
		const std::filesystem::path folder = std::filesystem::path(KELM_TEST_OUTPUT) / "render";
		std::filesystem::create_directories(folder);
		std::ofstream((folder / (name + ".png")).string(), std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
		EXPECT_EQ(shown.width, width) << name;
		EXPECT_EQ(shown.height, height) << name;
		return shown;
	}

	// The picture drawn at (x, y) in the window at the given size, black bars around it.
	void expectPicture(const kelmd3d9::WindowPicture& shown, int x, int y, int width, int height, const std::string& name)
	{
		struct Spot
		{
			int x, y;
			uint32_t rgb;
			const char* what;
		};
		std::vector<Spot> spots = {
			{ x + 2, y + 2, red, "top-left corner" },
			{ x + width / 4, y + height / 2, red, "left half" },
			{ x + width * 3 / 4, y + height / 2, blue, "right half" },
			{ x + width - 3, y + height - 3, blue, "bottom-right corner" },
		};
		if (x > 0)
		{
			spots.push_back({ x / 2, y + height / 2, black, "left bar" });
			spots.push_back({ shown.width - 1 - x / 2, y + height / 2, black, "right bar" });
		}
		if (y > 0)
		{
			spots.push_back({ x + width / 2, y / 2, black, "top bar" });
			spots.push_back({ x + width / 2, shown.height - 1 - y / 2, black, "bottom bar" });
		}
		for (const Spot& spot : spots)
		{
			EXPECT_EQ(shown.rgb(spot.x, spot.y), spot.rgb) << name << ": " << spot.what << " at " << spot.x << "," << spot.y;
		}
	}

	// The display's own mouse pressed where the window shows the hotspot's middle: the press
	// must reach the game on the hotspot of the picture.
	void expectClickOnTheHotspot(const kelmd3d9::WindowPicture& shown, const std::string& name)
	{
		int left = shown.width, top = shown.height, right = -1, bottom = -1;
		for (int y = 0; y < shown.height; ++y)
		{
			for (int x = 0; x < shown.width; ++x)
			{
				if (shown.rgb(x, y) == green)
				{
					left = std::min(left, x);
					top = std::min(top, y);
					right = std::max(right, x);
					bottom = std::max(bottom, y);
				}
			}
		}
		ASSERT_GE(right, 0) << name << ": the window does not show the hotspot";
		PressRecorder recorder;
		recorder.window = this->platformWindow;
		this->platformWindow->mouseDelegate = &recorder;
		for (Uint32 type : { SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP })
		{
			SDL_Event event;
			SDL_zero(event);
			event.type = type;
			event.button.windowID = this->platform().id();
			event.button.button = SDL_BUTTON_LEFT;
			event.button.state = (type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED);
			event.button.clicks = 1;
			event.button.x = (left + right) / 2;
			event.button.y = (top + bottom) / 2;
			EXPECT_EQ(SDL_PushEvent(&event), 1);
		}
		EXPECT_TRUE(kelmtest::pumpUntil([&] { return !recorder.presses.empty(); }, [this] { this->platformWindow->checkEvents(); }))
			<< name << ": no press came";
		this->platformWindow->mouseDelegate = nullptr;
		if (recorder.presses.empty())
		{
			return;
		}
		const vekta::Vector2 place = recorder.presses.front();
		const Rectangle spot = this->hotspot();
		EXPECT_TRUE(place.x >= spot.x && place.x < spot.x + spot.width && place.y >= spot.y && place.y < spot.y + spot.height)
			<< name << ": the press at " << (left + right) / 2 << "," << (top + bottom) / 2 << " of the window reached the game at "
			<< place.x << "," << place.y << ", the hotspot is at " << spot.x << "," << spot.y << " of the picture";
	}

	// The window as a picture larger than the display opens it: on the display, as large as the
	// display takes it at the picture's shape, the picture whole in it, a press landing on it.
	void expectFittedToTheDisplay(const std::string& name)
	{
		const vekta::Vector2 display = tovan::getSystemInfo().displayResolution;
		const int displayWidth = (int)display.x;
		const int displayHeight = (int)display.y;
		const int pictureWidth = this->platformWindow->getWidth();
		const int pictureHeight = this->platformWindow->getHeight();
		kelmwin::Window& window = this->platform();
		const int width = window.surfaceWidth();
		const int height = window.surfaceHeight();
		EXPECT_TRUE(width == displayWidth || height == displayHeight) << name << ": a window of " << width << "x" << height;
		EXPECT_LE(std::abs(width * pictureHeight - height * pictureWidth), std::max(pictureWidth, pictureHeight))
			<< name << ": a window of " << width << "x" << height << " for a picture of " << pictureWidth << "x" << pictureHeight;
		EXPECT_TRUE(window.positionX() >= 0 && window.positionY() >= 0 && window.positionX() + width <= displayWidth &&
			window.positionY() + height <= displayHeight)
			<< name << ": the window at " << window.positionX() << "," << window.positionY();
		const kelmd3d9::WindowPicture& shown = this->shownAt(width, height, name);
		const kelmwin::Letterbox box = window.letterbox();
		this->expectPicture(shown, box.x, box.y, box.width, box.height, name);
		this->expectClickOnTheHotspot(shown, name);
	}

	// What the window tells of a place on its surface, in the picture's pixels.
	std::pair<float, float> inPicture(float x, float y)
	{
		this->platform().surfaceToClient(x, y);
		return { x, y };
	}
};

// A window that cannot be resized: the back buffer takes the size asked for, after a reset.
TEST_F(RenderResolution, AGameAsksForAnotherPictureSize)
{
	ASSERT_FALSE(this->platformWindow->getOptions().resizable);
	kelmtest::LogCapture log;
	this->platformWindow->setResolution(160, 120);
	EXPECT_TRUE(log.contains("Setting window resolution: (160,120); fullscreen: no"));
	EXPECT_EQ(this->platformWindow->getWidth(), 160);
	EXPECT_EQ(this->platformWindow->getHeight(), 120);
	EXPECT_EQ(this->backBufferSize(), std::make_pair(160, 120));
	EXPECT_EQ(this->device->getViewport().width, 160);
	EXPECT_EQ(this->device->getViewport().height, 120);

	// A window shows it one to one, and places on it are the picture's.
	const kelmd3d9::WindowPicture& shown = this->shownAt(160, 120, "resolution_asked");
	this->expectPicture(shown, 0, 0, 160, 120, "asked");
	EXPECT_EQ(this->inPicture(150.0f, 100.0f), std::make_pair(150.0f, 100.0f));
	std::unique_ptr<tovan::Image> shot = this->snapshot("resolution_asked_screenshot");
	ASSERT_NE(shot, nullptr);
	EXPECT_EQ(shot->width, 160);
	EXPECT_EQ(shot->height, 120);

	// Full screen is the person's: the window covers the display, the picture keeps its size.
	const vekta::Vector2 display = tovan::getSystemInfo().displayResolution;
	const int displayWidth = (int)display.x;
	const int displayHeight = (int)display.y;
	this->platformWindow->toggleFullscreen();
	EXPECT_EQ(this->platformWindow->getWidth(), 160);
	EXPECT_EQ(this->platformWindow->getHeight(), 120);
	const kelmwin::Letterbox box = this->platform().letterbox();
	EXPECT_EQ(box.pictureWidth, 160);
	const kelmd3d9::WindowPicture& full = this->shownAt(displayWidth, displayHeight, "resolution_asked_full_screen");
	this->expectPicture(full, box.x, box.y, box.width, box.height, "full screen");
	EXPECT_GT(box.width, 160 * 2) << "scaled up";

	// Back in a window of the picture's size.
	this->platformWindow->toggleFullscreen();
	this->expectPicture(this->shownAt(160, 120, "resolution_asked_windowed_again"), 0, 0, 160, 120, "windowed again");
	EXPECT_EQ(this->platformWindow->getWidth(), 160);
}

// One call of the game's that changes both the mode and the size takes both: the picture gets
// the size asked for, in full screen as in a window.
TEST_F(RenderResolution, AGameAsksForAnotherModeAndPictureSizeInOneCall)
{
	const vekta::Vector2 display = tovan::getSystemInfo().displayResolution;
	const int displayWidth = (int)display.x;
	const int displayHeight = (int)display.y;
	kelmtest::LogCapture log;
	this->platformWindow->setResolution(200, 150, true);
	EXPECT_TRUE(log.contains("Setting window resolution: (200,150); fullscreen: yes"));
	EXPECT_TRUE(this->platformWindow->isFullscreen());
	EXPECT_EQ(this->platformWindow->getWidth(), 200);
	EXPECT_EQ(this->platformWindow->getHeight(), 150);
	EXPECT_EQ(this->backBufferSize(), std::make_pair(200, 150));
	const kelmd3d9::WindowPicture& full = this->shownAt(displayWidth, displayHeight, "resolution_mode_and_size_full_screen");
	const kelmwin::Letterbox box = this->platform().letterbox();
	EXPECT_EQ(box.pictureWidth, 200);
	EXPECT_EQ(box.pictureHeight, 150);
	this->expectPicture(full, box.x, box.y, box.width, box.height, "full screen");
	this->expectClickOnTheHotspot(full, "full screen");

	// Back to a window of another size in one call: the picture one to one in it.
	this->platformWindow->setResolution(160, 120, false);
	EXPECT_TRUE(log.contains("Setting window resolution: (160,120); fullscreen: no"));
	EXPECT_FALSE(this->platformWindow->isFullscreen());
	EXPECT_EQ(this->platformWindow->getWidth(), 160);
	EXPECT_EQ(this->platformWindow->getHeight(), 120);
	const kelmd3d9::WindowPicture& windowed = this->shownAt(160, 120, "resolution_mode_and_size_windowed");
	this->expectPicture(windowed, 0, 0, 160, 120, "windowed");
	this->expectClickOnTheHotspot(windowed, "windowed");
}

class RenderResolutionResizable : public RenderResolution
{
protected:
	tovan::Window::Options windowOptions() override
	{
		tovan::Window::Options options = RenderResolution::windowOptions();
		options.resizable = true;
		return options;
	}
};

// A resizable window: the back buffer has the display's size, so the viewport follows the
// picture without a reset; the frame dragged to another shape shows it scaled, with bars.
TEST_F(RenderResolutionResizable, AGameAsksForAnotherPictureSizeAndThePersonDragsTheFrame)
{
	const int displayWidth = this->system->getPresentParameters()->backBufferWidth;
	ASSERT_GT(displayWidth, 160);
	kelmtest::LogCapture log;
	this->platformWindow->setResolution(160, 120);
	EXPECT_TRUE(log.contains("Setting window resolution: (160,120); fullscreen: no"));
	EXPECT_FALSE(log.contains("Resetting device...")) << "the viewport follows, no reset";
	EXPECT_EQ(this->system->getPresentParameters()->backBufferWidth, displayWidth);
	EXPECT_EQ(this->platformWindow->getWidth(), 160);
	EXPECT_EQ(this->platformWindow->getHeight(), 120);
	EXPECT_EQ(this->device->getViewport().width, 160);
	EXPECT_EQ(this->device->getViewport().height, 120);
	this->expectPicture(this->shownAt(160, 120, "resolution_resizable_asked"), 0, 0, 160, 120, "asked");

	// The person drags the frame wider: 160x120 shown 1.5 times as large from x 40, bars beside.
	SDL_SetWindowSize(this->platform().nativeHandle(), 320, 180);
	const kelmd3d9::WindowPicture& dragged = this->shownAt(320, 180, "resolution_resizable_dragged");
	this->expectPicture(dragged, 40, 0, 240, 180, "dragged");
	EXPECT_EQ(this->platformWindow->getWidth(), 160);
	EXPECT_EQ(this->platformWindow->getHeight(), 120);
	EXPECT_EQ(this->device->getViewport().width, 160);
	const std::pair<float, float> place = this->inPicture(40.0f + 150.0f, 90.0f);
	EXPECT_FLOAT_EQ(place.first, 100.0f);
	EXPECT_FLOAT_EQ(place.second, 60.0f);
	// A script's switch to the mode the window is in leaves window and picture alone.
	this->platformWindow->setFullscreen(false);
	EXPECT_EQ(this->platformWindow->getWidth(), 160);
	EXPECT_EQ(this->platform().surfaceWidth(), 320);

	// The game asks again in the dragged window: the window takes the picture's size.
	this->platformWindow->setResolution(200, 150);
	EXPECT_EQ(this->platformWindow->getWidth(), 200);
	this->expectPicture(this->shownAt(200, 150, "resolution_resizable_asked_again"), 0, 0, 200, 150, "asked again");
}

// A picture larger than the display, as a game made for a larger screen asks for: the back
// buffer grows to hold it, and the window shows it whole, scaled down with bars, fitted to the
// display when the game asks for it, at any size the person gives the window, in full screen and
// back in a window; a press lands on what is shown there.
TEST_F(RenderResolutionResizable, APictureLargerThanTheDisplayIsShownWholeAtEveryWindowSize)
{
	const vekta::Vector2 display = tovan::getSystemInfo().displayResolution;
	const int displayWidth = (int)display.x;
	const int displayHeight = (int)display.y;
	// Of a wider shape than the display's too, for bars in full screen.
	const int pictureWidth = displayWidth * 3 / 2;
	const int pictureHeight = displayHeight * 5 / 4;
	auto expectWholePictureHeld = [&](const std::string& when) {
		const std::pair<int, int> backBuffer = this->backBufferSize();
		EXPECT_GE(backBuffer.first, pictureWidth) << when;
		EXPECT_GE(backBuffer.second, pictureHeight) << when;
		EXPECT_EQ(this->device->getViewport().width, pictureWidth) << when;
		EXPECT_EQ(this->device->getViewport().height, pictureHeight) << when;
	};
	this->platformWindow->setResolution(pictureWidth, pictureHeight);
	EXPECT_EQ(this->platformWindow->getWidth(), pictureWidth);
	EXPECT_EQ(this->platformWindow->getHeight(), pictureHeight);
	expectWholePictureHeld("asked for");
	this->expectFittedToTheDisplay("resolution_larger_than_display_asked");

	// The person sizes the window down: the whole picture in it, bars above and below.
	SDL_SetWindowSize(this->platform().nativeHandle(), 640, 480);
	const kelmd3d9::WindowPicture& small = this->shownAt(640, 480, "resolution_larger_than_display_window");
	kelmwin::Letterbox box = this->platform().letterbox();
	EXPECT_EQ(box.width, 640);
	EXPECT_LT(box.height, 480);
	this->expectPicture(small, box.x, box.y, box.width, box.height, "window");
	this->expectClickOnTheHotspot(small, "window");

	// Full screen: the display shows the whole picture too.
	this->platformWindow->toggleFullscreen();
	EXPECT_EQ(this->platformWindow->getWidth(), pictureWidth) << "the picture keeps its size";
	expectWholePictureHeld("full screen");
	const kelmd3d9::WindowPicture& full = this->shownAt(displayWidth, displayHeight, "resolution_larger_than_display_full_screen");
	box = this->platform().letterbox();
	EXPECT_EQ(box.width, displayWidth);
	EXPECT_LT(box.height, displayHeight);
	this->expectPicture(full, box.x, box.y, box.width, box.height, "full screen");
	this->expectClickOnTheHotspot(full, "full screen");

	// The game asks for a window of its picture's size: it leaves full screen fitted again.
	this->platformWindow->setResolution(pictureWidth, pictureHeight, false);
	EXPECT_FALSE(this->platformWindow->isFullscreen());
	EXPECT_EQ(this->platformWindow->getWidth(), pictureWidth) << "the picture keeps its size";
	expectWholePictureHeld("back in a window");
	this->expectFittedToTheDisplay("resolution_larger_than_display_windowed_again");
}
