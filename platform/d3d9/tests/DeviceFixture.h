#pragma once

#include "kelmd3d9/Device.h"
#include "kelmd3d9/Direct3D.h"
#include "kelmd3d9/Surface.h"
#include "kelmd3d9/Texture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace kelmwin {
class Presentation;
}

// One pixel read back from the picture.
struct Rgb {
    int r, g, b;
};

// The vertex records the framework's renderer hands to the device.
struct PlainVertex {
    float x, y, z;
};
struct ColoredVertex {
    float x, y, z;
    uint32_t color;
};
struct TexturedVertex {
    float x, y, z, u, v;
};
struct ColoredTexturedVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};

// A shown window with a device on it, set up as the framework's renderer sets
// it up: 2D projection with its half-pixel offset, alpha blending, modulation.
class DeviceFixture : public ::testing::Test {
protected:
    static constexpr int Width = 64;
    static constexpr int Height = 48;

    void SetUp() override;
    void TearDown() override;

    // A new device on the window, its back buffer Width x Height, without vertical sync.
    void makeDevice();
    // The renderer's orthographic projection of (0, 0, w, h) with its half-pixel offset.
    void setPixelProjection(int w, int h);
    // The renderer's configuration of a fresh device.
    void configureLikeRenderer();
    // The minification and magnification filter of stage 0.
    void setFilter(uint32_t filter);

    // A system-memory copy of a render target in the given format.
    std::unique_ptr<kelmd3d9::Surface> systemCopy(kelmd3d9::Surface* target, kelmd3d9::Format format);

    // The back buffer, top row first, as B, G, R, X bytes.
    std::vector<uint8_t> readBack();
    // A pixel of a picture read back, Width pixels wide unless given.
    Rgb pixel(const std::vector<uint8_t>& picture, int x, int y, int width = Width) const;
    // Reads the back buffer, writes it as <name>.png among the test output, returns it.
    std::vector<uint8_t> snapshot(const std::string& name);

    // A texture filled from 0xAARRGGBB words (or bytes for one-byte formats), top row first.
    std::unique_ptr<kelmd3d9::Texture> makeTexture(int w, int h, kelmd3d9::Format format,
                                                   const std::vector<uint32_t>& texels,
                                                   uint32_t usage = kelmd3d9::UsageDynamic);
    // A quad covering (x, y, w, h) in pixels with texture coordinates 0..u, 0..v.
    void drawQuad(float x, float y, float w, float h, uint32_t color, float u = 1.0f, float v = 1.0f);
    void drawFilledRect(float x, float y, float w, float h, uint32_t color);

    SDL_Window* window = nullptr;
    // Handed to the devices made: how the window shows their picture; null for a bare window.
    kelmwin::Presentation* presentation = nullptr;
    std::unique_ptr<kelmd3d9::Direct3D> d3d;
    std::unique_ptr<kelmd3d9::Device> device;
};

// The device configured as the renderer configures it, its back buffer cleared to black.
class RendererFixture : public DeviceFixture {
protected:
    void SetUp() override;
};

// Whether two channels differ by at most the tolerance.
::testing::AssertionResult near(const Rgb& actual, const Rgb& expected, int tolerance = 2);
