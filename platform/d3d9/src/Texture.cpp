/*
 * Implements textures that the device creates and uploads. A lock hands out a tightly packed copy
 * of one rectangle of level 0. It holds the old contents unless the caller discards them. On
 * unlock the rectangle is sent back to the device. The texture also owns its single level surface
 * and tells the device when it is destroyed.
 */
#include "kelmd3d9/Texture.h"

#include "kelmd3d9/Device.h"
#include "kelmd3d9/Surface.h"

#include <cstring>

namespace kelmd3d9 {

Texture::Texture(Device* d, int w, int h, uint32_t u, Format f, Pool p)
    : device(d), width(w), height(h), usage(u), format(f), pool(p)
{
}

Texture::~Texture()
{
    if (device)
        device->textureDestroyed(this);
}

uint64_t Texture::byteSize() const
{
    // The multiplication is done in 64 bits, so a large texture such as 65536 x 65536 x 4 does not
    // overflow 32 bits.
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * static_cast<uint64_t>(bytesPerPixel(format));
}

Result Texture::lockRect(int level, LockedRect& out, const Rect* rect, uint32_t flags)
{
    // Only level 0 exists. Render targets cannot be locked, and the texture must already have a GL
    // name, because the lock reads from it and the unlock uploads to it.
    if (level != 0 || locked || !device || !glName || (usage & UsageRenderTarget))
        return Result::InvalidCall;
    if (pool == Pool::Default && !(usage & UsageDynamic))
        return Result::InvalidCall;
    const Rect r = rect ? *rect : Rect{0, 0, width, height};
    if (r.left < 0 || r.top < 0 || r.right > width || r.bottom > height || r.right <= r.left || r.bottom <= r.top)
        return Result::InvalidCall;

    const int bpp = bytesPerPixel(format);
    // Unlike Surface::lockRect, the pitch is the rectangle's own width, not the texture's; for
    // example, a 3-pixel-wide rect of a 4-byte format has a pitch of 12.
    const size_t pitch = static_cast<size_t>(r.right - r.left) * bpp;
    const size_t rows = static_cast<size_t>(r.bottom - r.top);
    try {
        lockBuffer.assign(pitch * rows, 0);
        if (!(flags & LockDiscard)) {
            // Keep the old contents: read the level back and take the rectangle.
            std::vector<uint8_t> all(static_cast<size_t>(byteSize()));
            // The whole level is read back, even for a small rectangle, and then the rectangle's
            // rows are copied out of it.
            device->readTexture(this, all.data());
            const size_t fullPitch = static_cast<size_t>(width) * bpp;
            for (size_t y = 0; y < rows; ++y)
                std::memcpy(lockBuffer.data() + y * pitch, all.data() + (r.top + y) * fullPitch + r.left * bpp, pitch);
        }
    } catch (const std::bad_alloc&) {
        // On allocation failure the texture stays unlocked, so the caller may try again.
        return Result::OutOfMemory;
    }
    locked = true;
    lockedRect = r;
    out.pitch = static_cast<int>(pitch);
    out.bits = lockBuffer.data();
    return Result::Ok;
}

Result Texture::unlockRect(int level)
{
    if (level != 0 || !locked)
        return Result::InvalidCall;
    locked = false;
    if (device && glName)
        device->uploadRect(this, lockedRect, lockBuffer.data(), lockedRect.right - lockedRect.left);
    // Small rectangles (glyphs, video frames) come back often: keep their buffer.
    if (lockBuffer.capacity() > (1u << 20))
        std::vector<uint8_t>().swap(lockBuffer);
    return Result::Ok;
}

// The surface is made on first request and kept by the texture; repeated calls return the same
// pointer, and the caller does not own it.
Result Texture::getSurfaceLevel(int level, Surface** surface)
{
    if (level != 0 || !surface)
        return Result::InvalidCall;
    if (!level0)
        level0.reset(new Surface(Surface::Kind::TextureLevel, device, this, width, height, format));
    *surface = level0.get();
    return Result::Ok;
}

} // namespace kelmd3d9
