#pragma once

#include <SDL_opengl.h>

#include <string>

namespace kelmd3d9 {

// OpenGL entry points beyond 1.1, loaded from the current context, and the
// extensions the device relies on.
struct GLFunctions {
    PFNGLBLENDFUNCSEPARATEPROC blendFuncSeparate = nullptr;
    PFNGLBLENDEQUATIONSEPARATEPROC blendEquationSeparate = nullptr;
    // Framebuffer objects (core in 3.0, else the EXT extension); null when absent.
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
    // Copies between framebuffers, scaling (core in 3.0, else EXT_framebuffer_blit); null when absent.
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;
    // Colour arrays may be given as B, G, R, A bytes.
    bool vertexArrayBgra = false;
    bool memoryInfoNvx = false;
    bool memoryInfoAti = false;

    // Loads from the current context; false with a reason when OpenGL 2.1 is not there.
    bool load(std::string& error);
    bool hasFramebuffers() const { return genFramebuffers != nullptr; }
};

} // namespace kelmd3d9
