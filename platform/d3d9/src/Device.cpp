/*
 * Carries out Direct3D 9 style device calls on an OpenGL 2.1 fixed-function context that SDL makes
 * for the given window. Setters store values in the device's state arrays, send any batched draws
 * before a change, and push the new values to GL through the apply functions; GLShadow remembers
 * what GL last received so unchanged values are skipped. Drawing goes to the current target: a
 * render-target texture's framebuffer, the back buffer framebuffer that present scales into the
 * window, or the window itself when no back buffer exists or drawDirect is set. init must succeed
 * before any other call, and reset rebuilds the back buffer and sends every state again. Textures
 * register in the textures set, so the destructor can free their GL names and detach them from the
 * device.
 */
#include "kelmd3d9/Device.h"

#include "DrawBatch.h"
#include "GLFunctions.h"
#include "GLMapping.h"
#include "StagingPool.h"
#include "kelmd3d9/DeviceSeam.h"
#include "kelmd3d9/Surface.h"
#include "kelmd3d9/TestSwitches.h"
#include "kelmd3d9/Texture.h"

#include <SDL.h>
#include <kelmwin/Presentation.h>
#include <kelmwin/WindowHold.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace kelmd3d9 {

namespace {

// Reads the same in row-major and column-major order; it is the starting view, projection and
// texture matrix, and the texture matrix whenever texture transforms are off.
const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The longest side of a back buffer of the device's own; a larger one is drawn in the window.
const GLint maxBackBufferSide = 8192;

// Register counts of the largest Direct3D 9 shader models.
const int floatRegisters[2] = {224, 256}; // pixel, vertex
const int smallRegisters = 16;            // int and bool

// Zero and negative numbers are refused; n & (n - 1) clears the lowest set bit, so 8 & 7 is 0 but
// 12 & 11 is 8.
bool isPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// Each state enum's value is its slot in renderStates, stageStates or samplerStates.
int index(RenderState s) { return static_cast<int>(s); }
int index(StageState s) { return static_cast<int>(s); }
int index(SamplerState s) { return static_cast<int>(s); }

// The result may be empty (right <= left or bottom <= top), which empty() detects; e.g.
// {0,0,100,100} with {50,80,200,120} gives {50,80,100,100}.
Rect intersect(const Rect& a, const Rect& b)
{
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return r;
}

bool empty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Unpacks an ARGB word: alpha in the top byte, then red, green and blue; e.g. 0x80FF0000 gives red
// 1, green 0, blue 0, alpha about 0.502.
void colorWordToFloats(uint32_t color, float* rgba)
{
    rgba[0] = ((color >> 16) & 0xFF) / 255.0f;
    rgba[1] = ((color >> 8) & 0xFF) / 255.0f;
    rgba[2] = (color & 0xFF) / 255.0f;
    rgba[3] = ((color >> 24) & 0xFF) / 255.0f;
}

// Drains stale error flags so that a glGetError after the next calls reports only those calls; the
// 32-read bound keeps the loop finite.
void clearGLErrors()
{
    for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// Turns rows read from GL, which counts them from the bottom, top row first.
void flipRows(uint8_t* pixels, int width, int height)
{
    // Swaps row y with row height-1-y through one scratch row; e.g. a height of 5 swaps rows 0 and
    // 4, then 1 and 3, and leaves row 2 in place.
    const size_t pitch = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> row(pitch);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = pixels + y * pitch;
        uint8_t* b = pixels + (height - 1 - y) * pitch;
        std::memcpy(row.data(), a, pitch);
        std::memcpy(a, b, pitch);
        std::memcpy(b, row.data(), pitch);
    }
}

} // namespace

// Every value starts unknown (-1), so the first apply after init or reset sends it.
struct GLShadow {
    // Holds the last value sent to GL for each piece of fixed-function state; int64_t lets -1
    // differ from every GLenum and 32-bit state value.
    int64_t blend = -1, cullFace = -1, cullFaceMode = -1, frontFace = -1, depthTest = -1, depthMask = -1,
            alphaTest = -1, alphaFunc = -1, alphaRef = -1;
    int64_t blendFunc[4] = {-1, -1, -1, -1};
    int64_t blendEquation[2] = {-1, -1};
    int64_t combine[2] = {-1, -1};
    // Indexed [channel][argument]: channel 0 is colour and 1 is alpha, matching the loop in
    // applyStageStates.
    int64_t source[2][3] = {{-1, -1, -1}, {-1, -1, -1}};
    int64_t operand[2][3] = {{-1, -1, -1}, {-1, -1, -1}};
    int64_t textureFactor = -1;
    int64_t arrays[3] = {-1, -1, -1}; // vertex, colour, texture coordinate
};

namespace {

// Stores value in slot; true when it differs from what was there.
bool changed(int64_t& slot, int64_t value)
{
    if (slot == value)
        return false;
    slot = value;
    return true;
}

// glEnable or glDisable is called only when the shadow holds the other setting or is unknown.
void setCapability(int64_t& slot, GLenum capability, bool on)
{
    if (!changed(slot, on ? 1 : 0))
        return;
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

} // namespace

// Only the helper objects are made here; all GL work waits until init has a context.
Device::Device() : gl(new GLFunctions()), shadow(new GLShadow()), batch(new DrawBatch()) {}

Device::~Device()
{
    // GL deletes act on the current context, so this device's context is made current before
    // anything is freed.
    if (context)
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window), static_cast<SDL_GLContext>(context));
    for (Texture* texture : textures) {
        // The context goes away with the device; the textures' names go with it.
        deleteTextureNames(texture);
        // The texture may outlive the device, so it stops pointing at it, and so does its level-0
        // surface.
        texture->device = nullptr;
        if (texture->level0)
            texture->level0->device = nullptr;
    }
    textures.clear();
    if (whiteTexture)
        glDeleteTextures(1, &whiteTexture);
    deleteBackFramebuffer();
    if (context)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    StagingPool::clear();
}

// The order matters: the context must exist and be current before gl->load and any GL query, and
// the depth bits are read from the window's framebuffer before makeBackFramebuffer binds one of
// its own.
Result Device::init(const PresentParameters& p, std::string& error)
{
    window = p.deviceWindow;
    // When a seam is installed, present keeps each window picture and makeBackFramebuffer obeys
    // the seam's refusals.
    seam = DeviceSeam::installed();
    auto* sdlWindow = static_cast<SDL_Window*>(window);
    // A 2.1 context with no profile mask keeps the fixed-function calls this file relies on, such
    // as glMatrixMode, glTexEnvi and client arrays.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    {
        // The driver reads the window as the context is made and first made current: no other
        // program may destroy it until then. All the rest runs with the display free.
        kelmwin::WindowHold hold(sdlWindow);
        if (!hold.windowExists()) {
            error = "the window was destroyed by another program";
            return Result::NotAvailable;
        }
        context = SDL_GL_CreateContext(sdlWindow);
        if (!context) {
            error = std::string("cannot create an OpenGL context: ") + SDL_GetError();
            return Result::NotAvailable;
        }
        if (SDL_GL_MakeCurrent(sdlWindow, static_cast<SDL_GLContext>(context)) != 0) {
            error = std::string("cannot use the OpenGL context: ") + SDL_GetError();
            return Result::NotAvailable;
        }
    }
    // Everything called through gl, such as framebuffers and separate blending, needs these
    // functions, so loading comes before any of it.
    if (!gl->load(error))
        return Result::NotAvailable;
    // A side of zero is allowed: makeBackFramebuffer then takes the window's size for that side.
    if (p.backBufferWidth < 0 || p.backBufferHeight < 0) {
        error = "invalid back buffer size";
        return Result::InvalidCall;
    }
    // Read with the window's own framebuffer bound, since no framebuffer of the device's has been
    // made yet.
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    if (p.autoDepthStencil && depthBits <= 0) {
        error = "the window has no depth buffer";
        return Result::NotAvailable;
    }
    // params is stored only once every check has passed.
    params = p;

    // The device's initial states are Direct3D 9's.
    renderStates[index(RenderState::Lighting)] = 1;
    renderStates[index(RenderState::CullMode)] = CullCCW;
    renderStates[index(RenderState::AlphaBlendEnable)] = 0;
    renderStates[index(RenderState::SeparateAlphaBlendEnable)] = 0;
    renderStates[index(RenderState::BlendOp)] = BlendOpAdd;
    renderStates[index(RenderState::SrcBlend)] = BlendOne;
    renderStates[index(RenderState::DestBlend)] = BlendZero;
    renderStates[index(RenderState::BlendOpAlpha)] = BlendOpAdd;
    renderStates[index(RenderState::SrcBlendAlpha)] = BlendOne;
    renderStates[index(RenderState::DestBlendAlpha)] = BlendZero;
    // Depth testing starts on only when a depth buffer was asked for.
    renderStates[index(RenderState::ZEnable)] = p.autoDepthStencil ? 1 : 0;
    renderStates[index(RenderState::ZWriteEnable)] = 1;
    renderStates[index(RenderState::AlphaTestEnable)] = 0;
    renderStates[index(RenderState::AlphaRef)] = 0;
    renderStates[index(RenderState::AlphaFunc)] = CmpAlways;
    renderStates[index(RenderState::TextureFactor)] = 0xFFFFFFFF;
    stageStates[index(StageState::ColorOp)] = TopModulate;
    stageStates[index(StageState::ColorArg0)] = TaCurrent;
    stageStates[index(StageState::ColorArg1)] = TaTexture;
    stageStates[index(StageState::ColorArg2)] = TaCurrent;
    stageStates[index(StageState::AlphaOp)] = TopSelectArg1;
    stageStates[index(StageState::AlphaArg0)] = TaCurrent;
    stageStates[index(StageState::AlphaArg1)] = TaTexture;
    stageStates[index(StageState::AlphaArg2)] = TaCurrent;
    stageStates[index(StageState::TextureTransformFlags)] = TextureTransformDisable;
    samplerStates[index(SamplerState::MinFilter)] = FilterPoint;
    samplerStates[index(SamplerState::MagFilter)] = FilterPoint;
    samplerStates[index(SamplerState::AddressU)] = AddressWrap;
    samplerStates[index(SamplerState::AddressV)] = AddressWrap;
    // Each matrix is 16 floats, so sizeof copies all 64 bytes.
    std::memcpy(view, identity, sizeof view);
    std::memcpy(projection, identity, sizeof projection);
    std::memcpy(texture0, identity, sizeof texture0);

    // Stage 0 with no texture samples opaque white, so the vertex colour passes through.
    const uint8_t white[4] = {255, 255, 255, 255};
    // A 1×1 texture samples the same white texel at any coordinate and with any wrap mode;
    // bindStageTexture falls back to it whenever boundTexture is null.
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, white);

    // If this fails, backFramebuffer stays 0 and drawing goes straight into the window;
    // statePresentation then tells the supplied presentation whether the picture is scaled.
    makeBackFramebuffer();
    statePresentation();
    backBuffer.reset(new Surface(Surface::Kind::BackBuffer, this, nullptr, 0, 0, Format::X8R8G8B8));
    // The render target must be set before bindTargetFramebuffer and the viewport, since both read
    // it.
    renderTarget = backBuffer.get();
    bindTargetFramebuffer();
    // The viewport covers the whole target with depths from 0 to 1.
    viewport = Viewport{0, 0, targetWidth(), targetHeight(), 0.0f, 1.0f};
    applyPresentInterval();
    // Resets the shadow and sends every state, including this viewport, so GL matches the arrays
    // set above.
    applyAllStates();
    // Starts the first frame's pacing interval for present.
    lastPresent = SDL_GetPerformanceCounter();
    return Result::Ok;
}

// ---- frames ----

Result Device::beginScene() { return Result::Ok; }

Result Device::endScene() { return Result::Ok; }

// An optional callback run after each swap; null means none.
void (*Device::presentHook)(Device& device) = nullptr;

Result Device::present()
{
    // Batched draws must reach the back buffer before it is copied to the window.
    flushDraws();
    // With drawDirect the frame was already drawn into the window, so there is nothing to copy.
    if (backFramebuffer && !drawDirect)
        showBackFramebuffer();
    // Read after the copy and before the swap, so the kept picture is the one the swap shows.
    if (seam)
        keepWindowPicture();
    auto* sdlWindow = static_cast<SDL_Window*>(window);
    SDL_GL_SwapWindow(sdlWindow);
    if (presentHook != nullptr)
        presentHook(*this);
    // Pacing example: at 60 Hz the period is frequency / 60, about 16.7 ms; a frame that took 5 ms
    // is made to wait about 11 ms more.
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t elapsed = SDL_GetPerformanceCounter() - lastPresent;
    if (params.vsync) {
        // No retrace to wait for (or a swap that did not wait for it): pace
        // the frames at the display's rate instead.
        SDL_DisplayMode mode;
        // 60 is used when SDL cannot read the display mode or reports a rate of 0.
        int rate = 60;
        if (SDL_GetWindowDisplayMode(sdlWindow, &mode) == 0 && mode.refresh_rate > 0)
            rate = mode.refresh_rate;
        const uint64_t period = frequency / static_cast<uint64_t>(rate);
        // When the swap interval was accepted, a frame that took half a period or more is taken to
        // have waited for the retrace; a shorter one means the swap returned early, so the wait is
        // made here.
        if (!swapIntervalWorks || elapsed < period / 2) {
            // The wait is in whole milliseconds, rounded down: 11.7 ms left gives 11.
            if (elapsed < period)
                SDL_Delay(static_cast<uint32_t>((period - elapsed) * 1000 / frequency));
        }
    }
    // Taken after the wait, so the next interval starts when this frame was handed over.
    lastPresent = SDL_GetPerformanceCounter();
    // The window may have been resized, so the choice between the back buffer and the window is
    // made again for the next frame.
    chooseWindowTarget();
    // The window may have changed size: the bottom-up viewport must follow its top edge.
    refreshDrawableSize();
    // A texture target does not depend on the window's height, so its viewport is left alone.
    if (!drawingToTexture() && drawableHeight() != appliedDrawableHeight)
        applyViewport();
    return Result::Ok;
}

Result Device::testCooperativeLevel() { return Result::Ok; }

// window and params change only after every check below has passed; a failure leaves them as they
// were.
Result Device::reset(const PresentParameters& p)
{
    if (p.backBufferWidth < 0 || p.backBufferHeight < 0)
        return Result::InvalidCall;
    // A null deviceWindow keeps the current window.
    auto* newWindow = static_cast<SDL_Window*>(p.deviceWindow ? p.deviceWindow : window);
    {
        // The server is held only where the driver is handed a window it does not have current;
        // one it has is asked after, holding nothing.
        std::optional<kelmwin::WindowHold> hold;
        if (SDL_GL_GetCurrentWindow() != newWindow || SDL_GL_GetCurrentContext() != context)
            hold.emplace(newWindow);
        // A window that no longer exists means the device is lost, not that the call is invalid.
        if (hold ? !hold->windowExists() : !kelmwin::WindowHold::windowStillThere(newWindow))
            return Result::DeviceLost;
        if (SDL_GL_MakeCurrent(newWindow, static_cast<SDL_GLContext>(context)) != 0)
            return Result::InvalidCall;
    }
    // The window's own buffers tell what the driver offers (the back buffer may be bound).
    if (gl->hasFramebuffers())
        gl->bindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    // The current target is bound again at once, before the depth check can return.
    bindTargetFramebuffer();
    if (p.autoDepthStencil && depthBits <= 0)
        return Result::NotAvailable;
    // Draws pending for the old back buffer are sent before makeBackFramebuffer deletes it.
    flushDraws();
    window = newWindow;
    params = p;
    params.deviceWindow = window;
    // A new back buffer, as a reset gives one.
    makeBackFramebuffer();
    // Whatever makeBackFramebuffer chose, the supplied presentation's scaling flag is updated to
    // match.
    statePresentation();
    bindTargetFramebuffer();
    applyPresentInterval();
    // applyAllStates also binds the stage texture again and rebuilds the viewport, which
    // makeBackFramebuffer's own bindings and the new size require.
    applyAllStates();
    return Result::Ok;
}

// Returns false and leaves backFramebuffer at 0 when framebuffers, blitting, the size or memory
// fall short; the device then draws into the window itself. The seam's refusals let tests force
// each of these paths.
bool Device::makeBackFramebuffer()
{
    if (seam && seam->backBufferBegun)
        seam->backBufferBegun();
    // The previous back buffer goes first, so a failure leaves none rather than a stale one; this
    // also clears drawDirect.
    deleteBackFramebuffer();
    using Refusal = DeviceSeam::BackBufferRefusal;
    const Refusal refusal = seam ? seam->backBufferRefusal : Refusal::None;
    if (!gl->hasFramebuffers() || !gl->blitFramebuffer || refusal == Refusal::NoBlit)
        return false;
    // A side of zero takes the window's: e.g. 0×600 asked for on an 800×500 window gives 800×600.
    int w = params.backBufferWidth;
    int h = params.backBufferHeight;
    if (w == 0 || h == 0) {
        int windowWidth = 0;
        int windowHeight = 0;
        SDL_GetWindowSize(static_cast<SDL_Window*>(window), &windowWidth, &windowHeight);
        w = w == 0 ? windowWidth : w;
        h = h == 0 ? windowHeight : h;
    }
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // A bound on the memory a size from a broken configuration can take (256 MB at most).
    maxSize = std::min(maxSize, maxBackBufferSide);
    // TooLarge sets the limit one below the larger side, so the size check fails: e.g. for
    // 1024×768 the limit becomes at most 1023.
    if (refusal == Refusal::TooLarge)
        maxSize = std::min(maxSize, std::max(w, h) - 1);
    // Sides up to maxSize pass: with a cap of 8192, 8192×4096 is accepted and 8193×1 is refused.
    if (w <= 0 || h <= 0 || w > maxSize || h > maxSize)
        return false;

    // Otherwise errors left by earlier calls would be taken as failures of the allocations below.
    clearGLErrors();
    // Allocates storage only (null data); nearest filters keep the single-level texture complete,
    // since GL's default minifying filter expects mipmaps.
    auto makeTexture = [](GLuint& name, GLint internalFormat, GLenum format, GLenum type, int width, int height) {
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, nullptr);
    };
    // No alpha channel: blending reads the destination's alpha as 1, as on the window.
    makeTexture(backColor, GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE, w, h);
    if (params.autoDepthStencil)
        makeTexture(backDepth, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, w, h);
    // makeTexture left the new textures bound; the stage's texture is bound again before anything
    // can draw.
    bindStageTexture();
    // Because errors were cleared first, this one check covers both allocations.
    if (glGetError() != GL_NO_ERROR || refusal == Refusal::OutOfMemory) {
        deleteBackFramebuffer();
        return false;
    }
    gl->genFramebuffers(1, &backFramebuffer);
    gl->bindFramebuffer(GL_FRAMEBUFFER, backFramebuffer);
    gl->framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backColor, 0);
    if (backDepth)
        gl->framebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, backDepth, 0);
    // On failure the window's framebuffer is bound again before the names are deleted.
    if (gl->checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE || refusal == Refusal::Incomplete) {
        gl->bindFramebuffer(GL_FRAMEBUFFER, 0);
        deleteBackFramebuffer();
        return false;
    }
    // These are set only on success; every failure path leaves them at 0 through
    // deleteBackFramebuffer.
    backWidth = w;
    backHeight = h;
    // A new back buffer starts black, as a new window does.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

void Device::deleteBackFramebuffer()
{
    if (backFramebuffer)
        gl->deleteFramebuffers(1, &backFramebuffer);
    if (backColor)
        glDeleteTextures(1, &backColor);
    if (backDepth)
        glDeleteTextures(1, &backDepth);
    // Each name is deleted only when non-zero, so this runs when no back buffer exists, as it does
    // on init's first makeBackFramebuffer.
    backFramebuffer = backColor = backDepth = 0;
    backWidth = backHeight = 0;
    // With no back buffer there is nothing to bypass, so drawDirect goes back to false.
    drawDirect = false;
}

// A presentation supplied in params is used as it is; otherwise one is built from the back buffer
// size and is scaled only when a back buffer framebuffer exists.
kelmwin::Presentation Device::presentation() const
{
    if (params.presentation)
        return *params.presentation;
    kelmwin::Presentation shown;
    int width = 0;
    int height = 0;
    backBufferSize(width, height);
    shown.setPictureSize(width, height);
    shown.setScaled(backFramebuffer != 0);
    return shown;
}

void Device::statePresentation()
{
    // Only a supplied presentation needs telling; the one built in presentation() reads
    // backFramebuffer each time.
    if (params.presentation)
        params.presentation->setScaled(backFramebuffer != 0);
}

void Device::chooseWindowTarget()
{
    if (!backFramebuffer)
        return;
    // Where the window shows the picture one to one, the back buffer's copy would only cost:
    // the next frame is drawn straight into the window (a larger back buffer keeps its size,
    // the window holding its top-left part). A window that is resized while drawn into shows
    // one frame unscaled before the back buffer takes over again.
    int areaWidth = 0;
    int areaHeight = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window), &areaWidth, &areaHeight);
    const kelmwin::Presentation shown = presentation();
    // e.g. a 640×480 picture on a 640×480 drawable with a 640×480 back buffer is drawn directly; a
    // 1280×960 drawable goes through the back buffer.
    const bool direct = areaWidth == shown.pictureWidth() && areaHeight == shown.pictureHeight() &&
                        shown.pictureWidth() <= backWidth && shown.pictureHeight() <= backHeight;
    // The framebuffer is bound again only when the choice flips.
    if (direct == drawDirect)
        return;
    drawDirect = direct;
    bindTargetFramebuffer();
}

// 0 names the window's own framebuffer.
unsigned int Device::windowFramebuffer() const { return drawDirect ? 0 : backFramebuffer; }

void Device::keepWindowPicture()
{
    WindowPicture& kept = seam->windowPicture;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window), &kept.width, &kept.height);
    // Negative sizes count as 0; the buffer holds width × height × 4 zeroed bytes.
    kept.pixels.assign(static_cast<size_t>(std::max(kept.width, 0)) * std::max(kept.height, 0) * 4, 0);
    if (kept.pixels.empty())
        return;
    // The read must come from the window's own framebuffer, not the back buffer framebuffer.
    if (gl->hasFramebuffers())
        gl->bindFramebuffer(GL_FRAMEBUFFER, 0);
    // What the swap is about to show: once swapped, the driver need not keep it readable.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kept.width, kept.height, GL_BGRA, GL_UNSIGNED_BYTE, kept.pixels.data());
    // GL hands rows over bottom row first; WindowPicture keeps the top row first.
    flipRows(kept.pixels.data(), kept.width, kept.height);
    // Binds the draw target again after the read above changed the binding.
    bindTargetFramebuffer();
}

// Clears the window to black and blits the shown part of the back buffer into its place in the
// letterbox, scaling with the picture.
void Device::showBackFramebuffer()
{
    int areaWidth = 0;
    int areaHeight = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window), &areaWidth, &areaHeight);
    const kelmwin::Presentation shown = presentation();
    // The picture's part of the back buffer (a larger one is seen through the window, as
    // through a child window). A smaller one holds only the picture's top-left part: that part
    // goes where it lies in the placed picture, black beyond, since the pointer is mapped to the
    // whole picture.
    const int shownWidth = std::min(backWidth, shown.pictureWidth());
    const int shownHeight = std::min(backHeight, shown.pictureHeight());
    const kelmwin::Letterbox box = shown.placement(areaWidth, areaHeight);
    // The part's size in the window, at the scale of the whole picture's.
    auto scaled = [](int boxSide, int partSide, int pictureSide) {
        return pictureSide > 0 ? static_cast<int>(std::lround(static_cast<double>(boxSide) * partSide / pictureSide)) : 0;
    };
    // e.g. a 640×480 back buffer, an 800×600 picture and a box 1600 wide for a picture width of
    // 800 give shownWidth 640 and partWidth lround(1600 × 640 / 800) = 1280.
    const int partWidth = scaled(box.width, shownWidth, box.pictureWidth);
    const int partHeight = scaled(box.height, shownHeight, box.pictureHeight);

    gl->bindFramebuffer(GL_READ_FRAMEBUFFER, backFramebuffer);
    gl->bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A scissor rectangle left on would limit both the clear and the blit.
    glDisable(GL_SCISSOR_TEST);
    // Alpha 1 makes the bars and everything outside the part opaque black.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Destination rows are bottom-up: with an area height of 1000, box.y 20 and partHeight 960,
    // the part fills GL rows 20 to 980, which is 20 rows below the window's top edge.
    if (partWidth > 0 && partHeight > 0) {
        // Nearest filtering copies one to one without blurring; linear filtering is used only when
        // scaling.
        const bool sameSize = partWidth == shownWidth && partHeight == shownHeight;
        // Both count rows from the bottom: the top of the picture is the top of each.
        gl->blitFramebuffer(0, backHeight - shownHeight, shownWidth, backHeight, box.x, areaHeight - box.y - partHeight,
                            box.x + partWidth, areaHeight - box.y, GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    }
    // The blit changed the read and draw bindings; the current target is bound again.
    bindTargetFramebuffer();
}

// Without a back buffer framebuffer, the window's drawable size is reported instead.
void Device::backBufferSize(int& width, int& height) const
{
    if (backFramebuffer) {
        width = backWidth;
        height = backHeight;
        return;
    }
    width = 0;
    height = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window), &width, &height);
}

void Device::applyPresentInterval()
{
    // Records whether SDL accepted the interval; present paces frames itself when it did not.
    swapIntervalWorks = SDL_GL_SetSwapInterval(params.vsync ? 1 : 0) == 0;
}

// Both texture limits come from GL_MAX_TEXTURE_SIZE; sizes that are not powers of two are allowed
// unless the test switch says otherwise, and never conditionally.
Caps Device::getDeviceCaps() const
{
    Caps caps;
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    caps.maxTextureWidth = size;
    caps.maxTextureHeight = size;
    caps.texturePow2 = TestSwitches::noNonPow2Textures();
    caps.textureNonPow2Conditional = false;
    return caps;
}

uint64_t Device::getAvailableTextureMem() const
{
    // A non-zero test limit replaces the driver's figure with the limit minus the bytes of live
    // textures, floored at 0: a 64 MB limit with 48 MB in use reports 16 MB.
    const uint64_t limit = TestSwitches::textureMemoryLimit();
    if (limit > 0) {
        const uint64_t used = textureBytesInUse();
        return used < limit ? limit - used : 0;
    }
    GLint kilobytes[4] = {0, 0, 0, 0};
    // Only the first returned value is used, in kilobytes; with neither extension, 0 is reported.
    if (gl->memoryInfoNvx)
        glGetIntegerv(0x9049, kilobytes); // GPU_MEMORY_INFO_CURRENT_AVAILABLE_VIDMEM_NVX
    else if (gl->memoryInfoAti)
        glGetIntegerv(0x87FC, kilobytes); // TEXTURE_FREE_MEMORY_ATI
    return kilobytes[0] > 0 ? static_cast<uint64_t>(kilobytes[0]) * 1024 : 0;
}

// Sums byteSize over every texture currently in the textures set.
uint64_t Device::textureBytesInUse() const
{
    uint64_t sum = 0;
    for (const Texture* texture : textures)
        sum += texture->byteSize();
    return sum;
}

// ---- render targets ----

Result Device::getRenderTarget(int idx, Surface** surface)
{
    // Only render target 0 exists.
    if (idx != 0 || !surface)
        return Result::InvalidCall;
    *surface = renderTarget;
    return Result::Ok;
}

// Accepts only this device's back buffer or a level of one of its own render-target textures;
// system-memory and other surfaces are refused.
Result Device::setRenderTarget(int idx, Surface* surface)
{
    if (idx != 0 || !surface)
        return Result::InvalidCall;
    if (surface->kind == Surface::Kind::BackBuffer) {
        if (surface != backBuffer.get())
            return Result::InvalidCall;
    } else if (surface->kind == Surface::Kind::TextureLevel) {
        Texture* texture = surface->texture;
        if (!texture || texture->device != this || !(texture->usage & UsageRenderTarget))
            return Result::InvalidCall;
    } else {
        return Result::InvalidCall;
    }
    // Batched draws belong to the old target, so they are sent before the switch.
    flushDraws();
    renderTarget = surface;
    bindTarget();
    return Result::Ok;
}

// The viewport is reset to the whole new target, and render states are sent again because the
// front-face winding depends on whether the target is a texture.
void Device::bindTarget()
{
    bindTargetFramebuffer();
    viewport = Viewport{0, 0, targetWidth(), targetHeight(), 0.0f, 1.0f};
    applyViewport();
    applyRenderStates(); // the winding seen as front flips with the target
}

void Device::bindTargetFramebuffer()
{
    // Without framebuffer support nothing is bound, so drawing stays in the window's framebuffer.
    if (gl->hasFramebuffers())
        gl->bindFramebuffer(GL_FRAMEBUFFER, drawingToTexture() ? renderTarget->texture->framebuffer : windowFramebuffer());
}

bool Device::drawingToTexture() const { return renderTarget && renderTarget->kind == Surface::Kind::TextureLevel; }

int Device::drawableHeight() const { return cachedDrawableHeight; }

// When the back buffer framebuffer is the target, its height is used without asking SDL; when the
// window is, SDL supplies the drawable height. Viewport and scissor use this height to turn
// top-down rows into GL's bottom-up ones.
void Device::refreshDrawableSize()
{
    int w = 0;
    int h = backHeight;
    if (windowFramebuffer() == 0)
        SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window), &w, &h);
    cachedDrawableHeight = h;
}

int Device::targetWidth() const { return renderTarget ? renderTarget->getWidth() : 0; }

int Device::targetHeight() const { return renderTarget ? renderTarget->getHeight() : 0; }

// Copies the back buffer or a texture target into a system-memory surface of equal size in a
// 32-bit format, top row first.
Result Device::getRenderTargetData(Surface* target, Surface* destination)
{
    if (!target || !destination || destination->kind != Surface::Kind::SystemMemory || destination->locked)
        return Result::InvalidCall;
    // The back buffer reads from its framebuffer, or from the window (0) when it is drawn directly
    // or none exists.
    GLuint framebuffer = windowFramebuffer();
    if (target->kind == Surface::Kind::TextureLevel) {
        if (!target->texture || target->texture->device != this || !target->texture->framebuffer)
            return Result::InvalidCall;
        framebuffer = target->texture->framebuffer;
    } else if (target != backBuffer.get()) {
        return Result::InvalidCall;
    }
    // Only the back buffer needs flipping: applyProjection draws texture targets upside down, so
    // their row 0 is already the top row.
    const bool bottomUp = target == backBuffer.get();
    const int w = target->getWidth();
    const int h = target->getHeight();
    if (destination->width != w || destination->height != h ||
        (destination->format != Format::X8R8G8B8 && destination->format != Format::A8R8G8B8))
        return Result::InvalidCall;
    flushDraws();

    // Drawn into the window, the back buffer has only the window's part, from its top-left
    // corner; the rest reads as black.
    int readWidth = w;
    int readHeight = h;
    int framebufferHeight = h;
    // e.g. an 800×600 back buffer drawn into a 640×480 window reads 640×480, so the whole
    // destination is first filled with opaque black.
    if (!framebuffer) {
        SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window), &readWidth, &framebufferHeight);
        readWidth = std::max(0, std::min(w, readWidth));
        readHeight = std::max(0, std::min(h, framebufferHeight));
        if (readWidth < w || readHeight < h) {
            const uint8_t black[4] = {0, 0, 0, 255};
            for (size_t i = 0; i + 4 <= destination->pixels.size(); i += 4)
                std::memcpy(destination->pixels.data() + i, black, 4);
        }
    }
    if (gl->hasFramebuffers())
        gl->bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (!framebuffer)
        glReadBuffer(GL_BACK);
    // A row length of w keeps the destination's stride for a narrower read; with h 600 and
    // readHeight 480 the read lands from destination row 120 on, and after the flip the window's
    // top row becomes row 0 with black below row 479.
    glPixelStorei(GL_PACK_ROW_LENGTH, w);
    // Rows come bottom-up: the part's bottom row lands readHeight rows above the picture's.
    glReadPixels(0, framebufferHeight - readHeight, readWidth, readHeight, GL_BGRA, GL_UNSIGNED_BYTE,
                 destination->pixels.data() + static_cast<size_t>(h - readHeight) * w * 4);
    // Returns to the default so later reads are packed tightly.
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    bindTargetFramebuffer();

    // A texture target's rows are already top-down.
    if (bottomUp)
        flipRows(destination->pixels.data(), w, h);
    return Result::Ok;
}

// ---- clears and viewport ----

Result Device::clear(int rectCount, const Rect* rects, uint32_t flags, uint32_t color, float z, uint32_t)
{
    // Only the target, z-buffer and stencil flags are known; a rectCount of 0 clears the whole
    // viewport and needs no rects.
    if (rectCount < 0 || (rectCount > 0 && !rects) || (flags & ~(ClearTarget | ClearZBuffer | ClearStencil)))
        return Result::InvalidCall;
    if ((flags & ClearZBuffer) && !params.autoDepthStencil)
        return Result::InvalidCall;
    if (flags & ClearStencil)
        return Result::InvalidCall; // no stencil buffer is ever made
    flushDraws();
    GLbitfield mask = 0;
    if (flags & ClearTarget) {
        float rgba[4];
        colorWordToFloats(color, rgba);
        glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & ClearZBuffer) {
        // Depth is clamped to 0..1: e.g. 1.5 clears to 1.
        glClearDepth(std::min(1.0f, std::max(0.0f, z)));
        glDepthMask(GL_TRUE); // clears write depth whatever the write state
        // The shadow forgets the depth mask, so applyRenderStates below sends the state's own
        // value again.
        shadow->depthMask = -1;
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    // Nothing to clear, e.g. flags of 0, is not an error.
    if (!mask)
        return Result::Ok;

    // The window may have changed size since the last look; the next draw
    // moves the viewport along when it has.
    refreshDrawableSize();
    // Clears never reach outside the viewport.
    const Rect target{0, 0, targetWidth(), targetHeight()};
    // e.g. a viewport at (100, 50) of 200×100 on a 640×480 target gives the area {100,50,300,150};
    // a rect {0,0,150,80} is then cut to {100,50,150,80}.
    const Rect area = intersect(target, Rect{viewport.x, viewport.y, viewport.x + viewport.width, viewport.y + viewport.height});
    glEnable(GL_SCISSOR_TEST);
    // With no rects the loop runs once over the whole area; each rect is cut to the area, and
    // empty results are skipped.
    for (int i = 0; i < std::max(rectCount, 1); ++i) {
        const Rect r = rectCount > 0 ? intersect(area, rects[i]) : area;
        if (empty(r))
            continue;
        setScissor(r);
        glClear(mask);
    }
    glDisable(GL_SCISSOR_TEST);
    if (flags & ClearZBuffer)
        applyRenderStates(); // puts the depth write state back
    return Result::Ok;
}

// Rows count from the top in the caller's rects and from the bottom in GL: on a 480-high drawable,
// a rect from top 50 to bottom 80 becomes y 400 with height 30. Texture targets are drawn flipped,
// so their rects pass unchanged.
void Device::setScissor(const Rect& r)
{
    if (drawingToTexture())
        glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
    else
        glScissor(r.left, drawableHeight() - r.bottom, r.right - r.left, r.bottom - r.top);
}

Result Device::setViewport(const Viewport& v)
{
    // Both depth bounds must lie within 0..1; the negated form also refuses NaN.
    if (v.width < 0 || v.height < 0 || !(v.minZ >= 0.0f && v.minZ <= 1.0f && v.maxZ >= 0.0f && v.maxZ <= 1.0f))
        return Result::InvalidCall;
    const bool same = v.x == viewport.x && v.y == viewport.y && v.width == viewport.width &&
                      v.height == viewport.height && v.minZ == viewport.minZ && v.maxZ == viewport.maxZ;
    // An unchanged viewport is still applied again when the window's height has moved, since its
    // GL rows are counted from the bottom.
    if (same && !drawingToTexture()) {
        refreshDrawableSize();
        if (drawableHeight() == appliedDrawableHeight)
            return Result::Ok;
    } else if (same) {
        return Result::Ok;
    }
    flushDraws();
    viewport = v;
    applyViewport();
    return Result::Ok;
}

// For the window the y flips: on a 600-high drawable, viewport y 100 with height 200 becomes GL y
// 300. The projection is loaded again because its half-pixel offset depends on the viewport size.
void Device::applyViewport()
{
    if (drawingToTexture()) {
        glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    } else {
        refreshDrawableSize();
        appliedDrawableHeight = drawableHeight();
        // The height used is remembered so present, setViewport and drawPrimitiveUP can tell when
        // the window has changed height since.
        glViewport(viewport.x, appliedDrawableHeight - viewport.y - viewport.height, viewport.width, viewport.height);
    }
    glDepthRange(viewport.minZ, viewport.maxZ);
    applyProjection();
}

// ---- transforms ----

Result Device::setTransform(TransformType type, const float* matrix)
{
    // Only view, projection and the first texture matrix are kept; every other transform type is
    // refused.
    if (!matrix || (type != TransformType::View && type != TransformType::Projection && type != TransformType::Texture0))
        return Result::InvalidCall;
    float* stored = type == TransformType::View ? view : type == TransformType::Projection ? projection : texture0;
    // An identical matrix returns without flushing the batch.
    if (std::memcmp(stored, matrix, sizeof view) == 0)
        return Result::Ok;
    flushDraws();
    switch (type) {
    case TransformType::View:
        std::memcpy(view, matrix, sizeof view);
        // The view matrix alone fills GL's modelview.
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(view);
        return Result::Ok;
    case TransformType::Projection:
        std::memcpy(projection, matrix, sizeof projection);
        applyProjection();
        return Result::Ok;
    case TransformType::Texture0:
        std::memcpy(texture0, matrix, sizeof texture0);
        applyTextureTransform();
        return Result::Ok;
    }
    return Result::InvalidCall;
}

Result Device::getTransform(TransformType type, float* matrix) const
{
    if (!matrix)
        return Result::InvalidCall;
    switch (type) {
    case TransformType::View: std::memcpy(matrix, view, sizeof view); return Result::Ok;
    case TransformType::Projection: std::memcpy(matrix, projection, sizeof projection); return Result::Ok;
    case TransformType::Texture0: std::memcpy(matrix, texture0, sizeof texture0); return Result::Ok;
    }
    return Result::InvalidCall;
}

void Device::applyProjection()
{
    // The same 16 floats serve both APIs (row vectors times the matrix there,
    // the matrix times column vectors here). Three corrections follow the
    // projection, acting on clip coordinates row by row:
    // - half a pixel right and down, since pixel centres lie at integer
    //   coordinates there and at half-integers here;
    // - for texture targets a vertical flip, so that the top row of the
    //   picture is row 0 of the texture;
    // - depth from 0..w to -w..w.
    float m[16];
    std::memcpy(m, projection, sizeof m);
    // e.g. a viewport 800 wide gives halfX 1/800; after the divide by w that moves x by 1/800 in
    // normalized coordinates, which the 400-pixel half width turns into half a pixel.
    const float halfX = viewport.width > 0 ? 1.0f / viewport.width : 0.0f;
    const float halfY = viewport.height > 0 ? 1.0f / viewport.height : 0.0f;
    const bool flip = drawingToTexture();
    // Element r of column c sits at m[4c + r]; adding a multiple of row 3 (w) to rows 0 to 2
    // across every column offsets x, y and z by that multiple of w.
    for (int c = 0; c < 4; ++c) {
        float* col = m + 4 * c;
        const float w = col[3];
        col[0] += halfX * w;
        col[1] -= halfY * w;
        if (flip)
            col[1] = -col[1];
        // Depth 0 (z = 0) becomes -w and depth 1 (z = w) becomes w.
        col[2] = 2.0f * col[2] - w;
    }
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(m);
    glMatrixMode(GL_MODELVIEW);
}

void Device::applyTextureTransform()
{
    // Two coordinates (u, v) enter as (u, v, 1, 0) there and as (u, v, 0, 1)
    // here: the translation moves from elements 8, 9 to 12, 13. Only two
    // results are used there, so q stays 1 here (no projective divide).
    float m[16];
    // Only the two-coordinate count is mapped; any other flags value, disabled included, loads the
    // identity.
    if (stageStates[index(StageState::TextureTransformFlags)] == TextureTransformCount2) {
        std::memcpy(m, texture0, sizeof m);
        m[12] = texture0[8];
        m[13] = texture0[9];
        m[14] = 0.0f;
        // Clearing each column's w entry and setting m[15] to 1 keeps q at 1.
        m[3] = m[7] = m[11] = 0.0f;
        m[15] = 1.0f;
    } else {
        std::memcpy(m, identity, sizeof m);
    }
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(m);
    glMatrixMode(GL_MODELVIEW);
}

// ---- states ----

Result Device::setRenderState(RenderState state, uint32_t value)
{
    // Count marks the end of the enum, not a state; values GLMapping refuses leave the state
    // unchanged.
    if (state == RenderState::Count || !GLMapping::validRenderState(state, value))
        return Result::InvalidCall;
    // An unchanged value costs neither a flush nor a GL call.
    if (renderStates[index(state)] == value)
        return Result::Ok;
    flushDraws();
    renderStates[index(state)] = value;
    // TextureFactor reaches GL as the combiner's constant colour through applyStageStates; the
    // other states go through applyRenderStates.
    if (state == RenderState::TextureFactor)
        applyStageStates();
    else
        applyRenderStates();
    return Result::Ok;
}

uint32_t Device::getRenderState(RenderState state) const
{
    return state == RenderState::Count ? 0 : renderStates[index(state)];
}

// Only stage 0 exists.
Result Device::setTextureStageState(int stage, StageState state, uint32_t value)
{
    if (stage != 0 || state == StageState::Count || !GLMapping::validStageState(state, value))
        return Result::InvalidCall;
    if (stageStates[index(state)] == value)
        return Result::Ok;
    flushDraws();
    stageStates[index(state)] = value;
    // TextureTransformFlags decides whether texture0 is applied; the other stage states feed the
    // combiner.
    if (state == StageState::TextureTransformFlags)
        applyTextureTransform();
    else
        applyStageStates();
    return Result::Ok;
}

uint32_t Device::getTextureStageState(int stage, StageState state) const
{
    return stage != 0 || state == StageState::Count ? 0 : stageStates[index(state)];
}

Result Device::setSamplerState(int sampler, SamplerState state, uint32_t value)
{
    if (sampler != 0 || state == SamplerState::Count || !GLMapping::validSamplerState(state, value))
        return Result::InvalidCall;
    if (samplerStates[index(state)] == value)
        return Result::Ok;
    flushDraws();
    samplerStates[index(state)] = value;
    // With no texture bound the values wait; setTexture applies them when a texture is bound.
    if (boundTexture)
        applySamplerToTexture(boundTexture);
    return Result::Ok;
}

uint32_t Device::getSamplerState(int sampler, SamplerState state) const
{
    return sampler != 0 || state == SamplerState::Count ? 0 : samplerStates[index(state)];
}

void Device::applyAllStates()
{
    // GL may hold anything now: send every state again.
    *shadow = GLShadow();
    // Rows are uploaded and read without padding, matching surface pixel buffers.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glDisable(GL_LIGHTING);
    glDisable(GL_SCISSOR_TEST);
    glShadeModel(GL_SMOOTH);
    // Texturing stays on: with no texture set, whiteTexture stands in.
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glDepthFunc(GL_LEQUAL);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(view);
    // The stage texture is bound before its sampler states, since applySamplerToTexture sets
    // parameters on whatever texture is bound.
    bindStageTexture();
    if (boundTexture)
        applySamplerToTexture(boundTexture);
    bindTargetFramebuffer();
    applyRenderStates();
    applyStageStates();
    applyTextureTransform();
    // The viewport comes last, as it also loads the projection.
    applyViewport();
}

void Device::applyRenderStates()
{
    auto state = [this](RenderState s) { return renderStates[index(s)]; };

    setCapability(shadow->blend, GL_BLEND, state(RenderState::AlphaBlendEnable) != 0);
    GLenum src = GL_ONE, dst = GL_ZERO, srcAlpha = GL_ONE, dstAlpha = GL_ZERO;
    GLenum op = GL_FUNC_ADD, opAlpha = GL_FUNC_ADD;
    GLMapping::blend(state(RenderState::SrcBlend), src);
    GLMapping::blend(state(RenderState::DestBlend), dst);
    GLMapping::blendOperation(state(RenderState::BlendOp), op);
    if (state(RenderState::SeparateAlphaBlendEnable)) {
        GLMapping::blend(state(RenderState::SrcBlendAlpha), srcAlpha);
        GLMapping::blend(state(RenderState::DestBlendAlpha), dstAlpha);
        GLMapping::blendOperation(state(RenderState::BlendOpAlpha), opAlpha);
    } else {
        // Without separate alpha blending, alpha takes the colour factors and operation.
        srcAlpha = src;
        dstAlpha = dst;
        opAlpha = op;
    }
    // Each slot is compared separately (no short cut): every one must take its new value.
    const bool srcChanged = changed(shadow->blendFunc[0], src);
    const bool dstChanged = changed(shadow->blendFunc[1], dst);
    const bool srcAlphaChanged = changed(shadow->blendFunc[2], srcAlpha);
    const bool dstAlphaChanged = changed(shadow->blendFunc[3], dstAlpha);
    if (srcChanged || dstChanged || srcAlphaChanged || dstAlphaChanged)
        gl->blendFuncSeparate(src, dst, srcAlpha, dstAlpha);
    const bool opChanged = changed(shadow->blendEquation[0], op);
    const bool opAlphaChanged = changed(shadow->blendEquation[1], opAlpha);
    if (opChanged || opAlphaChanged)
        gl->blendEquationSeparate(op, opAlpha);

    // Culling names the winding as seen on the picture; a texture target is
    // drawn upside down here, which swaps the winding.
    const uint32_t cull = state(RenderState::CullMode);
    if (cull == CullNone) {
        setCapability(shadow->cullFace, GL_CULL_FACE, false);
    } else {
        const bool cullCounterClockwise = cull == CullCCW;
        const bool flipped = drawingToTexture();
        setCapability(shadow->cullFace, GL_CULL_FACE, true);
        if (changed(shadow->cullFaceMode, GL_BACK))
            glCullFace(GL_BACK);
        // e.g. CullCCW on the window gives front = CW, so counter-clockwise triangles are culled
        // as back faces; on a texture target the flip makes front = CCW.
        const GLenum front = cullCounterClockwise != flipped ? GL_CW : GL_CCW;
        if (changed(shadow->frontFace, front))
            glFrontFace(front);
    }

    // Depth testing needs both ZEnable and a depth buffer; without one, ZEnable has no effect.
    setCapability(shadow->depthTest, GL_DEPTH_TEST, state(RenderState::ZEnable) && params.autoDepthStencil);
    if (changed(shadow->depthMask, state(RenderState::ZWriteEnable) ? 1 : 0))
        glDepthMask(state(RenderState::ZWriteEnable) ? GL_TRUE : GL_FALSE);

    setCapability(shadow->alphaTest, GL_ALPHA_TEST, state(RenderState::AlphaTestEnable) != 0);
    GLenum alphaFunc = GL_ALWAYS;
    GLMapping::compare(state(RenderState::AlphaFunc), alphaFunc);
    const bool funcChanged = changed(shadow->alphaFunc, alphaFunc);
    const bool refChanged = changed(shadow->alphaRef, state(RenderState::AlphaRef));
    // AlphaRef's 0..255 becomes 0..1 for GL: 128 gives about 0.502.
    if (funcChanged || refChanged)
        glAlphaFunc(alphaFunc, state(RenderState::AlphaRef) / 255.0f);
}

// Maps the stage's colour and alpha operations onto GL_COMBINE: each channel gets a function and
// three sources, and the shadow skips any that are unchanged.
void Device::applyStageStates()
{
    auto state = [this](StageState s) { return stageStates[index(s)]; };
    struct Channel {
        uint32_t op, arg0, arg1, arg2;
        GLenum combine, source[3], operand[3], operandValue;
    };
    const Channel channels[2] = {
        {state(StageState::ColorOp), state(StageState::ColorArg0), state(StageState::ColorArg1),
         state(StageState::ColorArg2), GL_COMBINE_RGB, {GL_SRC0_RGB, GL_SRC1_RGB, GL_SRC2_RGB},
         {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB}, GL_SRC_COLOR},
        {state(StageState::AlphaOp), state(StageState::AlphaArg0), state(StageState::AlphaArg1),
         state(StageState::AlphaArg2), GL_COMBINE_ALPHA, {GL_SRC0_ALPHA, GL_SRC1_ALPHA, GL_SRC2_ALPHA},
         {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA}, GL_SRC_ALPHA},
    };
    for (int k = 0; k < 2; ++k) {
        const Channel& c = channels[k];
        GLenum function = GL_REPLACE;
        // Unused source slots keep the diffuse argument, so they compare equal from one call to
        // the next.
        uint32_t sources[3] = {TaDiffuse, TaDiffuse, TaDiffuse};
        switch (c.op) {
        case TopSelectArg1: sources[0] = c.arg1; break;
        case TopSelectArg2: sources[0] = c.arg2; break;
        case TopModulate:
            function = GL_MODULATE;
            sources[0] = c.arg1;
            sources[1] = c.arg2;
            break;
        // GL_INTERPOLATE computes source 0 × source 2 + source 1 × (1 − source 2), so the weight
        // arg0 goes in the third slot.
        case TopLerp: // arg0 * arg1 + (1 - arg0) * arg2
            function = GL_INTERPOLATE;
            sources[0] = c.arg1;
            sources[1] = c.arg2;
            sources[2] = c.arg0;
            break;
        default: break; // a disabled stage passes the vertex colour on
        }
        if (changed(shadow->combine[k], function))
            glTexEnvi(GL_TEXTURE_ENV, c.combine, static_cast<GLint>(function));
        for (int i = 0; i < 3; ++i) {
            GLenum source = GL_PRIMARY_COLOR;
            GLMapping::combineSource(sources[i], source);
            if (changed(shadow->source[k][i], source))
                glTexEnvi(GL_TEXTURE_ENV, c.source[i], static_cast<GLint>(source));
            // The operands are always the plain colour for RGB and the plain alpha for alpha; no
            // complement or alpha-as-colour modifiers are used.
            if (changed(shadow->operand[k][i], c.operandValue))
                glTexEnvi(GL_TEXTURE_ENV, c.operand[i], static_cast<GLint>(c.operandValue));
        }
    }
    // The texture factor is the combiner's constant colour.
    const uint32_t factorWord = renderStates[index(RenderState::TextureFactor)];
    if (changed(shadow->textureFactor, factorWord)) {
        float factor[4];
        colorWordToFloats(factorWord, factor);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
    }
}

// Each array is enabled or disabled only when its shadow differs.
void Device::setClientArrays(bool vertices, bool colors, bool texCoords)
{
    const GLenum names[3] = {GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY};
    const bool on[3] = {vertices, colors, texCoords};
    for (int i = 0; i < 3; ++i) {
        if (!changed(shadow->arrays[i], on[i] ? 1 : 0))
            continue;
        if (on[i])
            glEnableClientState(names[i]);
        else
            glDisableClientState(names[i]);
    }
}

// glFilter and glAddress on the texture remember what GL holds; a value GLMapping cannot map is
// not recorded, so it is tried again next time. The texture must be the one bound to
// GL_TEXTURE_2D.
void Device::applySamplerToTexture(Texture* texture)
{
    // Sampler states belong to the stage; here they live in each texture
    // object, so a texture takes the stage's values whenever it is used.
    const uint32_t filters[2] = {samplerStates[index(SamplerState::MinFilter)],
                                 samplerStates[index(SamplerState::MagFilter)]};
    const uint32_t addresses[2] = {samplerStates[index(SamplerState::AddressU)],
                                   samplerStates[index(SamplerState::AddressV)]};
    const GLenum filterNames[2] = {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER};
    const GLenum addressNames[2] = {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T};
    for (int i = 0; i < 2; ++i) {
        GLint value;
        if (texture->glFilter[i] != filters[i] && GLMapping::textureFilter(filters[i], value)) {
            glTexParameteri(GL_TEXTURE_2D, filterNames[i], value);
            texture->glFilter[i] = filters[i];
        }
        if (texture->glAddress[i] != addresses[i] && GLMapping::textureAddress(addresses[i], value)) {
            glTexParameteri(GL_TEXTURE_2D, addressNames[i], value);
            texture->glAddress[i] = addresses[i];
        }
    }
}

// ---- textures and drawing ----

Result Device::setTexture(int stage, Texture* texture)
{
    // Only stage 0 exists; a texture from another device is refused, and null unbinds.
    if (stage != 0 || (texture && texture->device != this))
        return Result::InvalidCall;
    if (texture == boundTexture)
        return Result::Ok;
    flushDraws();
    boundTexture = texture;
    bindStageTexture();
    if (texture)
        applySamplerToTexture(texture);
    return Result::Ok;
}

void Device::bindStageTexture() { glBindTexture(GL_TEXTURE_2D, boundTexture ? boundTexture->glName : whiteTexture); }

Texture* Device::getTexture(int stage) const { return stage == 0 ? boundTexture : nullptr; }

Result Device::setFVF(uint32_t value)
{
    // A position is required; only a diffuse colour and one set of texture coordinates may come
    // with it.
    if (!(value & FvfXyz) || (value & ~(FvfXyz | FvfDiffuse | FvfTex1)))
        return Result::InvalidCall;
    fvf = value;
    return Result::Ok;
}

Result Device::drawPrimitiveUP(PrimitiveType type, int primitiveCount, const void* vertices, int stride)
{
    GLenum mode = 0;
    int count = 0;
    // primitiveCount is capped at 67,108,864, so a triangle list needs at most 201,326,592
    // vertices.
    if (!vertices || primitiveCount < 0 || primitiveCount > (1 << 26) || !fvf || stride < vertexSize(fvf) ||
        !GLMapping::primitive(type, primitiveCount, mode, count))
        return Result::InvalidCall;
    if (primitiveCount == 0)
        return Result::Ok;
    // Counted even when the draw is only batched.
    primitives += static_cast<uint64_t>(primitiveCount);
    // The window has changed height: pending draws are sent with the old viewport before it moves.
    if (!drawingToTexture() && drawableHeight() != appliedDrawableHeight) {
        flushDraws();
        applyViewport();
    }
    // Joinable primitive types may be merged into one call; a batch that cannot take these
    // vertices is flushed, and if even an empty batch cannot, the draw goes alone.
    if (DrawBatch::joinable(type) && !TestSwitches::noDrawBatching()) {
        if (!batch->accepts(fvf, count))
            flushDraws();
        if (batch->accepts(fvf, count)) {
            batch->add(type, primitiveCount, count, vertices, stride, fvf);
            return Result::Ok;
        }
    }
    flushDraws();
    setVertexArrays(fvf, stride, static_cast<const uint8_t*>(vertices), count);
    glDrawArrays(mode, 0, count);
    ++drawCalls;
    return Result::Ok;
}

// A batch holding a single draw is replayed with its own primitive mode; a batch of several is
// drawn as indexed triangles over the joined vertices.
void Device::flushDraws()
{
    if (batch->empty())
        return;
    setVertexArrays(batch->getFvf(), batch->getStride(), batch->getVertices(), batch->getVertexCount());
    if (batch->isSingle()) {
        GLenum mode = 0;
        int count = 0;
        GLMapping::primitive(batch->getFirstType(), batch->getFirstPrimitiveCount(), mode, count);
        glDrawArrays(mode, 0, count);
    } else {
        const std::vector<uint32_t>& indices = batch->getIndices();
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, indices.data());
    }
    ++drawCalls;
    batch->clear();
}

// Only draws that read or write this texture force a flush.
void Device::flushDrawsUsing(const Texture* texture)
{
    if (texture && (texture == boundTexture || (renderTarget && renderTarget->texture == texture)))
        flushDraws();
}

// Layout: three position floats at byte 0, a 4-byte colour at byte 12 when present, then two
// texture-coordinate floats at byte 12 or 16.
void Device::setVertexArrays(uint32_t layout, int stride, const uint8_t* bytes, int count)
{
    // The arrays stay enabled between draws; the pointers are set every time.
    setClientArrays(true, (layout & FvfDiffuse) != 0, (layout & FvfTex1) != 0);
    glVertexPointer(3, GL_FLOAT, stride, bytes);
    int offset = 12;
    if (layout & FvfDiffuse) {
        if (gl->vertexArrayBgra) {
            glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, bytes + offset);
        } else {
            // The colour word lies in memory as B, G, R, A: reorder for RGBA arrays.
            colorScratch.resize(static_cast<size_t>(count) * 4);
            for (int i = 0; i < count; ++i) {
                const uint8_t* c = bytes + static_cast<size_t>(i) * stride + offset;
                uint8_t* out = colorScratch.data() + i * 4;
                out[0] = c[2];
                out[1] = c[1];
                out[2] = c[0];
                out[3] = c[3];
            }
            glColorPointer(4, GL_UNSIGNED_BYTE, 0, colorScratch.data());
        }
        offset += 4;
    } else {
        // Constant values stand in for arrays the layout lacks.
        glColor4ub(255, 255, 255, 255); // vertices without colour are white
    }
    if (layout & FvfTex1)
        glTexCoordPointer(2, GL_FLOAT, stride, bytes + offset);
    else
        glTexCoord2f(0.0f, 0.0f);
}

// Argument errors return InvalidCall, missing driver support NotAvailable, and lack of memory
// OutOfVideoMemory; texture stays empty on every failure.
Result Device::createTexture(int width, int height, uint32_t usage, Format format, Pool pool,
                             std::unique_ptr<Texture>& texture)
{
    texture.reset();
    GLint internalFormat = 0;
    GLenum pixelFormat = 0;
    const Caps caps = getDeviceCaps();
    if (width <= 0 || height <= 0 || width > caps.maxTextureWidth || height > caps.maxTextureHeight ||
        !GLMapping::textureFormat(format, internalFormat, pixelFormat) || pool == Pool::SystemMem ||
        (usage & ~(UsageDynamic | UsageRenderTarget)))
        return Result::InvalidCall;
    // Dynamic textures cannot be managed or render targets, and render targets must be in the
    // default pool.
    if ((usage & UsageDynamic) && (pool == Pool::Managed || (usage & UsageRenderTarget)))
        return Result::InvalidCall;
    if ((usage & UsageRenderTarget) && pool != Pool::Default)
        return Result::InvalidCall;
    // With such sizes switched off, 640×480 is refused but 512×256 is accepted.
    if (caps.texturePow2 && !caps.textureNonPow2Conditional && (!isPowerOfTwo(width) || !isPowerOfTwo(height)))
        return Result::InvalidCall;
    // A8 and L8 render targets are refused as not available.
    if ((usage & UsageRenderTarget) && (!gl->hasFramebuffers() || format == Format::A8 || format == Format::L8))
        return Result::NotAvailable;

    std::unique_ptr<Texture> created(new Texture(this, width, height, usage, format, pool));
    const uint64_t limit = TestSwitches::textureMemoryLimit();
    // A texture that would take the total past a test limit is refused before any GL work, and is
    // detached from the device before it is freed.
    if (limit > 0 && textureBytesInUse() + created->byteSize() > limit) {
        created->device = nullptr;
        return Result::OutOfVideoMemory;
    }

    clearGLErrors();
    glGenTextures(1, &created->glName);
    glBindTexture(GL_TEXTURE_2D, created->glName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // The recorded values match the parameters just set, so applySamplerToTexture sends only
    // differences.
    created->glFilter[0] = created->glFilter[1] = FilterPoint;
    created->glAddress[0] = created->glAddress[1] = AddressWrap;
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, pixelFormat, GL_UNSIGNED_BYTE, nullptr);
    const GLenum error = glGetError();
    bindStageTexture();
    // From here the texture is registered, so its destructor frees what it holds.
    textures.insert(created.get());
    if (error == GL_OUT_OF_MEMORY)
        return Result::OutOfVideoMemory;
    if (error != GL_NO_ERROR)
        return Result::InvalidCall;

    // The texture gets its own framebuffer with itself as the only colour attachment; the current
    // target is bound again before the status is acted on.
    if (usage & UsageRenderTarget) {
        gl->genFramebuffers(1, &created->framebuffer);
        gl->bindFramebuffer(GL_FRAMEBUFFER, created->framebuffer);
        gl->framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, created->glName, 0);
        const GLenum status = gl->checkFramebufferStatus(GL_FRAMEBUFFER);
        bindTargetFramebuffer();
        if (status != GL_FRAMEBUFFER_COMPLETE)
            return Result::NotAvailable;
    }
    texture = std::move(created);
    return Result::Ok;
}

// Unregisters a texture: its context is made current so the deletes reach it, draws that use it
// are sent, stage 0 lets go of it, and if it was the render target the back buffer becomes the
// target again.
void Device::textureDestroyed(Texture* texture)
{
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window), static_cast<SDL_GLContext>(context));
    flushDrawsUsing(texture);
    if (boundTexture == texture)
        setTexture(0, nullptr);
    if (renderTarget && renderTarget->texture == texture) {
        renderTarget = backBuffer.get();
        bindTarget();
    }
    deleteTextureNames(texture);
    textures.erase(texture);
}

// The names are zeroed, so a second call deletes nothing.
void Device::deleteTextureNames(Texture* texture)
{
    if (texture->framebuffer)
        gl->deleteFramebuffers(1, &texture->framebuffer);
    if (texture->glName)
        glDeleteTextures(1, &texture->glName);
    texture->framebuffer = 0;
    texture->glName = 0;
}

// rowLength is the source row width in pixels, so a rect can come from inside a wider image; draws
// using the texture are sent before its contents change.
void Device::uploadRect(Texture* texture, const Rect& rect, const uint8_t* pixels, int rowLength)
{
    GLint internalFormat = 0;
    GLenum pixelFormat = 0;
    GLMapping::textureFormat(texture->format, internalFormat, pixelFormat);
    flushDrawsUsing(texture);
    glBindTexture(GL_TEXTURE_2D, texture->glName);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    glTexSubImage2D(GL_TEXTURE_2D, 0, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                    pixelFormat, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    bindStageTexture();
}

// Reads all of level 0 in the texture's own pixel format, so pixels must hold the whole image.
void Device::readTexture(Texture* texture, uint8_t* pixels)
{
    GLint internalFormat = 0;
    GLenum pixelFormat = 0;
    GLMapping::textureFormat(texture->format, internalFormat, pixelFormat);
    flushDrawsUsing(texture);
    glBindTexture(GL_TEXTURE_2D, texture->glName);
    glGetTexImage(GL_TEXTURE_2D, 0, pixelFormat, GL_UNSIGNED_BYTE, pixels);
    bindStageTexture();
}

Result Device::createOffscreenPlainSurface(int width, int height, Format format, Pool pool,
                                          std::unique_ptr<Surface>& surface)
{
    surface.reset();
    // Sides go up to 32768; 32768 × 32768 at 4 bytes is 4 GB, hence the size_t multiply below.
    const int limit = 1 << 15;
    if (width <= 0 || height <= 0 || width > limit || height > limit || bytesPerPixel(format) == 0 ||
        pool != Pool::SystemMem)
        return Result::InvalidCall;
    if (format == Format::A8 && TestSwitches::noA8Surfaces())
        return Result::NotAvailable;
    // A failed allocation becomes OutOfMemory instead of an exception.
    try {
        std::unique_ptr<Surface> created(new Surface(Surface::Kind::SystemMemory, nullptr, nullptr, width, height, format));
        created->pixels = StagingPool::take(static_cast<size_t>(width) * height * bytesPerPixel(format));
        surface = std::move(created);
    } catch (const std::bad_alloc&) {
        return Result::OutOfMemory;
    }
    return Result::Ok;
}

// e.g. srcRect {10,20,74,84} from a 256-wide source copies 64×64 pixels starting at byte (20 × 256
// + 10) × bpp.
Result Device::updateSurface(Surface* source, const Rect* srcRect, Surface* destination, const Point* dstPoint)
{
    if (!source || !destination || source->kind != Surface::Kind::SystemMemory || source->locked ||
        destination->kind != Surface::Kind::TextureLevel || !destination->texture)
        return Result::InvalidCall;
    Texture* texture = destination->texture;
    if (texture->device != this || texture->pool != Pool::Default || texture->locked || texture->format != source->format)
        return Result::InvalidCall;
    const Rect r = srcRect ? *srcRect : Rect{0, 0, source->width, source->height};
    const Point at = dstPoint ? *dstPoint : Point{0, 0};
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    // Comparing at.x with width − w avoids the overflow that at.x + w could reach.
    if (r.left < 0 || r.top < 0 || w <= 0 || h <= 0 || r.right > source->width || r.bottom > source->height ||
        at.x < 0 || at.y < 0 || at.x > texture->width - w || at.y > texture->height - h)
        return Result::InvalidCall;
    const int bpp = bytesPerPixel(source->format);
    const uint8_t* start = source->pixels.data() + (static_cast<size_t>(r.top) * source->width + r.left) * bpp;
    // source->width as the row length lets GL step over whole source rows.
    uploadRect(texture, Rect{at.x, at.y, at.x + w, at.y + h}, start, source->width);
    return Result::Ok;
}

// ---- shaders ----

Result Device::createPixelShader(const void*, size_t, std::unique_ptr<Shader>& shader)
{
    shader.reset(); // Direct3D 9 byte code has no way to run here
    return Result::InvalidCall;
}

Result Device::createVertexShader(const void*, size_t, std::unique_ptr<Shader>& shader)
{
    shader.reset();
    return Result::InvalidCall;
}

// Only a null shader, meaning the fixed-function pipeline, is accepted.
Result Device::setPixelShader(Shader* shader) { return shader ? Result::InvalidCall : Result::Ok; }

Result Device::setVertexShader(Shader* shader) { return shader ? Result::InvalidCall : Result::Ok; }

Result Device::setShaderConstants(ShaderType type, ShaderConstantType kind, int startRegister, const void* data, int count)
{
    // Float registers number 224 for pixel shaders and 256 for vertex shaders; int and bool
    // registers number 16.
    const int registers = kind == ShaderConstantType::Float ? floatRegisters[type == ShaderType::Vertex ? 1 : 0]
                                                            : smallRegisters;
    // Comparing startRegister with registers − count avoids an overflowing sum: start 220 with
    // count 8 on pixel floats fails, since 220 > 216.
    if (!data || startRegister < 0 || count < 0 || startRegister > registers - count)
        return Result::InvalidCall;
    return Result::Ok; // no shader can run, so nothing reads them
}

} // namespace kelmd3d9
