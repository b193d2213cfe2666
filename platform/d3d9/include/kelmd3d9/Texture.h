#pragma once

#include "kelmd3d9/Types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kelmd3d9 {

class Device;
class Surface;

// A device texture of one level. Rows are stored top row first; texture
// coordinate (0, 0) is the top-left corner.
class Texture {
public:
    ~Texture();

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    Format getFormat() const { return format; }
    uint32_t getUsage() const { return usage; }
    Pool getPool() const { return pool; }

    // CPU access to a rectangle of level 0 (the whole level when rect is null).
    // Allowed in the managed pool and for dynamic textures; never for render
    // targets. With LockDiscard the locked memory starts undefined; otherwise
    // it holds the texture's pixels. Only the locked rectangle is uploaded by
    // unlockRect.
    Result lockRect(int level, LockedRect& locked, const Rect* rect, uint32_t flags);
    Result unlockRect(int level);

    // Level 0 as a surface: the target of updateSurface and, for render
    // targets, of setRenderTarget. Owned by the texture.
    Result getSurfaceLevel(int level, Surface** surface);

private:
    friend class Device;
    friend class Surface;

    Texture(Device* device, int width, int height, uint32_t usage, Format format, Pool pool);
    uint64_t byteSize() const;

    Device* device;
    int width;
    int height;
    uint32_t usage;
    Format format;
    Pool pool;

    unsigned int glName = 0;
    unsigned int framebuffer = 0;   // render targets only
    // Sampler values last given to this texture object.
    uint32_t glFilter[2] = {0, 0};  // min, mag
    uint32_t glAddress[2] = {0, 0}; // u, v

    std::unique_ptr<Surface> level0;
    bool locked = false;
    Rect lockedRect;
    std::vector<uint8_t> lockBuffer;
};

} // namespace kelmd3d9
