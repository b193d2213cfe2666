/*
 * Gives each device test a window with a device on it, plus helpers that draw, read the picture
 * back and compare pixels. A global environment starts SDL video once for the whole run. Each
 * test's SetUp opens a window, falling back to the offscreen driver, and makes a device; TearDown
 * destroys the device, the window and the Direct3D object in that order. Draw helpers pass
 * vertices straight to drawPrimitiveUP. Read-back goes through a system-memory copy of the back
 * buffer, which pixel and snapshot then use, and RendererFixture adds the renderer's states and a
 * black clear on top.
 */
#include "DeviceFixture.h"

#include "PngWriter.h"
#include "kelmd3d9/TestSwitches.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

using namespace kelmd3d9;

namespace {

// Makes the Direct3D object first, then the window; if the window cannot be made, the Direct3D
// object is dropped again, so a false return leaves both d3d and window null.
bool openWindow(std::unique_ptr<Direct3D>& d3d, SDL_Window*& window, int w, int h)
{
    d3d = Direct3D::create();
    if (!d3d)
        return false;
    window = SDL_CreateWindow("kelm_d3d9 test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (window)
        return true;
    d3d.reset();
    return false;
}

// Keeps the video system (and the OpenGL library SDL loads with it) up for the
// whole run: unloading and loading it again for every test leaves the leak
// checker with driver allocations it can no longer attribute.
class VideoEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // When the default video driver cannot start (no display), switches to SDL's offscreen
        // driver and tries once more.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
            SDL_InitSubSystem(SDL_INIT_VIDEO);
        }
        // Loads the default OpenGL library once here, so every window made later in the run uses
        // the same loaded library.
        SDL_GL_LoadLibrary(nullptr);
    }
};

// Registering during static initialisation puts the environment in place before any test runs;
// googletest takes ownership of the object.
const auto* const videoEnvironment = ::testing::AddGlobalTestEnvironment(new VideoEnvironment());

} // namespace

void DeviceFixture::SetUp()
{
    if (!openWindow(d3d, window, Width, Height)) {
        // No display: draw without one.
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // A failed ASSERT returns from SetUp only, not from the test, so derived fixtures must
        // check HasFatalFailure before using device.
        ASSERT_TRUE(openWindow(d3d, window, Width, Height)) << SDL_GetError();
    }
    makeDevice();
}

void DeviceFixture::makeDevice()
{
    // The old device is destroyed before the new one is made, so only one device sits on the
    // window at a time; the new device takes whatever presentation holds now, so set that field
    // first.
    device.reset();
    PresentParameters params;
    params.deviceWindow = window;
    params.presentation = presentation;
    params.backBufferWidth = Width;
    params.backBufferHeight = Height;
    params.vsync = false;
    ASSERT_EQ(d3d->createDevice(params, device), Result::Ok) << d3d->getLastError();
    ASSERT_TRUE(device);
}

void DeviceFixture::TearDown()
{
    // The device goes before the window it draws to, and both go before the Direct3D object that
    // made it; switches are reset so one test's switch never reaches the next test.
    device.reset();
    if (window)
        SDL_DestroyWindow(window);
    d3d.reset();
    TestSwitches::reset();
}

void DeviceFixture::setPixelProjection(int w, int h)
{
    // Clip x becomes (px - 0.5) * 2 / w - 1 and clip y becomes 1 - (py - 0.5) * 2 / h; for w = 64,
    // px = 0 gives -1.015625, half a pixel left of the edge, and the negative m[5] puts row 0 at
    // the top.
    const float x = -0.5f;
    const float y = -0.5f;
    float m[16] = {};
    m[0] = 2.0f / w;
    m[5] = -2.0f / h;
    m[10] = -2.0f;
    m[12] = x * 2.0f / w - 1.0f;
    m[13] = 1.0f - y * 2.0f / h;
    m[15] = 1.0f;
    ASSERT_EQ(device->setTransform(TransformType::Projection, m), Result::Ok);
}

void DeviceFixture::configureLikeRenderer()
{
    // Colour blends as src * a + dst * (1 - a) and alpha as src + dst * (1 - a); for example
    // 0x80C83200 over grey 100 gives red 200 * 128/255 + 100 * 127/255 ≈ 150.
    const std::pair<RenderState, uint32_t> states[] = {
        {RenderState::Lighting, 0},
        {RenderState::CullMode, CullNone},
        {RenderState::AlphaBlendEnable, 1},
        {RenderState::BlendOp, BlendOpAdd},
        {RenderState::SrcBlend, BlendSrcAlpha},
        {RenderState::DestBlend, BlendInvSrcAlpha},
        {RenderState::SeparateAlphaBlendEnable, 1},
        {RenderState::BlendOpAlpha, BlendOpAdd},
        {RenderState::SrcBlendAlpha, BlendOne},
        {RenderState::DestBlendAlpha, BlendInvSrcAlpha},
    };
    for (const auto& s : states)
        ASSERT_EQ(device->setRenderState(s.first, s.second), Result::Ok);
    // Stage 0 multiplies the texture by the vertex diffuse for both colour and alpha; the draw
    // tests read the plain vertex colour when no texture is bound.
    const std::pair<StageState, uint32_t> stage[] = {
        {StageState::ColorOp, TopModulate}, {StageState::ColorArg1, TaTexture}, {StageState::ColorArg2, TaDiffuse},
        {StageState::AlphaOp, TopModulate}, {StageState::AlphaArg1, TaTexture}, {StageState::AlphaArg2, TaDiffuse},
    };
    for (const auto& s : stage)
        ASSERT_EQ(device->setTextureStageState(0, s.first, s.second), Result::Ok);
    ASSERT_EQ(device->setSamplerState(0, SamplerState::AddressU, AddressClamp), Result::Ok);
    ASSERT_EQ(device->setSamplerState(0, SamplerState::AddressV, AddressClamp), Result::Ok);
    setPixelProjection(Width, Height);
}

void DeviceFixture::setFilter(uint32_t filter)
{
    ASSERT_EQ(device->setSamplerState(0, SamplerState::MinFilter, filter), Result::Ok);
    ASSERT_EQ(device->setSamplerState(0, SamplerState::MagFilter, filter), Result::Ok);
}

std::unique_ptr<Surface> DeviceFixture::systemCopy(Surface* target, Format format)
{
    std::unique_ptr<Surface> copy;
    // EXPECT rather than ASSERT because this helper returns a value; failures are recorded and the
    // test goes on.
    EXPECT_EQ(device->createOffscreenPlainSurface(target->getWidth(), target->getHeight(), format, Pool::SystemMem,
                                                  copy),
              Result::Ok);
    EXPECT_EQ(device->getRenderTargetData(target, copy.get()), Result::Ok);
    return copy;
}

std::vector<uint8_t> DeviceFixture::readBack()
{
    Surface* backBuffer = nullptr;
    EXPECT_EQ(device->getRenderTarget(0, &backBuffer), Result::Ok);
    // Copied as X8R8G8B8 so that each pixel is four bytes, whatever the back buffer's format.
    std::unique_ptr<Surface> copy = systemCopy(backBuffer, Format::X8R8G8B8);
    LockedRect locked;
    EXPECT_EQ(copy->lockRect(locked, nullptr, LockNone), Result::Ok);
    std::vector<uint8_t> picture(static_cast<size_t>(copy->getWidth()) * copy->getHeight() * 4);
    // Copied row by row because locked.pitch may be wider than width * 4; the result is packed,
    // 256 bytes per row for 64 pixels.
    for (int y = 0; y < copy->getHeight(); ++y)
        std::memcpy(picture.data() + static_cast<size_t>(y) * copy->getWidth() * 4,
                    static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch,
                    static_cast<size_t>(copy->getWidth()) * 4);
    copy->unlockRect();
    return picture;
}

Rgb DeviceFixture::pixel(const std::vector<uint8_t>& picture, int x, int y, int width) const
{
    // The offset for (10, 10) in a 64-wide picture is (10 * 64 + 10) * 4 = 2600; the bytes are B,
    // G, R, so they are read in reverse.
    const uint8_t* p = picture.data() + (static_cast<size_t>(y) * width + x) * 4;
    return Rgb{p[2], p[1], p[0]};
}

std::vector<uint8_t> DeviceFixture::snapshot(const std::string& name)
{
    std::vector<uint8_t> picture = readBack();
    const std::filesystem::path folder = std::filesystem::path(KELM_TEST_OUTPUT) / "d3d9";
    std::error_code error;
    // The error_code overload keeps an existing or uncreatable folder from throwing; a real
    // failure surfaces when writePng fails.
    std::filesystem::create_directories(folder, error);
    EXPECT_TRUE(writePng((folder / (name + ".png")).string(), Width, Height, picture)) << name;
    return picture;
}

std::unique_ptr<Texture> DeviceFixture::makeTexture(int w, int h, Format format, const std::vector<uint32_t>& texels,
                                                    uint32_t usage)
{
    std::unique_ptr<Texture> texture;
    EXPECT_EQ(device->createTexture(w, h, usage, format, Pool::Default, texture), Result::Ok);
    if (!texture)
        return texture;
    // Written the way the framework writes default-pool textures: through a system-memory surface.
    std::unique_ptr<Surface> staging;
    EXPECT_EQ(device->createOffscreenPlainSurface(w, h, format, Pool::SystemMem, staging), Result::Ok);
    LockedRect locked;
    EXPECT_EQ(staging->lockRect(locked, nullptr, LockDiscard), Result::Ok);
    const int bpp = bytesPerPixel(format);
    // texels is read row-major as y * w + x, so it must hold at least w * h entries.
    for (int y = 0; y < h; ++y) {
        uint8_t* row = static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch;
        for (int x = 0; x < w; ++x) {
            const uint32_t t = texels[static_cast<size_t>(y) * w + x];
            // For one-byte formats, only the low byte of each word is stored.
            if (bpp == 4)
                std::memcpy(row + x * 4, &t, 4); // little-endian word: B, G, R, A
            else
                row[x] = static_cast<uint8_t>(t);
        }
    }
    staging->unlockRect();
    Surface* level = nullptr;
    EXPECT_EQ(texture->getSurfaceLevel(0, &level), Result::Ok);
    // Null rectangles copy the whole staging surface into level 0 of the texture.
    EXPECT_EQ(device->updateSurface(staging.get(), nullptr, level, nullptr), Result::Ok);
    return texture;
}

void DeviceFixture::drawQuad(float x, float y, float w, float h, uint32_t color, float u, float v)
{
    // The strip order top-left, top-right, bottom-left, bottom-right makes two triangles over the
    // rectangle; the texture bound on stage 0 stays as it is.
    const ColoredTexturedVertex quad[4] = {
        {x, y, 0, color, 0, 0}, {x + w, y, 0, color, u, 0}, {x, y + h, 0, color, 0, v}, {x + w, y + h, 0, color, u, v}};
    ASSERT_EQ(device->setFVF(FvfXyz | FvfDiffuse | FvfTex1), Result::Ok);
    ASSERT_EQ(device->drawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(ColoredTexturedVertex)), Result::Ok);
}

void DeviceFixture::drawFilledRect(float x, float y, float w, float h, uint32_t color)
{
    const ColoredVertex quad[4] = {{x, y, 0, color}, {x + w, y, 0, color}, {x, y + h, 0, color}, {x + w, y + h, 0, color}};
    // Unbinding the texture leaves stage 0's modulation with only the vertex colour.
    ASSERT_EQ(device->setTexture(0, nullptr), Result::Ok);
    ASSERT_EQ(device->setFVF(FvfXyz | FvfDiffuse), Result::Ok);
    ASSERT_EQ(device->drawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(ColoredVertex)), Result::Ok);
}

void RendererFixture::SetUp()
{
    DeviceFixture::SetUp();
    // Stops here if the base SetUp failed, since configureLikeRenderer would otherwise use a null
    // device.
    ASSERT_FALSE(HasFatalFailure());
    configureLikeRenderer();
    // Opaque black, so pixels left undrawn read exactly (0, 0, 0).
    ASSERT_EQ(device->clear(0, nullptr, ClearTarget, 0xFF000000, 1.0f, 0), Result::Ok);
}

::testing::AssertionResult near(const Rgb& a, const Rgb& e, int tolerance)
{
    // Each channel is checked on its own; (150, 76, 50) against (150, 75, 50) passes with the
    // default tolerance of 2.
    if (std::abs(a.r - e.r) <= tolerance && std::abs(a.g - e.g) <= tolerance && std::abs(a.b - e.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << a.r << ", " << a.g << ", " << a.b << "), expected (" << e.r
                                         << ", " << e.g << ", " << e.b << ") within " << tolerance;
}
