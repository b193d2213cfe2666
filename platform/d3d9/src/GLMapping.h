#pragma once

#include "kelmd3d9/States.h"
#include "kelmd3d9/Types.h"

#include <SDL_opengl.h>

#include <cstdint>

namespace kelmd3d9 {

// Translations from the device's values to OpenGL's. Each answers false for a
// value it does not know.
class GLMapping {
public:
    static bool blend(uint32_t value, GLenum& factor);
    static bool blendOperation(uint32_t value, GLenum& equation);
    static bool compare(uint32_t value, GLenum& function);
    static bool textureFilter(uint32_t value, GLint& filter);
    static bool textureAddress(uint32_t value, GLint& wrap);
    // The combiner source for a texture argument.
    static bool combineSource(uint32_t value, GLenum& source);

    static bool validRenderState(RenderState state, uint32_t value);
    static bool validStageState(StageState state, uint32_t value);
    static bool validSamplerState(SamplerState state, uint32_t value);

    // The drawing mode and the number of vertices that primitiveCount primitives use.
    static bool primitive(PrimitiveType type, int primitiveCount, GLenum& mode, int& vertexCount);

    // Internal format and upload format of a texture format.
    static bool textureFormat(Format format, GLint& internalFormat, GLenum& pixelFormat);
};

} // namespace kelmd3d9
