/*
 * Implements surfaces of three kinds, which behave differently. System-memory surfaces own a pixel
 * buffer that can be locked and written directly. When destroyed, they hand that buffer to the
 * staging pool for reuse. Back-buffer surfaces ask the device for their size each time.
 * Texture-level surfaces only record the texture and size they were made with.
 */
#include "kelmd3d9/Surface.h"

#include "kelmd3d9/Device.h"
#include "StagingPool.h"

namespace kelmd3d9 {

Surface::Surface(Kind k, Device* d, Texture* t, int w, int h, Format f)
    : kind(k), device(d), texture(t), width(w), height(h), format(f)
{
}

Surface::~Surface()
{
    // Only system-memory surfaces own pixels worth keeping; the pool itself rejects buffers that
    // are too small or too large.
    if (kind == Kind::SystemMemory)
        StagingPool::give(std::move(pixels));
}

int Surface::getWidth() const
{
    if (kind == Kind::BackBuffer && device) {
        int w = 0;
        int h = 0;
        device->backBufferSize(w, h);
        return w;
    }
    return width;
}

int Surface::getHeight() const
{
    if (kind == Kind::BackBuffer && device) {
        // Asked afresh: without a picture of its own the back buffer follows the window.
        int w = 0;
        int h = 0;
        device->backBufferSize(w, h);
        return h;
    }
    return height;
}

// The lock flags are ignored. The returned pitch is the full row width, and bits points inside the
// surface's own buffer, so writes land in place. For example, for width 100, 4 bytes per pixel and
// a rect starting at left 10, top 2, the offset is (2*100+10)*4 = 840.
Result Surface::lockRect(LockedRect& out, const Rect* rect, uint32_t)
{
    if (kind != Kind::SystemMemory || locked)
        return Result::InvalidCall;
    const Rect r = rect ? *rect : Rect{0, 0, width, height};
    if (r.left < 0 || r.top < 0 || r.right > width || r.bottom > height || r.right <= r.left || r.bottom <= r.top)
        return Result::InvalidCall;
    const int bpp = bytesPerPixel(format);
    out.pitch = width * bpp;
    out.bits = pixels.data() + (static_cast<size_t>(r.top) * width + r.left) * bpp;
    locked = true;
    return Result::Ok;
}

Result Surface::unlockRect()
{
    // Nothing is uploaded on unlock, because the caller wrote straight into the surface's pixels.
    if (!locked)
        return Result::InvalidCall;
    locked = false;
    return Result::Ok;
}

} // namespace kelmd3d9
