#pragma once
// A real window with the Direct3D 9 style render system on it, installed as the framework's
// singletons, and helpers to read pictures back and keep them as PNG files.

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <kelmd3d9/Device.h>
#include <kelmd3d9/TestSwitches.h>
#include <tovan/Win32_Window.h>
#include <tovan/tovanMain.h>

#include "../src/rendersystems/DirectX/9/DirectX9_RenderSystem.h"
#include "../src/rendersystems/DirectX/9/DirectX9_Texture.h"

// Counts low-memory warnings and can run a callback inside one.
class RenderTestPlatformWindow : public tovan::Win32_Window
{
public:
	int lowMemoryWarnings = 0;
	std::function<void()> onLowMemory;

	void handleLowMemoryWarning() override
	{
		++this->lowMemoryWarnings;
		if (this->onLowMemory)
		{
			this->onLowMemory();
		}
	}
};

// Exposes the device-loss recovery, which this device never triggers by itself.
class TestDirectX9RenderSystem : public tovan::DirectX9_RenderSystem
{
public:
	void simulateDeviceLoss() { this->_handleDeviceLoss(); }
};

class Dx9RenderTest : public ::testing::Test
{
protected:
	static constexpr int Width = 128;
	static constexpr int Height = 96;

	RenderTestPlatformWindow* platformWindow = nullptr;
	TestDirectX9RenderSystem* system = nullptr;
	kelmd3d9::Device* device = nullptr;

	// Device switches to apply before the device exists.
	virtual void configureSwitches() { }
	// The options the window is created with.
	virtual tovan::Window::Options windowOptions() { return tovan::Window::Options(); }

	void SetUp() override;
	void TearDown() override;

	// The projection of the whole window, cleared to black.
	void beginFrame();
	// A screenshot of the back buffer as RGBA, kept as <name>.png among the test output.
	std::unique_ptr<tovan::Image> snapshot(const std::string& name);
};

// Whether the RGBA pixel at (x, y) is within the tolerance of the colour, with a message.
::testing::AssertionResult pixelNear(const tovan::Image& image, int x, int y, tovan::Color expected, int tolerance = 3);
