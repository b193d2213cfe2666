#pragma once

#include "kelmd3d9/Shader.h"
#include "kelmd3d9/States.h"
#include "kelmd3d9/Types.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kelmd3d9 {

class DrawBatch;
class Surface;
class Texture;
struct DeviceSeam;
struct GLFunctions;
struct GLShadow;

// The drawing device of one window. It keeps Direct3D 9's conventions: pixel
// centres at integer coordinates, the origin at the top-left, clip depth 0..1,
// colour words 0xAARRGGBB, rectangles in back-buffer pixels. Main thread only.
//
// The back buffer has the size the presentation parameters give (the window's
// size when 0). A present shows its picture (the part the window's presentation
// names) scaled to the window as it stands on the screen, at its aspect ratio,
// with black bars where the shapes differ; while the window shows the picture one
// to one, frames are drawn straight into it. Where the driver cannot make the back
// buffer (no framebuffer objects or blit, a side over its texture limit or 8192
// pixels, no memory, an incomplete framebuffer), the device draws into the window
// itself, unscaled, and says so in the window's presentation, so that pointer
// positions map back to what is shown.
class Device {
public:
    ~Device();

    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Frames. Scenes need no bracketing here; beginScene and endScene only succeed.
    Result beginScene();
    Result endScene();
    // Shows the back buffer, waiting for the vertical retrace when asked to
    // (by the display or, where that is not available, by pacing the frames).
    Result present();
    // Whether presents fit the picture to the window; false when it is drawn unscaled.
    bool scalesToWindow() const { return backFramebuffer != 0; }
    // Whether the device can draw; this device is never lost.
    Result testCooperativeLevel();
    // Takes new presentation parameters and applies every state again.
    Result reset(const PresentParameters& params);
    const PresentParameters& getPresentParameters() const { return params; }

    Caps getDeviceCaps() const;
    // Free texture memory in bytes, as far as the driver tells; 0 when unknown.
    uint64_t getAvailableTextureMem() const;

    // Render targets: the back buffer (owned by the device) or level 0 of a
    // render-target texture. Setting one also sets the viewport to all of it.
    Result getRenderTarget(int index, Surface** surface);
    Result setRenderTarget(int index, Surface* surface);
    // Copies a render target into a system-memory surface of the same size
    // (formats A8R8G8B8 or X8R8G8B8), top row first.
    Result getRenderTargetData(Surface* renderTarget, Surface* destination);

    // Clears the given rectangles (all of the target when rectCount is 0),
    // never outside the viewport. color is 0xAARRGGBB.
    Result clear(int rectCount, const Rect* rects, uint32_t flags, uint32_t color, float z, uint32_t stencil);

    Result setViewport(const Viewport& viewport);
    Viewport getViewport() const { return viewport; }

    // Matrices of 16 floats as row vectors multiply them (translation in 12..14).
    Result setTransform(TransformType type, const float* matrix);
    Result getTransform(TransformType type, float* matrix) const;

    Result setRenderState(RenderState state, uint32_t value);
    uint32_t getRenderState(RenderState state) const;
    Result setTextureStageState(int stage, StageState state, uint32_t value);
    uint32_t getTextureStageState(int stage, StageState state) const;
    Result setSamplerState(int sampler, SamplerState state, uint32_t value);
    uint32_t getSamplerState(int sampler, SamplerState state) const;

    // The texture of stage 0; null for none.
    Result setTexture(int stage, Texture* texture);
    Texture* getTexture(int stage) const;

    // The vertex layout of the following draws (VertexFormat flags, FvfXyz required).
    Result setFVF(uint32_t fvf);
    uint32_t getFVF() const { return fvf; }
    // Draws primitiveCount primitives from vertices in client memory. Consecutive
    // triangle draws under the same states reach the driver as one draw, sent when a
    // state changes or anything looks at the target (clear, present, read-back,
    // render-target change, upload to a texture in use); the picture is the same.
    Result drawPrimitiveUP(PrimitiveType type, int primitiveCount, const void* vertices, int stride);
    // Draws sent to the driver so far; a batch of joined draws counts once.
    uint64_t getDrawCallCount() const { return drawCalls; }
    // Primitives asked for so far, joined or not (a quad is two triangles).
    uint64_t getPrimitiveCount() const { return primitives; }
    // Called right after every device's buffer swap, on the presenting thread, with the
    // device; null for none. Tools that time a launch to its first frame on screen set it.
    static void (*presentHook)(Device& device);

    Result createTexture(int width, int height, uint32_t usage, Format format, Pool pool,
                         std::unique_ptr<Texture>& texture);
    Result createOffscreenPlainSurface(int width, int height, Format format, Pool pool,
                                       std::unique_ptr<Surface>& surface);
    // Copies a rectangle of a system-memory surface (all of it when srcRect is
    // null) into a texture level at dstPoint ((0, 0) when null). Formats must match.
    Result updateSurface(Surface* source, const Rect* srcRect, Surface* destination, const Point* dstPoint);

    // Shaders from Direct3D 9 byte code: always refused, nothing is created.
    Result createPixelShader(const void* byteCode, size_t size, std::unique_ptr<Shader>& shader);
    Result createVertexShader(const void* byteCode, size_t size, std::unique_ptr<Shader>& shader);
    // Null selects the fixed-function pipeline, the only one there is.
    Result setPixelShader(Shader* shader);
    Result setVertexShader(Shader* shader);
    // Sets count registers from startRegister, 16 bytes each.
    Result setShaderConstants(ShaderType type, ShaderConstantType kind, int startRegister, const void* data, int count);

private:
    friend class Direct3D;
    friend class Texture;
    friend class Surface;

    Device();
    Result init(const PresentParameters& params, std::string& error);

    void applyAllStates();
    void applyRenderStates();
    void applyStageStates();
    void applySamplerToTexture(Texture* texture);
    void applyViewport();
    void applyProjection();
    void applyTextureTransform();
    void applyPresentInterval();
    void bindTarget();
    // Binds the current render target's framebuffer (0 for the back buffer).
    void bindTargetFramebuffer();
    // Binds the texture of stage 0, or the white stand-in when there is none.
    void bindStageTexture();
    void setScissor(const Rect& rect);
    // Height of the back buffer's framebuffer, which GL counts from the bottom.
    int drawableHeight() const;
    void refreshDrawableSize();
    // The back buffer's picture of its own, made for the size of the parameters; false when
    // the driver cannot, and the device then draws into the window.
    bool makeBackFramebuffer();
    void deleteBackFramebuffer();
    // Copies the back buffer's shown part into the window, scaled, with bars around it.
    void showBackFramebuffer();
    // How the window shows the picture: the window's presentation, or the back buffer fitted.
    kelmwin::Presentation presentation() const;
    // Tells the window's presentation whether this device scales the picture.
    void statePresentation();
    // Draws the next frame straight into the window when it shows the picture one to one.
    void chooseWindowTarget();
    // The framebuffer the back buffer's draws go to: the back buffer's own or the window's (0).
    unsigned int windowFramebuffer() const;
    // Reads what the window is about to show into the seam's window picture.
    void keepWindowPicture();
    void backBufferSize(int& width, int& height) const;
    void setClientArrays(bool vertices, bool colors, bool texCoords);
    // Points the client arrays at count vertices of the layout.
    void setVertexArrays(uint32_t layout, int stride, const uint8_t* bytes, int count);
    // Sends the held draws, if any; called before anything they depend on changes.
    void flushDraws();
    // Sends the held draws when they read or write the texture.
    void flushDrawsUsing(const Texture* texture);
    int targetWidth() const;
    int targetHeight() const;
    bool drawingToTexture() const;

    // Called by textures.
    void textureDestroyed(Texture* texture);
    // Frees a texture's GL names (framebuffer too) and forgets them.
    void deleteTextureNames(Texture* texture);
    void uploadRect(Texture* texture, const Rect& rect, const uint8_t* pixels, int pitch);
    void readTexture(Texture* texture, uint8_t* pixels);
    uint64_t textureBytesInUse() const;

    void* window = nullptr;  // SDL_Window*
    void* context = nullptr; // SDL_GLContext
    // The test seam installed when the device was made; null in the player.
    DeviceSeam* seam = nullptr;
    std::unique_ptr<GLFunctions> gl;
    // What GL holds, so that a change sends only what differs.
    std::unique_ptr<GLShadow> shadow;
    PresentParameters params;

    uint32_t renderStates[static_cast<int>(RenderState::Count)] = {};
    uint32_t stageStates[static_cast<int>(StageState::Count)] = {};
    uint32_t samplerStates[static_cast<int>(SamplerState::Count)] = {};
    float view[16] = {};
    float projection[16] = {};
    float texture0[16] = {};
    Viewport viewport;
    uint32_t fvf = 0;

    Texture* boundTexture = nullptr;
    unsigned int whiteTexture = 0;
    std::unique_ptr<Surface> backBuffer;
    Surface* renderTarget = nullptr;
    std::set<Texture*> textures;
    std::vector<uint8_t> colorScratch;
    std::unique_ptr<DrawBatch> batch;
    uint64_t drawCalls = 0;
    uint64_t primitives = 0;

    bool swapIntervalWorks = false;
    uint64_t lastPresent = 0; // SDL performance counter
    unsigned int backFramebuffer = 0;
    unsigned int backColor = 0;
    unsigned int backDepth = 0;
    int backWidth = 0;
    int backHeight = 0;
    // This frame goes straight into the window, which shows the picture one to one.
    bool drawDirect = false;
    int appliedDrawableHeight = 0;
    // Asking SDL on every draw costs; refreshed on viewport set, clear, reset and present.
    int cachedDrawableHeight = 0;
};

} // namespace kelmd3d9
