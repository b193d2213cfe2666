/*
 * Translates the device's state values into OpenGL enums and checks whether a value is acceptable
 * for a render, stage or sampler state. Each translator is a switch that writes its out parameter
 * and returns true only for a known value; for any other value it returns false and leaves the out
 * parameter unwritten. Most of the valid* checks call those translators with a throwaway output,
 * so a value passes only if it can later be translated, and adding a case to a translator widens
 * what the matching states accept. Primitive and format translation also derive a vertex count and
 * an upload layout.
 */
#include "GLMapping.h"

namespace kelmd3d9 {

// Source and destination blend factors share this table, so the colour and the separate alpha
// blend states accept the same ten values.
bool GLMapping::blend(uint32_t value, GLenum& factor)
{
    switch (value) {
    case BlendZero: factor = GL_ZERO; return true;
    case BlendOne: factor = GL_ONE; return true;
    case BlendSrcColor: factor = GL_SRC_COLOR; return true;
    case BlendInvSrcColor: factor = GL_ONE_MINUS_SRC_COLOR; return true;
    case BlendSrcAlpha: factor = GL_SRC_ALPHA; return true;
    case BlendInvSrcAlpha: factor = GL_ONE_MINUS_SRC_ALPHA; return true;
    case BlendDestAlpha: factor = GL_DST_ALPHA; return true;
    case BlendInvDestAlpha: factor = GL_ONE_MINUS_DST_ALPHA; return true;
    case BlendDestColor: factor = GL_DST_COLOR; return true;
    case BlendInvDestColor: factor = GL_ONE_MINUS_DST_COLOR; return true;
    }
    return false;
}

// GL_MIN and GL_MAX ignore the blend factors, so with those equations the factor states have no
// effect on the result.
bool GLMapping::blendOperation(uint32_t value, GLenum& equation)
{
    switch (value) {
    case BlendOpAdd: equation = GL_FUNC_ADD; return true;
    case BlendOpSubtract: equation = GL_FUNC_SUBTRACT; return true;
    case BlendOpRevSubtract: equation = GL_FUNC_REVERSE_SUBTRACT; return true;
    case BlendOpMin: equation = GL_MIN; return true;
    case BlendOpMax: equation = GL_MAX; return true;
    }
    return false;
}

// Used for the alpha test function; every one of the eight comparisons has a direct OpenGL
// counterpart.
bool GLMapping::compare(uint32_t value, GLenum& function)
{
    switch (value) {
    case CmpNever: function = GL_NEVER; return true;
    case CmpLess: function = GL_LESS; return true;
    case CmpEqual: function = GL_EQUAL; return true;
    case CmpLessEqual: function = GL_LEQUAL; return true;
    case CmpGreater: function = GL_GREATER; return true;
    case CmpNotEqual: function = GL_NOTEQUAL; return true;
    case CmpGreaterEqual: function = GL_GEQUAL; return true;
    case CmpAlways: function = GL_ALWAYS; return true;
    }
    return false;
}

// Only point and linear filtering are known; any other filter value, including one asking for
// mipmaps, answers false.
bool GLMapping::textureFilter(uint32_t value, GLint& filter)
{
    switch (value) {
    case FilterPoint: filter = GL_NEAREST; return true;
    case FilterLinear: filter = GL_LINEAR; return true;
    }
    return false;
}

// Only wrap and clamp are known; clamp maps to clamp-to-edge, so filtering never samples a border
// colour.
bool GLMapping::textureAddress(uint32_t value, GLint& wrap)
{
    switch (value) {
    case AddressWrap: wrap = GL_REPEAT; return true;
    case AddressClamp: wrap = GL_CLAMP_TO_EDGE; return true;
    }
    return false;
}

// TaTFactor maps to GL_CONSTANT, which reads the texture environment's constant colour, so it
// gives the texture factor only if that colour is set elsewhere.
bool GLMapping::combineSource(uint32_t value, GLenum& source)
{
    switch (value) {
    case TaDiffuse:
    case TaCurrent: // stage 0 has nothing before it but the vertex colour
        source = GL_PRIMARY_COLOR;
        return true;
    case TaTexture: source = GL_TEXTURE; return true;
    case TaTFactor: source = GL_CONSTANT; return true;
    }
    return false;
}

// The state enum decides which check applies; the enum's Count marker and any state not listed
// answer false.
bool GLMapping::validRenderState(RenderState state, uint32_t value)
{
    GLenum unused;
    switch (state) {
    case RenderState::Lighting:
    case RenderState::AlphaBlendEnable:
    case RenderState::SeparateAlphaBlendEnable:
    case RenderState::ZEnable:
    case RenderState::ZWriteEnable:
    case RenderState::AlphaTestEnable:
        // Switches are plain booleans: 0 and 1 pass, and any other number, even a non-zero one, is
        // rejected.
        return value <= 1;
    case RenderState::CullMode:
        return value == CullNone || value == CullCW || value == CullCCW;
    case RenderState::BlendOp:
    case RenderState::BlendOpAlpha:
        return blendOperation(value, unused);
    case RenderState::SrcBlend:
    case RenderState::DestBlend:
    case RenderState::SrcBlendAlpha:
    case RenderState::DestBlendAlpha:
        return blend(value, unused);
    case RenderState::AlphaRef:
        // The alpha reference is compared against an 8-bit alpha, so 0 to 255 is the whole range;
        // for example, 256 fails.
        return value <= 255;
    case RenderState::AlphaFunc:
        return compare(value, unused);
    case RenderState::TextureFactor:
        // Any 32-bit value is a valid colour, so the texture factor needs no check.
        return true;
    case RenderState::Count:
        break;
    }
    return false;
}

bool GLMapping::validStageState(StageState state, uint32_t value)
{
    GLenum unused;
    switch (state) {
    case StageState::ColorOp:
    case StageState::AlphaOp:
        // Every value from TopDisable to TopLerp inclusive passes, so this check depends on the
        // ops being numbered without gaps in between.
        return value >= TopDisable && value <= TopLerp;
    case StageState::ColorArg0:
    case StageState::ColorArg1:
    case StageState::ColorArg2:
    case StageState::AlphaArg0:
    case StageState::AlphaArg1:
    case StageState::AlphaArg2:
        return combineSource(value, unused);
    case StageState::TextureTransformFlags:
        // Only "no transform" and the two-coordinate transform are accepted.
        return value == TextureTransformDisable || value == TextureTransformCount2;
    case StageState::Count:
        break;
    }
    return false;
}

bool GLMapping::validSamplerState(SamplerState state, uint32_t value)
{
    GLint unused;
    switch (state) {
    case SamplerState::MinFilter:
    case SamplerState::MagFilter:
        return textureFilter(value, unused);
    case SamplerState::AddressU:
    case SamplerState::AddressV:
        return textureAddress(value, unused);
    case SamplerState::Count:
        break;
    }
    return false;
}

// Vertex counts are derived from primitiveCount: for example, 2 triangles in a list take 6
// vertices, in a strip or fan 4, 3 lines in a strip take 4, and in a list 6.
bool GLMapping::primitive(PrimitiveType type, int primitiveCount, GLenum& mode, int& vertexCount)
{
    switch (type) {
    case PrimitiveType::TriangleList: mode = GL_TRIANGLES; vertexCount = primitiveCount * 3; return true;
    case PrimitiveType::TriangleStrip: mode = GL_TRIANGLE_STRIP; vertexCount = primitiveCount + 2; return true;
    case PrimitiveType::TriangleFan: mode = GL_TRIANGLE_FAN; vertexCount = primitiveCount + 2; return true;
    case PrimitiveType::LineList: mode = GL_LINES; vertexCount = primitiveCount * 2; return true;
    case PrimitiveType::LineStrip: mode = GL_LINE_STRIP; vertexCount = primitiveCount + 1; return true;
    case PrimitiveType::PointList: mode = GL_POINTS; vertexCount = primitiveCount; return true;
    }
    return false;
}

// The pixel format describes the uploaded bytes: a texel 0xAARRGGBB stored as a 32-bit value lies
// in memory as B, G, R, A on a little-endian machine, which GL_BGRA reads.
bool GLMapping::textureFormat(Format format, GLint& internalFormat, GLenum& pixelFormat)
{
    switch (format) {
    case Format::A8R8G8B8: internalFormat = GL_RGBA8; pixelFormat = GL_BGRA; return true;
    // The upload still reads four bytes per texel, but the internal format keeps only colour, so
    // the fourth byte is dropped and sampled alpha is 1.
    case Format::X8R8G8B8: internalFormat = GL_RGB8; pixelFormat = GL_BGRA; return true;
    case Format::A8: internalFormat = GL_ALPHA8; pixelFormat = GL_ALPHA; return true;
    case Format::L8: internalFormat = GL_LUMINANCE8; pixelFormat = GL_LUMINANCE; return true;
    // Unknown has no OpenGL layout, so it falls through to false.
    case Format::Unknown: break;
    }
    return false;
}

} // namespace kelmd3d9
