#pragma once

#include <cstdint>

namespace kelmd3d9 {

// Device-wide states, set with Device::setRenderState. Each takes a 32-bit
// value: a boolean (0 or 1), one of the value lists below, or a number.
enum class RenderState {
    Lighting,                 // boolean; kept but never applied: vertices keep their colour
    CullMode,                 // Cull
    AlphaBlendEnable,         // boolean
    SeparateAlphaBlendEnable, // boolean: alpha uses BlendOpAlpha, SrcBlendAlpha, DestBlendAlpha
    BlendOp,                  // BlendOperation
    SrcBlend,                 // Blend
    DestBlend,                // Blend
    BlendOpAlpha,             // BlendOperation
    SrcBlendAlpha,            // Blend
    DestBlendAlpha,           // Blend
    ZEnable,                  // boolean (needs the depth buffer)
    ZWriteEnable,             // boolean
    AlphaTestEnable,          // boolean
    AlphaRef,                 // 0..255
    AlphaFunc,                // CmpFunc
    TextureFactor,            // colour word 0xAARRGGBB, the TFactor argument
    Count
};

enum Cull : uint32_t { CullNone = 1, CullCW, CullCCW };

enum BlendOperation : uint32_t { BlendOpAdd = 1, BlendOpSubtract, BlendOpRevSubtract, BlendOpMin, BlendOpMax };

enum Blend : uint32_t {
    BlendZero = 1,
    BlendOne,
    BlendSrcColor,
    BlendInvSrcColor,
    BlendSrcAlpha,
    BlendInvSrcAlpha,
    BlendDestAlpha,
    BlendInvDestAlpha,
    BlendDestColor,
    BlendInvDestColor
};

enum CmpFunc : uint32_t { CmpNever = 1, CmpLess, CmpEqual, CmpLessEqual, CmpGreater, CmpNotEqual, CmpGreaterEqual, CmpAlways };

// States of texture stage 0, set with Device::setTextureStageState.
enum class StageState {
    ColorOp,   // TextureOp
    ColorArg0, // TextureArg (the proportion of TopLerp)
    ColorArg1, // TextureArg
    ColorArg2, // TextureArg
    AlphaOp,
    AlphaArg0,
    AlphaArg1,
    AlphaArg2,
    TextureTransformFlags, // TextureTransformDisable or TextureTransformCount2
    Count
};

// TopLerp gives arg0 * arg1 + (1 - arg0) * arg2 per channel.
enum TextureOp : uint32_t { TopDisable = 1, TopSelectArg1, TopSelectArg2, TopModulate, TopLerp };

// Arguments: the vertex colour, the result so far (the vertex colour in
// stage 0), the texel (opaque white when no texture is set), the texture factor.
enum TextureArg : uint32_t { TaDiffuse = 1, TaCurrent, TaTexture, TaTFactor };

enum TextureTransform : uint32_t { TextureTransformDisable = 0, TextureTransformCount2 = 2 };

// Sampler states of stage 0, set with Device::setSamplerState. They belong to
// the stage, not to a texture: every texture set later samples with them.
enum class SamplerState { MinFilter, MagFilter, AddressU, AddressV, Count };

enum TextureFilter : uint32_t { FilterPoint = 1, FilterLinear };

enum TextureAddress : uint32_t { AddressWrap = 1, AddressClamp };

} // namespace kelmd3d9
