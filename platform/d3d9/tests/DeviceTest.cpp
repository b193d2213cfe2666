/*
 * Tests the device's life cycle and rules. Resets keep and resend states, and a seam is taken when
 * a device or back buffer is made. Also tested are the depth buffer, the caps and test switches
 * for power-of-two sizes, texture memory and A8 surfaces, refused shader byte code and bad
 * arguments, display-mode order, failed creation, and vsync pacing. Every test starts from the
 * fixture's fresh device with default states. Tests that flip a TestSwitches setting rely on
 * TearDown to reset it.
 */
#include "DeviceFixture.h"

#include "kelmd3d9/DeviceSeam.h"
#include "kelmd3d9/TestSwitches.h"

#include <SDL.h>

#include <functional>

using namespace kelmd3d9;

using DeviceTest = DeviceFixture;

TEST_F(DeviceTest, ResetKeepsAndAppliesEveryState)
{
    configureLikeRenderer();
    // With DestBlend One, 0x80C83200 over grey 100 gives 200 * 128/255 + 100 ≈ 200 red, 50 *
    // 128/255 + 100 ≈ 125 green and 0 + 100 = 100 blue, the value checked after the reset.
    ASSERT_EQ(device->setRenderState(RenderState::DestBlend, BlendOne), Result::Ok); // additive
    const Viewport viewport{4, 4, 40, 30, 0.0f, 1.0f};
    ASSERT_EQ(device->setViewport(viewport), Result::Ok);

    PresentParameters params = device->getPresentParameters();
    ASSERT_EQ(device->reset(params), Result::Ok);
    EXPECT_EQ(device->testCooperativeLevel(), Result::Ok);
    EXPECT_EQ(device->getRenderState(RenderState::DestBlend), uint32_t(BlendOne));
    // The 40-wide viewport set before the reset is still in place after it.
    EXPECT_EQ(device->getViewport().width, 40);

    // The full viewport is restored, so the projection maps pixels onto the whole back buffer
    // again before drawing.
    ASSERT_EQ(device->setViewport(Viewport{0, 0, Width, Height, 0.0f, 1.0f}), Result::Ok);
    ASSERT_EQ(device->clear(0, nullptr, ClearTarget, 0xFF646464, 1.0f, 0), Result::Ok);
    drawFilledRect(8, 8, 8, 8, 0x80C83200);
    EXPECT_TRUE(near(pixel(readBack(), 10, 10), Rgb{200, 125, 100}));
    ASSERT_EQ(device->present(), Result::Ok);

    // A negative back buffer width makes the reset fail with InvalidCall.
    params.backBufferWidth = -1;
    EXPECT_EQ(device->reset(params), Result::InvalidCall);
}

// A reset sends every state again, even those the device believes GL already holds.
TEST_F(DeviceTest, ResetSendsStatesChangedBehindTheDevice)
{
    configureLikeRenderer();
    ASSERT_EQ(device->clear(0, nullptr, ClearTarget, 0xFF646464, 1.0f, 0), Result::Ok);
    // After this draw the device believes GL already has blending on, so a device that skipped
    // states it believes unchanged would leave blending off after the glDisable below.
    drawFilledRect(0, 0, 8, 8, 0x80C83200); // lets the device apply its blending first

    using DisableFunction = void (*)(unsigned int);
    auto glDisableCall = reinterpret_cast<DisableFunction>(SDL_GL_GetProcAddress("glDisable"));
    ASSERT_NE(glDisableCall, nullptr);
    glDisableCall(0x0BE2); // GL_BLEND
    ASSERT_EQ(device->reset(device->getPresentParameters()), Result::Ok);

    ASSERT_EQ(device->clear(0, nullptr, ClearTarget, 0xFF646464, 1.0f, 0), Result::Ok);
    drawFilledRect(8, 8, 8, 8, 0x80C83200);
    // Normal blending gives 200 * 0.5 + 100 * 0.5 ≈ 150, 75 and 50; with blending left off the
    // pixel would read (200, 50, 0).
    EXPECT_TRUE(near(pixel(readBack(), 10, 10), Rgb{150, 75, 50}));
}

// A test's seam reaches only the devices made after it is installed: frames never look for one.
TEST_F(DeviceTest, ADeviceTakesTheSeamInstalledWhenItIsMade)
{
    DeviceSeam seam;
    DeviceSeam::install(&seam);
    // The fixture's device was made before install, so present leaves the seam untouched and its
    // picture width stays 0.
    ASSERT_EQ(device->present(), Result::Ok);
    EXPECT_EQ(seam.windowPicture.width, 0) << "made before the seam";
    EXPECT_TRUE(device->scalesToWindow());

    seam.backBufferRefusal = DeviceSeam::BackBufferRefusal::NoBlit;
    ASSERT_NO_FATAL_FAILURE(makeDevice());
    // Uninstalling straight after making the device shows the device keeps the seam it took.
    DeviceSeam::install(nullptr);
    EXPECT_FALSE(device->scalesToWindow()) << "asked at the making of the back buffer";
    ASSERT_EQ(device->present(), Result::Ok);
    EXPECT_EQ(seam.windowPicture.width, Width) << "the window was read before the swap";
    EXPECT_EQ(seam.windowPicture.height, Height);

    // With the refusal cleared, a reset remakes the back buffer and asks the seam again.
    seam.backBufferRefusal = DeviceSeam::BackBufferRefusal::None;
    ASSERT_EQ(device->reset(device->getPresentParameters()), Result::Ok);
    EXPECT_TRUE(device->scalesToWindow()) << "and again at a reset";
    // The seam is a local of this test and the device still uses it, so the device is destroyed
    // before the seam goes out of scope.
    device.reset();
}

TEST_F(DeviceTest, DepthBufferKeepsTheNearerPixels)
{
    PresentParameters params = device->getPresentParameters();
    params.autoDepthStencil = true;
    ASSERT_EQ(device->reset(params), Result::Ok);
    configureLikeRenderer();
    // A projection that passes z through unchanged (clip depth 0..1).
    float m[16] = {2.0f / Width, 0, 0, 0, 0, -2.0f / Height, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
    ASSERT_EQ(device->setTransform(TransformType::Projection, m), Result::Ok);
    ASSERT_EQ(device->setRenderState(RenderState::ZEnable, 1), Result::Ok);
    ASSERT_EQ(device->setRenderState(RenderState::ZWriteEnable, 1), Result::Ok);
    // Clearing the depth buffer needs the autoDepthStencil reset above; without one, clear refuses
    // ClearZBuffer (see the bad-argument cases).
    ASSERT_EQ(device->clear(0, nullptr, ClearTarget | ClearZBuffer, 0xFF000000, 1.0f, 0), Result::Ok);

    auto quad = [&](float x, float z, uint32_t color) {
        const ColoredVertex v[4] = {{x, 8, z, color}, {x + 16, 8, z, color}, {x, 24, z, color}, {x + 16, 24, z, color}};
        ASSERT_EQ(device->setFVF(FvfXyz | FvfDiffuse), Result::Ok);
        ASSERT_EQ(device->drawPrimitiveUP(PrimitiveType::TriangleStrip, 2, v, sizeof(ColoredVertex)), Result::Ok);
    };
    ASSERT_EQ(device->setTexture(0, nullptr), Result::Ok);
    // Red covers x 8..24 at depth 0.3 and green covers 16..32 at 0.6, drawn later; in the overlap
    // at x 20 red stays, while x 28 is green alone.
    quad(8, 0.3f, 0xFFFF0000);
    quad(16, 0.6f, 0xFF00FF00);
    const auto picture = snapshot("depth");
    EXPECT_TRUE(near(pixel(picture, 20, 16), Rgb{255, 0, 0}, 0));
    EXPECT_TRUE(near(pixel(picture, 28, 16), Rgb{0, 255, 0}, 0));
}

TEST_F(DeviceTest, CapsAndTheSwitchForPowerOfTwoHardware)
{
    Caps caps = device->getDeviceCaps();
    EXPECT_GE(caps.maxTextureWidth, 1024);
    EXPECT_FALSE(caps.texturePow2);
    std::unique_ptr<Texture> texture;
    // Without the switch a 300 x 200 texture is accepted, but a width one past maxTextureWidth is
    // refused.
    EXPECT_EQ(device->createTexture(300, 200, UsageNone, Format::A8R8G8B8, Pool::Default, texture), Result::Ok);
    EXPECT_EQ(device->createTexture(caps.maxTextureWidth + 1, 4, UsageNone, Format::A8R8G8B8, Pool::Default, texture),
              Result::InvalidCall);

    TestSwitches::setNoNonPow2Textures(true);
    caps = device->getDeviceCaps();
    EXPECT_TRUE(caps.texturePow2);
    EXPECT_FALSE(caps.textureNonPow2Conditional);
    // With the switch on, the device reports power-of-two textures only: 300 x 200 is refused and
    // leaves texture null, while 256 x 128 is accepted.
    EXPECT_EQ(device->createTexture(300, 200, UsageNone, Format::A8R8G8B8, Pool::Default, texture), Result::InvalidCall);
    EXPECT_FALSE(texture);
    EXPECT_EQ(device->createTexture(256, 128, UsageNone, Format::A8R8G8B8, Pool::Default, texture), Result::Ok);
}

TEST_F(DeviceTest, TextureMemoryLimitGivesOutOfVideoMemory)
{
    // The limit is 32768 bytes: the first 64 x 64 four-byte texture uses 16384, and the X8R8G8B8
    // one also counts as four bytes, using the remaining 16384.
    TestSwitches::setTextureMemoryLimit(2 * 64 * 64 * 4);
    std::unique_ptr<Texture> a, b, c;
    ASSERT_EQ(device->createTexture(64, 64, UsageNone, Format::A8R8G8B8, Pool::Default, a), Result::Ok);
    EXPECT_EQ(device->getAvailableTextureMem(), 64u * 64 * 4);
    ASSERT_EQ(device->createTexture(64, 64, UsageNone, Format::X8R8G8B8, Pool::Default, b), Result::Ok);
    // With 0 bytes left even a one-byte 1 x 1 A8 texture is refused; releasing a frees 16384 bytes
    // and the same request succeeds.
    EXPECT_EQ(device->createTexture(1, 1, UsageNone, Format::A8, Pool::Default, c), Result::OutOfVideoMemory);
    EXPECT_FALSE(c);
    EXPECT_EQ(device->getAvailableTextureMem(), 0u);
    a.reset();
    EXPECT_EQ(device->createTexture(1, 1, UsageNone, Format::A8, Pool::Default, c), Result::Ok);
}

TEST_F(DeviceTest, A8SurfaceSwitch)
{
    std::unique_ptr<Surface> surface;
    EXPECT_EQ(device->createOffscreenPlainSurface(16, 16, Format::A8, Pool::SystemMem, surface), Result::Ok);
    TestSwitches::setNoA8Surfaces(true);
    EXPECT_EQ(device->createOffscreenPlainSurface(16, 16, Format::A8, Pool::SystemMem, surface), Result::NotAvailable);
    // surface held the first surface, so this shows the refused call also clears the
    // out-parameter.
    EXPECT_FALSE(surface);
}

TEST_F(DeviceTest, ShaderByteCodeIsRefused)
{
    const uint32_t byteCode[] = {0xFFFF0200, 0x0000FFFF}; // a version token and the end token
    std::unique_ptr<Shader> shader;
    EXPECT_EQ(device->createPixelShader(byteCode, sizeof byteCode, shader), Result::InvalidCall);
    EXPECT_FALSE(shader);
    EXPECT_EQ(device->createVertexShader(byteCode, sizeof byteCode, shader), Result::InvalidCall);
    EXPECT_FALSE(shader);
    // Null shaders are still accepted, so the fixed-function pipeline can always be selected.
    EXPECT_EQ(device->setPixelShader(nullptr), Result::Ok);
    EXPECT_EQ(device->setVertexShader(nullptr), Result::Ok);

    const float constants[12] = {};
    // Three Float constants from register 0 are accepted; a two-register Bool range starting at 15
    // and a null data pointer are refused.
    EXPECT_EQ(device->setShaderConstants(ShaderType::Pixel, ShaderConstantType::Float, 0, constants, 3), Result::Ok);
    EXPECT_EQ(device->setShaderConstants(ShaderType::Pixel, ShaderConstantType::Bool, 15, constants, 2),
              Result::InvalidCall);
    EXPECT_EQ(device->setShaderConstants(ShaderType::Vertex, ShaderConstantType::Float, 0, nullptr, 1),
              Result::InvalidCall);
}

TEST_F(DeviceTest, DisplayModesSmallestFirst)
{
    const int count = d3d->getAdapterModeCount(Format::X8R8G8B8);
    // A8 is not a display format, so it lists no modes.
    EXPECT_EQ(d3d->getAdapterModeCount(Format::A8), 0);
    DisplayMode previous;
    for (int i = 0; i < count; ++i) {
        DisplayMode mode;
        ASSERT_EQ(d3d->enumAdapterModes(Format::X8R8G8B8, i, mode), Result::Ok);
        EXPECT_GT(mode.width, 0);
        // Modes come smallest area first, non-decreasing; equal areas are allowed.
        EXPECT_GE(mode.width * mode.height, previous.width * previous.height);
        previous = mode;
    }
    DisplayMode mode;
    // The index range is 0..count-1; both count and -1 are refused.
    EXPECT_EQ(d3d->enumAdapterModes(Format::X8R8G8B8, count, mode), Result::InvalidCall);
    EXPECT_EQ(d3d->enumAdapterModes(Format::X8R8G8B8, -1, mode), Result::InvalidCall);
}

TEST_F(DeviceTest, DeviceCreationFailsWithAReason)
{
    PresentParameters params;
    std::unique_ptr<Device> other;
    // Default parameters name no window, so creation fails with a message.
    EXPECT_NE(d3d->createDevice(params, other), Result::Ok);
    EXPECT_FALSE(d3d->getLastError().empty());

    // This window is made without SDL_WINDOW_OPENGL; creation on it fails and other stays null.
    SDL_Window* plain = SDL_CreateWindow("no gl", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
    ASSERT_TRUE(plain);
    params.deviceWindow = plain;
    EXPECT_NE(d3d->createDevice(params, other), Result::Ok);
    EXPECT_FALSE(other);
    EXPECT_FALSE(d3d->getLastError().empty());
    SDL_DestroyWindow(plain);
}

// Bad arguments are refused with InvalidCall and change nothing.
TEST_F(DeviceTest, BadArgumentsAreRefused)
{
    std::unique_ptr<Texture> texture;
    std::unique_ptr<Surface> surface;
    std::unique_ptr<Texture> lockable;
    ASSERT_EQ(device->createTexture(4, 4, UsageDynamic, Format::A8R8G8B8, Pool::Default, lockable), Result::Ok);
    const ColoredVertex vertices[3] = {};
    const Rect outside{2, 2, 8, 8};
    const Rect inverted{3, 3, 1, 1};
    LockedRect locked;
    // Each case is a label and a call expected to return InvalidCall; the lambdas capture by
    // reference so they act on this test's device, lockable texture and outputs.
    const std::pair<const char*, std::function<Result()>> cases[] = {
        {"zero width", [&] { return device->createTexture(0, 4, UsageNone, Format::A8R8G8B8, Pool::Default, texture); }},
        {"negative height", [&] { return device->createTexture(4, -4, UsageNone, Format::A8R8G8B8, Pool::Default, texture); }},
        {"unknown format", [&] { return device->createTexture(4, 4, UsageNone, Format::Unknown, Pool::Default, texture); }},
        {"dynamic managed", [&] { return device->createTexture(4, 4, UsageDynamic, Format::A8R8G8B8, Pool::Managed, texture); }},
        {"unknown usage", [&] { return device->createTexture(4, 4, 0x80, Format::A8R8G8B8, Pool::Default, texture); }},
        {"huge surface", [&] { return device->createOffscreenPlainSurface(1 << 20, 1 << 20, Format::A8R8G8B8, Pool::SystemMem, surface); }},
        {"lock outside", [&] { return lockable->lockRect(0, locked, &outside, LockDiscard); }},
        {"lock inverted", [&] { return lockable->lockRect(0, locked, &inverted, LockDiscard); }},
        {"lock level 1", [&] { return lockable->lockRect(1, locked, nullptr, LockDiscard); }},
        {"unlock unlocked", [&] { return lockable->unlockRect(0); }},
        {"draw null", [&] { device->setFVF(FvfXyz | FvfDiffuse); return device->drawPrimitiveUP(PrimitiveType::TriangleList, 1, nullptr, 16); }},
        {"draw short stride", [&] { device->setFVF(FvfXyz | FvfDiffuse); return device->drawPrimitiveUP(PrimitiveType::TriangleList, 1, vertices, 12); }},
        {"draw bad kind", [&] { return device->drawPrimitiveUP(static_cast<PrimitiveType>(7), 1, vertices, 16); }},
        {"draw negative", [&] { return device->drawPrimitiveUP(PrimitiveType::TriangleList, -1, vertices, 16); }},
        {"fvf without position", [&] { return device->setFVF(FvfDiffuse); }},
        {"blend value", [&] { return device->setRenderState(RenderState::SrcBlend, 99); }},
        {"alpha ref", [&] { return device->setRenderState(RenderState::AlphaRef, 256); }},
        {"stage 1", [&] { return device->setTextureStageState(1, StageState::ColorOp, TopModulate); }},
        {"stage op", [&] { return device->setTextureStageState(0, StageState::ColorOp, 0); }},
        {"sampler value", [&] { return device->setSamplerState(0, SamplerState::AddressU, 42); }},
        {"viewport size", [&] { return device->setViewport(Viewport{0, 0, -1, 4, 0.0f, 1.0f}); }},
        {"viewport depth", [&] { return device->setViewport(Viewport{0, 0, 4, 4, 0.0f, 2.0f}); }},
        {"clear depth without buffer", [&] { return device->clear(0, nullptr, ClearZBuffer, 0, 1.0f, 0); }},
        {"clear rects null", [&] { return device->clear(2, nullptr, ClearTarget, 0, 1.0f, 0); }},
        {"transform null", [&] { return device->setTransform(TransformType::View, nullptr); }},
    };
    // The label is streamed with each failure so the case that failed can be named.
    for (const auto& c : cases)
        EXPECT_EQ(c.second(), Result::InvalidCall) << c.first;
    EXPECT_FALSE(texture);
    EXPECT_FALSE(surface);
    // The device was never configured, so SrcBlend still holds BlendOne and AddressU still holds
    // AddressWrap; the refused sets of 99 and 42 changed neither.
    EXPECT_EQ(device->getRenderState(RenderState::SrcBlend), uint32_t(BlendOne));
    EXPECT_EQ(device->getSamplerState(0, SamplerState::AddressU), uint32_t(AddressWrap));
}

TEST_F(DeviceTest, PresentPacesFramesWhenVsyncIsAsked)
{
    PresentParameters params = device->getPresentParameters();
    // The fixture made the device without vsync, so a reset is needed to turn it on.
    params.vsync = true;
    ASSERT_EQ(device->reset(params), Result::Ok);
    const uint64_t start = SDL_GetTicks64();
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(device->clear(0, nullptr, ClearTarget, 0xFF000000, 1.0f, 0), Result::Ok);
        ASSERT_EQ(device->present(), Result::Ok);
    }
    // Six frames at no more than a few hundred hertz take some milliseconds.
    EXPECT_GE(SDL_GetTicks64() - start, 10u);
}
