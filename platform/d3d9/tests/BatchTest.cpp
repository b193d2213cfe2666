#include "DeviceFixture.h"

#include "kelmd3d9/TestSwitches.h"

#include <cstring>
#include <functional>

using namespace kelmd3d9;

using BatchTest = RendererFixture;

namespace {

// Draw calls the device sends while running the steps, the held ones sent by a present.
template <typename Steps>
uint64_t driverDraws(Device& device, Steps steps)
{
    const uint64_t before = device.getDrawCallCount();
    steps();
    device.present();
    return device.getDrawCallCount() - before;
}

void writeTexel(Device& device, Texture& texture, uint32_t texel)
{
    LockedRect locked;
    ASSERT_EQ(texture.lockRect(0, locked, nullptr, LockDiscard), Result::Ok);
    std::memcpy(locked.bits, &texel, 4);
    ASSERT_EQ(texture.unlockRect(0), Result::Ok);
    (void)device;
}

} // namespace

// What joins and what breaks a run of draws.
TEST_F(BatchTest, OnlyDrawsUnderTheSameStatesJoin)
{
    auto texture = makeTexture(1, 1, Format::A8R8G8B8, {0xFFFFFFFF});
    ASSERT_TRUE(texture);
    const ColoredVertex line[2] = {{0, 0, 0, 0xFFFFFFFF}, {10, 0, 0, 0xFFFFFFFF}};
    struct Case {
        const char* name;
        uint64_t draws;
        std::function<void()> between; // runs between the second and third of three quads
    };
    const Case cases[] = {
        {"nothing", 1, [] {}},
        {"a state set to the value it has", 1, [&] { device->setRenderState(RenderState::SrcBlend, BlendSrcAlpha); }},
        {"the same texture again", 1, [&] { device->setTexture(0, texture.get()); }},
        {"a blend state", 2, [&] { device->setRenderState(RenderState::DestBlend, BlendOne); }},
        {"a stage state", 2, [&] { device->setTextureStageState(0, StageState::ColorOp, TopSelectArg1); }},
        {"a sampler state", 2, [&] { device->setSamplerState(0, SamplerState::MagFilter, FilterLinear); }},
        {"the texture", 2, [&] { device->setTexture(0, nullptr); }},
        {"the model-view matrix", 2,
         [&] {
             const float moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 0, 0, 1};
             device->setTransform(TransformType::View, moved);
         }},
        {"the viewport", 2, [&] { device->setViewport(Viewport{0, 0, 32, 32, 0.0f, 1.0f}); }},
        {"a clear", 2, [&] { device->clear(0, nullptr, ClearTarget, 0xFF000000, 1.0f, 0); }},
        // Lines are drawn on their own between the two runs.
        {"a line", 3,
         [&] {
             device->setFVF(FvfXyz | FvfDiffuse);
             device->drawPrimitiveUP(PrimitiveType::LineList, 1, line, sizeof(ColoredVertex));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        configureLikeRenderer();
        ASSERT_EQ(device->setTexture(0, texture.get()), Result::Ok);
        const uint64_t draws = driverDraws(*device, [&] {
            drawQuad(0, 0, 8, 8, 0xFFFFFFFF);
            drawQuad(8, 0, 8, 8, 0xFFFFFFFF);
            c.between();
            drawQuad(16, 0, 8, 8, 0xFFFFFFFF);
        });
        EXPECT_EQ(draws, c.draws);
    }
}

// A texture written while draws that read it are held: they show what it held when they were made.
TEST_F(BatchTest, HeldDrawsSeeATextureAsItWasWhenTheyWereMade)
{
    auto texture = makeTexture(1, 1, Format::A8R8G8B8, {0xFFFF0000});
    auto other = makeTexture(1, 1, Format::A8R8G8B8, {0xFF0000FF});
    ASSERT_TRUE(texture && other);
    ASSERT_EQ(device->setTexture(0, texture.get()), Result::Ok);
    drawQuad(0, 0, 16, 16, 0xFFFFFFFF);
    writeTexel(*device, *texture, 0xFF00FF00);
    drawQuad(16, 0, 16, 16, 0xFFFFFFFF);
    // A texture no held draw reads does not break the run.
    const uint64_t before = device->getDrawCallCount();
    writeTexel(*device, *other, 0xFFFFFF00);
    drawQuad(32, 0, 16, 16, 0xFFFFFFFF);
    const auto picture = snapshot("batch_texture_written");
    EXPECT_EQ(device->getDrawCallCount() - before, 1u);
    EXPECT_TRUE(near(pixel(picture, 8, 8), Rgb{255, 0, 0}, 0));
    EXPECT_TRUE(near(pixel(picture, 24, 8), Rgb{0, 255, 0}, 0));
    EXPECT_TRUE(near(pixel(picture, 40, 8), Rgb{0, 255, 0}, 0));
}

// Draws held into a render target reach it before it is drawn from or destroyed.
TEST_F(BatchTest, HeldDrawsReachARenderTargetBeforeItIsUsedOrGone)
{
    auto red = makeTexture(1, 1, Format::A8R8G8B8, {0xFFFF0000});
    std::unique_ptr<Texture> target;
    ASSERT_EQ(device->createTexture(16, 16, UsageRenderTarget, Format::A8R8G8B8, Pool::Default, target), Result::Ok);
    Surface* backBuffer = nullptr;
    Surface* level = nullptr;
    ASSERT_EQ(device->getRenderTarget(0, &backBuffer), Result::Ok);
    ASSERT_EQ(target->getSurfaceLevel(0, &level), Result::Ok);

    ASSERT_EQ(device->setRenderTarget(0, level), Result::Ok);
    setPixelProjection(16, 16);
    ASSERT_EQ(device->setTexture(0, red.get()), Result::Ok);
    drawQuad(0, 0, 16, 16, 0xFFFFFFFF);
    ASSERT_EQ(device->setRenderTarget(0, backBuffer), Result::Ok);
    setPixelProjection(Width, Height);
    ASSERT_EQ(device->setTexture(0, target.get()), Result::Ok);
    drawQuad(0, 0, 16, 16, 0xFFFFFFFF);
    // Destroyed while a draw from it is held: the draw goes out first.
    target.reset();
    const auto picture = snapshot("batch_render_target");
    EXPECT_TRUE(near(pixel(picture, 8, 8), Rgb{255, 0, 0}, 0));
    EXPECT_TRUE(near(pixel(picture, 20, 8), Rgb{0, 0, 0}, 0));
}

// Runs of strips, fans and lists with other vertex layouts between them draw as they
// would one by one.
TEST_F(BatchTest, JoinedKindsAndLayoutsDrawTheirOwnPixels)
{
    auto texture = makeTexture(2, 1, Format::A8R8G8B8, {0xFF00FF00, 0xFF0000FF});
    ASSERT_TRUE(texture);
    auto drawAll = [&] {
        ASSERT_EQ(device->clear(0, nullptr, ClearTarget, 0xFF000000, 1.0f, 0), Result::Ok);
        ASSERT_EQ(device->setTexture(0, texture.get()), Result::Ok);
        drawQuad(0, 0, 16, 16, 0xFFFFFFFF);
        const ColoredTexturedVertex fan[5] = {{24, 8, 0, 0xFFFFFFFF, 0.25f, 0}, {16, 0, 0, 0xFFFFFFFF, 0.25f, 0},
                                              {32, 0, 0, 0xFFFFFFFF, 0.25f, 0}, {32, 16, 0, 0xFFFFFFFF, 0.75f, 0},
                                              {16, 16, 0, 0xFFFFFFFF, 0.75f, 0}};
        ASSERT_EQ(device->drawPrimitiveUP(PrimitiveType::TriangleFan, 3, fan, sizeof(ColoredTexturedVertex)), Result::Ok);
        const TexturedVertex list[3] = {{32, 0, 0, 0.75f, 0}, {48, 0, 0, 0.75f, 0}, {32, 16, 0, 0.75f, 0}};
        ASSERT_EQ(device->setFVF(FvfXyz | FvfTex1), Result::Ok);
        ASSERT_EQ(device->drawPrimitiveUP(PrimitiveType::TriangleList, 1, list, sizeof(TexturedVertex)), Result::Ok);
        drawQuad(48, 0, 16, 16, 0x80FFFFFF);
    };
    TestSwitches::setNoDrawBatching(true);
    drawAll();
    const auto separate = snapshot("batch_kinds_separate");
    TestSwitches::setNoDrawBatching(false);
    drawAll();
    const auto joined = snapshot("batch_kinds_joined");
    TestSwitches::reset();
    EXPECT_EQ(joined, separate);
    EXPECT_TRUE(near(pixel(joined, 4, 4), Rgb{0, 255, 0}, 0));
    EXPECT_TRUE(near(pixel(joined, 28, 12), Rgb{0, 0, 255}, 0)); // the fan's last triangle
    EXPECT_TRUE(near(pixel(joined, 35, 3), Rgb{0, 0, 255}, 0));
    EXPECT_TRUE(near(pixel(joined, 44, 12), Rgb{0, 0, 0}, 0)); // outside the list's triangle
}
