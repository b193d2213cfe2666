/*
 * Draws through RendererFixture, with its renderer states and a cleared black back buffer, then
 * reads pixels back to check that geometry, colour channels, vertex layouts, culling and state
 * changes land exactly where the renderer expects. Most checks use tolerance 0 on chosen inside
 * and outside pixels, and several tests also write PNG snapshots. Table-driven tests clear before
 * each case and label failures with SCOPED_TRACE.
 */
#include "DeviceFixture.h"

using namespace kelmd3d9;

using DrawTest = RendererFixture;

// The renderer's half-pixel offset must put a rectangle on exactly its pixels,
// with the colour word's bytes in their places.
TEST_F(DrawTest, FilledRectangleCoversExactlyItsPixels)
{
    // The rectangle spans x 10..30 and y 10..20, so it must fill columns 10..29 and rows 10..19;
    // its alpha of 0xFF leaves the colour unblended.
    drawFilledRect(10, 10, 20, 10, 0xFF112233);
    const auto picture = snapshot("filled_rect");

    const Rgb colour{0x11, 0x22, 0x33};
    const Rgb black{0, 0, 0};
    // One pixel just inside and one just outside each edge pins the rectangle exactly.
    EXPECT_TRUE(near(pixel(picture, 10, 10), colour, 0));
    EXPECT_TRUE(near(pixel(picture, 29, 19), colour, 0));
    EXPECT_TRUE(near(pixel(picture, 9, 10), black, 0));
    EXPECT_TRUE(near(pixel(picture, 30, 10), black, 0));
    EXPECT_TRUE(near(pixel(picture, 10, 9), black, 0));
    EXPECT_TRUE(near(pixel(picture, 10, 20), black, 0));
}

TEST_F(DrawTest, EachPrimitiveKindDrawsItsPixels)
{
    const uint32_t white = 0xFFFFFFFF;
    // lit pixels must read white and dark pixels must read black after the case's draw.
    struct Case {
        const char* name;
        PrimitiveType type;
        int primitives;
        std::vector<ColoredVertex> vertices;
        std::vector<std::pair<int, int>> lit;
        std::vector<std::pair<int, int>> dark;
    };
    // The triangle cases fill x and y 4..11 of a square with corners at 4 and 12, so (12, 12)
    // stays dark. The line and point vertices sit on .5, marking single pixels: the line lights
    // row 10 but not 9 or 11.
    const Case cases[] = {
        {"triangle_list", PrimitiveType::TriangleList, 2,
         {{4, 4, 0, white}, {12, 4, 0, white}, {4, 12, 0, white}, {12, 4, 0, white}, {12, 12, 0, white}, {4, 12, 0, white}},
         {{4, 4}, {11, 11}, {11, 4}}, {{12, 12}, {3, 4}, {4, 3}}},
        {"triangle_strip", PrimitiveType::TriangleStrip, 2,
         {{4, 4, 0, white}, {12, 4, 0, white}, {4, 12, 0, white}, {12, 12, 0, white}},
         {{4, 4}, {11, 11}, {4, 11}}, {{12, 12}, {3, 4}}},
        {"triangle_fan", PrimitiveType::TriangleFan, 2,
         {{4, 4, 0, white}, {12, 4, 0, white}, {12, 12, 0, white}, {4, 12, 0, white}},
         {{4, 4}, {11, 11}, {4, 11}}, {{12, 12}, {3, 4}}},
        {"line_list", PrimitiveType::LineList, 1,
         {{2.5f, 10.5f, 0, white}, {20.5f, 10.5f, 0, white}},
         {{3, 10}, {18, 10}}, {{3, 9}, {3, 11}, {22, 10}}},
        {"line_strip", PrimitiveType::LineStrip, 2,
         {{2.5f, 10.5f, 0, white}, {20.5f, 10.5f, 0, white}, {20.5f, 30.5f, 0, white}},
         {{10, 10}, {20, 20}}, {{10, 20}, {21, 20}}},
        {"point_list", PrimitiveType::PointList, 2,
         {{5.5f, 5.5f, 0, white}, {7.5f, 9.5f, 0, white}},
         {{5, 5}, {7, 9}}, {{6, 5}, {5, 6}, {7, 8}}},
    };
    ASSERT_EQ(device->setTexture(0, nullptr), Result::Ok);
    // The layout is set once here; it carries over to every case, since clear does not change it.
    ASSERT_EQ(device->setFVF(FvfXyz | FvfDiffuse), Result::Ok);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(device->clear(0, nullptr, ClearTarget, 0xFF000000, 1.0f, 0), Result::Ok);
        ASSERT_EQ(device->drawPrimitiveUP(c.type, c.primitives, c.vertices.data(), sizeof(ColoredVertex)), Result::Ok);
        const auto picture = snapshot(std::string("primitive_") + c.name);
        for (const auto& p : c.lit)
            EXPECT_TRUE(near(pixel(picture, p.first, p.second), Rgb{255, 255, 255}, 0)) << p.first << "," << p.second;
        for (const auto& p : c.dark)
            EXPECT_TRUE(near(pixel(picture, p.first, p.second), Rgb{0, 0, 0}, 0)) << p.first << "," << p.second;
    }
}

// Each vertex layout reads its fields at the right offsets; vertices without
// a colour are white, and coloured draws without a texture show the colour.
TEST_F(DrawTest, EachVertexLayoutReadsItsFields)
{
    // One texel, 0xFFFF8040, so any texture coordinate samples the same colour.
    auto texture = makeTexture(1, 1, Format::A8R8G8B8, {0xFFFF8040});
    ASSERT_TRUE(texture);

    const PlainVertex plain[4] = {{0, 0, 0}, {8, 0, 0}, {0, 8, 0}, {8, 8, 0}};
    ASSERT_EQ(device->setTexture(0, nullptr), Result::Ok);
    ASSERT_EQ(device->setFVF(FvfXyz), Result::Ok);
    // Plain vertices have no colour, so this square must come out white.
    ASSERT_EQ(device->drawPrimitiveUP(PrimitiveType::TriangleStrip, 2, plain, sizeof(PlainVertex)), Result::Ok);

    const uint32_t c = 0xFF10C080;
    const ColoredVertex colored[4] = {{10, 0, 0, c}, {18, 0, 0, c}, {10, 8, 0, c}, {18, 8, 0, c}};
    ASSERT_EQ(device->setFVF(FvfXyz | FvfDiffuse), Result::Ok);
    ASSERT_EQ(device->drawPrimitiveUP(PrimitiveType::TriangleStrip, 2, colored, sizeof(ColoredVertex)), Result::Ok);

    const TexturedVertex textured[4] = {{20, 0, 0, 0, 0}, {28, 0, 0, 1, 0}, {20, 8, 0, 0, 1}, {28, 8, 0, 1, 1}};
    ASSERT_EQ(device->setTexture(0, texture.get()), Result::Ok);
    ASSERT_EQ(device->setFVF(FvfXyz | FvfTex1), Result::Ok);
    ASSERT_EQ(device->drawPrimitiveUP(PrimitiveType::TriangleStrip, 2, textured, sizeof(TexturedVertex)), Result::Ok);

    // drawQuad keeps this texture bound, so the grey 128 modulates it: 255, 128 and 64 times
    // 128/255 give about (128, 64, 32).
    drawQuad(30, 0, 8, 8, 0xFF808080);
    const auto picture = snapshot("vertex_layouts");

    EXPECT_TRUE(near(pixel(picture, 4, 4), Rgb{255, 255, 255}));
    EXPECT_TRUE(near(pixel(picture, 14, 4), Rgb{0x10, 0xC0, 0x80}));
    EXPECT_TRUE(near(pixel(picture, 24, 4), Rgb{0xFF, 0x80, 0x40}));
    EXPECT_TRUE(near(pixel(picture, 34, 4), Rgb{128, 64, 32}));
}

TEST_F(DrawTest, CullModesNameTheWindingSeenOnThePicture)
{
    const uint32_t white = 0xFFFFFFFF;
    // Top-left, top-right, bottom-left: clockwise as seen.
    const ColoredVertex clockwise[3] = {{4, 4, 0, white}, {20, 4, 0, white}, {4, 20, 0, white}};
    const ColoredVertex counterClockwise[3] = {{4, 4, 0, white}, {4, 20, 0, white}, {20, 4, 0, white}};
    struct Case {
        uint32_t cull;
        const ColoredVertex* triangle;
        bool drawn;
    };
    // The cull mode names the winding that is removed, as seen on the picture: CullCCW drops the
    // counter-clockwise triangle and CullCW the clockwise one.
    const Case cases[] = {
        {CullNone, clockwise, true},         {CullNone, counterClockwise, true},
        {CullCCW, clockwise, true},          {CullCCW, counterClockwise, false},
        {CullCW, clockwise, false},          {CullCW, counterClockwise, true},
    };
    ASSERT_EQ(device->setTexture(0, nullptr), Result::Ok);
    ASSERT_EQ(device->setFVF(FvfXyz | FvfDiffuse), Result::Ok);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cull);
        ASSERT_EQ(device->clear(0, nullptr, ClearTarget, 0xFF000000, 1.0f, 0), Result::Ok);
        ASSERT_EQ(device->setRenderState(RenderState::CullMode, c.cull), Result::Ok);
        ASSERT_EQ(device->drawPrimitiveUP(PrimitiveType::TriangleList, 1, c.triangle, sizeof(ColoredVertex)), Result::Ok);
        const auto picture = readBack();
        // (6, 6) lies inside both triangles, so it is white only when the triangle was drawn.
        EXPECT_TRUE(near(pixel(picture, 6, 6), c.drawn ? Rgb{255, 255, 255} : Rgb{0, 0, 0}, 0));
    }
}

// Only changed states reach GL: a state set twice, two states set in a row,
// and a vertex layout losing its colour must all show on the next draw.
TEST_F(DrawTest, StateAndLayoutChangesShowOnTheNextDraw)
{
    struct Case {
        const char* name;
        std::vector<std::pair<RenderState, uint32_t>> states;
        Rgb expected; // 0x80C83200 drawn over grey 100
    };
    // For 0x80C83200 over grey 100: normal blending gives (150, 75, 50). One and One clamp red 200
    // + 100 to 255 and give (255, 150, 100). Blending off writes (200, 50, 0).
    const Case cases[] = {
        {"set_back", {{RenderState::DestBlend, BlendOne}, {RenderState::DestBlend, BlendInvSrcAlpha}}, Rgb{150, 75, 50}},
        {"two_in_a_row", {{RenderState::DestBlend, BlendOne}, {RenderState::SrcBlend, BlendOne}}, Rgb{255, 150, 100}},
        {"blend_off_on", {{RenderState::AlphaBlendEnable, 0}, {RenderState::AlphaBlendEnable, 1}}, Rgb{150, 75, 50}},
        {"blend_off", {{RenderState::AlphaBlendEnable, 0}}, Rgb{200, 50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reconfiguring before each case sets every state to the renderer's values again, so a
        // state is also set to the value it already holds.
        configureLikeRenderer();
        for (const auto& s : c.states)
            ASSERT_EQ(device->setRenderState(s.first, s.second), Result::Ok);
        ASSERT_EQ(device->clear(0, nullptr, ClearTarget, 0xFF646464, 1.0f, 0), Result::Ok);
        drawFilledRect(8, 8, 8, 8, 0x80C83200);
        EXPECT_TRUE(near(pixel(readBack(), 10, 10), c.expected));
    }

    // Coloured, then plain (white), then coloured again.
    configureLikeRenderer();
    ASSERT_EQ(device->clear(0, nullptr, ClearTarget, 0xFF000000, 1.0f, 0), Result::Ok);
    drawFilledRect(0, 0, 8, 8, 0xFF102030);
    const PlainVertex plain[4] = {{8, 0, 0}, {16, 0, 0}, {8, 8, 0}, {16, 8, 0}};
    ASSERT_EQ(device->setFVF(FvfXyz), Result::Ok);
    // A colourless layout between two coloured draws must give white, and the colour must come
    // back on the next coloured draw.
    ASSERT_EQ(device->drawPrimitiveUP(PrimitiveType::TriangleStrip, 2, plain, sizeof(PlainVertex)), Result::Ok);
    drawFilledRect(16, 0, 8, 8, 0xFF405060);
    const auto picture = readBack();
    EXPECT_TRUE(near(pixel(picture, 4, 4), Rgb{0x10, 0x20, 0x30}, 0));
    EXPECT_TRUE(near(pixel(picture, 12, 4), Rgb{255, 255, 255}, 0));
    EXPECT_TRUE(near(pixel(picture, 20, 4), Rgb{0x40, 0x50, 0x60}, 0));
}
