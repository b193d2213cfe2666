/*
 * Runs the framework's colour and blend modes through stage-0 and blend states and checks the
 * pixels against values worked out by hand. Each case clears the target, sets its states, draws
 * one quad and samples a pixel inside it. States carry over from case to case, so each case must
 * set every state it relies on.
 */
#include "DeviceFixture.h"

using namespace kelmd3d9;

namespace {

class ColorModeTest : public DeviceFixture {
protected:
    // Every test starts from the renderer's usual state; configureLikeRenderer is applied after
    // the base fixture has finished without a fatal failure.
    void SetUp() override
    {
        DeviceFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        configureLikeRenderer();
    }

    void setStage(std::initializer_list<std::pair<StageState, uint32_t>> states)
    {
        for (const auto& s : states)
            ASSERT_EQ(device->setTextureStageState(0, s.first, s.second), Result::Ok);
    }

    // The alpha channel always blends as ONE*src plus dstAlpha*dst with add; only the colour
    // channels take the case's operation and factors.
    void setBlend(uint32_t op, uint32_t src, uint32_t dst, uint32_t dstAlpha)
    {
        ASSERT_EQ(device->setRenderState(RenderState::BlendOpAlpha, BlendOpAdd), Result::Ok);
        ASSERT_EQ(device->setRenderState(RenderState::SrcBlendAlpha, BlendOne), Result::Ok);
        ASSERT_EQ(device->setRenderState(RenderState::DestBlendAlpha, dstAlpha), Result::Ok);
        ASSERT_EQ(device->setRenderState(RenderState::BlendOp, op), Result::Ok);
        ASSERT_EQ(device->setRenderState(RenderState::SrcBlend, src), Result::Ok);
        ASSERT_EQ(device->setRenderState(RenderState::DestBlend, dst), Result::Ok);
    }
};

} // namespace

// The framework's colour modes as stage-0 settings: modulate, lerp between
// vertex colour and texel by a factor, and alpha map (vertex colour, texel alpha).
TEST_F(ColorModeTest, ColourModesCombineTexelAndVertexColour)
{
    enum Mode { Modulate, Lerp, AlphaMap };
    struct Case {
        const char* name;
        Mode mode;
        uint32_t texel;
        uint32_t vertex;
        uint32_t background;
        Rgb expected;
    };
    // A lerp takes arg0*arg1 + (1-arg0)*arg2. With a factor of 127 on a vertex colour of
    // (0,128,255) and a texel of (200,100,50), green is 127/255*128 + 128/255*100 ≈ 114.
    const Case cases[] = {
        // (200, 100, 50) x (100, 200, 250) / 255
        {"modulate", Modulate, 0xFFC86432, 0xFF64C8FA, 0xFF000000, {78, 78, 49}},
        // factor 127/255 of the vertex colour, the rest of the texel
        {"lerp", Lerp, 0xFFC86432, 0xFF0080FF, 0xFF000000, {100, 114, 152}},
        // vertex colour at half the texel's alpha over black
        {"alpha_map", AlphaMap, 0x80C86432, 0xFF64C8FA, 0xFF000000, {50, 100, 125}},
        // modulated alpha: half the texel's alpha over white
        {"modulate_alpha", Modulate, 0x80FFFFFF, 0xFF0000FF, 0xFFFFFFFF, {127, 127, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto texture = makeTexture(1, 1, Format::A8R8G8B8, {c.texel});
        ASSERT_TRUE(texture);
        switch (c.mode) {
        case Modulate:
            setStage({{StageState::ColorOp, TopModulate}, {StageState::ColorArg1, TaTexture},
                      {StageState::ColorArg2, TaDiffuse}});
            break;
        case Lerp:
            // 0xFF000000 + 127*0x010101 is 0xFF7F7F7F, a factor of 127 in every colour channel.
            ASSERT_EQ(device->setRenderState(RenderState::TextureFactor, 0xFF000000 + 127 * 0x010101), Result::Ok);
            setStage({{StageState::ColorOp, TopLerp}, {StageState::ColorArg0, TaTFactor},
                      {StageState::ColorArg1, TaDiffuse}, {StageState::ColorArg2, TaTexture}});
            break;
        case AlphaMap:
            setStage({{StageState::ColorOp, TopSelectArg1}, {StageState::ColorArg1, TaDiffuse},
                      {StageState::ColorArg2, TaDiffuse}});
            break;
        }
        // Whatever the colour mode, alpha is the texel's alpha times the vertex alpha; in
        // alpha_map, 0x80 times 0xFF gives about half, and that half scales (100,200,250) to
        // (50,100,125).
        setStage({{StageState::AlphaOp, TopModulate}, {StageState::AlphaArg1, TaTexture},
                  {StageState::AlphaArg2, TaDiffuse}});
        ASSERT_EQ(device->clear(0, nullptr, ClearTarget, c.background, 1.0f, 0), Result::Ok);
        ASSERT_EQ(device->setTexture(0, texture.get()), Result::Ok);
        drawQuad(8, 8, 16, 16, c.vertex);
        const auto picture = snapshot(std::string("colour_mode_") + c.name);
        // Inside the quad the fixture's default tolerance allows rounding, while the corner at 4,4
        // lies outside the quad and must keep the background exactly.
        EXPECT_TRUE(near(pixel(picture, 15, 15), c.expected));
        EXPECT_TRUE(near(pixel(picture, 4, 4), Rgb{int(c.background >> 16 & 0xFF), int(c.background >> 8 & 0xFF),
                                                    int(c.background & 0xFF)}, 0));
    }
}

// The framework's blend modes as blend states, drawing (200, 50, 0) at half
// alpha over (100, 100, 100).
TEST_F(ColorModeTest, BlendModesCombineWithTheTarget)
{
    struct Case {
        const char* name;
        uint32_t op, src, dst, dstAlpha;
        Rgb expected;
    };
    // For source (200,50,0) at alpha 0.5 over 100 grey: default gives 100+50 = 150 red, add gives
    // 100+100 = 200 red, and reverse subtract gives 100-25 = 75 green.
    const Case cases[] = {
        {"default", BlendOpAdd, BlendSrcAlpha, BlendInvSrcAlpha, BlendInvSrcAlpha, {150, 75, 50}},
        {"add", BlendOpAdd, BlendSrcAlpha, BlendOne, BlendInvSrcAlpha, {200, 125, 100}},
        {"subtract", BlendOpRevSubtract, BlendSrcAlpha, BlendOne, BlendInvSrcAlpha, {0, 75, 100}},
        {"overwrite", BlendOpAdd, BlendOne, BlendZero, BlendZero, {200, 50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setBlend(c.op, c.src, c.dst, c.dstAlpha);
        ASSERT_EQ(device->clear(0, nullptr, ClearTarget, 0xFF646464, 1.0f, 0), Result::Ok);
        drawFilledRect(8, 8, 16, 16, 0x80C83200);
        const auto picture = snapshot(std::string("blend_") + c.name);
        EXPECT_TRUE(near(pixel(picture, 15, 15), c.expected));
    }
}

// With reference 0 and the function "greater", an alpha of 0 fails the test. The red background
// therefore survives when the test is on, and the ONE/ZERO blend writes green when it is off.
TEST_F(ColorModeTest, AlphaTestDropsPixelsAtOrBelowTheReference)
{
    setBlend(BlendOpAdd, BlendOne, BlendZero, BlendZero);
    ASSERT_EQ(device->setRenderState(RenderState::AlphaRef, 0), Result::Ok);
    ASSERT_EQ(device->setRenderState(RenderState::AlphaFunc, CmpGreater), Result::Ok);
    for (uint32_t enabled : {1u, 0u}) {
        SCOPED_TRACE(enabled);
        ASSERT_EQ(device->setRenderState(RenderState::AlphaTestEnable, enabled), Result::Ok);
        ASSERT_EQ(device->clear(0, nullptr, ClearTarget, 0xFFFF0000, 1.0f, 0), Result::Ok);
        drawFilledRect(8, 8, 16, 16, 0x0000FF00);
        const auto picture = readBack();
        EXPECT_TRUE(near(pixel(picture, 15, 15), enabled ? Rgb{255, 0, 0} : Rgb{0, 255, 0}, 0));
    }
}
