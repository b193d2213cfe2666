/*
 * Checks the current OpenGL context's version and looks up the entry points the renderer needs
 * through SDL. load needs a current context, since glGetString reads from it. It fails with a
 * message for a version below 2.1 or missing separate blend functions, while framebuffer and blit
 * support are optional and left null when unavailable.
 */
#include "GLFunctions.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace kelmd3d9 {

namespace {

template <typename F>
F proc(const char* name)
{
    return reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
}

} // namespace

bool GLFunctions::load(std::string& error)
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0;
    int minor = 0;
    // Only the leading major.minor numbers are read, so any text after them is ignored.
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2) {
        error = "OpenGL version unknown";
        return false;
    }
    if (major < 2 || (major == 2 && minor < 1)) {
        error = std::string("OpenGL 2.1 needed, the driver offers ") + version;
        return false;
    }
    auto has = [](const char* extension) { return SDL_GL_ExtensionSupported(extension) == SDL_TRUE; };

    blendFuncSeparate = proc<PFNGLBLENDFUNCSEPARATEPROC>("glBlendFuncSeparate");
    blendEquationSeparate = proc<PFNGLBLENDEQUATIONSEPARATEPROC>("glBlendEquationSeparate");
    if (!blendFuncSeparate || !blendEquationSeparate) {
        error = "OpenGL blend functions missing";
        return false;
    }

    // Framebuffer objects are core from 3.0, so the unsuffixed names are used there even without
    // the extension listed.
    if (major >= 3 || has("GL_ARB_framebuffer_object")) {
        genFramebuffers = proc<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers");
        deleteFramebuffers = proc<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers");
        bindFramebuffer = proc<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer");
        framebufferTexture2D = proc<PFNGLFRAMEBUFFERTEXTURE2DPROC>("glFramebufferTexture2D");
        checkFramebufferStatus = proc<PFNGLCHECKFRAMEBUFFERSTATUSPROC>("glCheckFramebufferStatus");
        blitFramebuffer = proc<PFNGLBLITFRAMEBUFFERPROC>("glBlitFramebuffer");
    } else if (has("GL_EXT_framebuffer_object")) {
        // The EXT entry points take the same arguments and token values.
        genFramebuffers = proc<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffersEXT");
        deleteFramebuffers = proc<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffersEXT");
        bindFramebuffer = proc<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebufferEXT");
        framebufferTexture2D = proc<PFNGLFRAMEBUFFERTEXTURE2DPROC>("glFramebufferTexture2DEXT");
        checkFramebufferStatus = proc<PFNGLCHECKFRAMEBUFFERSTATUSPROC>("glCheckFramebufferStatusEXT");
        if (has("GL_EXT_framebuffer_blit"))
            blitFramebuffer = proc<PFNGLBLITFRAMEBUFFERPROC>("glBlitFramebufferEXT");
    }
    // A partial set counts as none: clearing genFramebuffers and blitFramebuffer marks
    // framebuffers unavailable, while the other pointers keep whatever was found.
    if (!genFramebuffers || !deleteFramebuffers || !bindFramebuffer || !framebufferTexture2D ||
        !checkFramebufferStatus) {
        genFramebuffers = nullptr;
        blitFramebuffer = nullptr;
    }

    // BGRA vertex colours are core from 3.2; below that, one of the two extensions must be listed.
    vertexArrayBgra = (major > 3 || (major == 3 && minor >= 2)) || has("GL_ARB_vertex_array_bgra") ||
                      has("GL_EXT_vertex_array_bgra");
    // These flags only record whether the vendor extensions are listed, and nothing is loaded for
    // them.
    memoryInfoNvx = has("GL_NVX_gpu_memory_info");
    memoryInfoAti = has("GL_ATI_meminfo");
    return true;
}

} // namespace kelmd3d9
