#pragma once

#include "kelmd3d9/Types.h"

#include <cstdint>
#include <vector>

namespace kelmd3d9 {

class Device;
class Texture;

// A two-dimensional pixel area: the device's back buffer, level 0 of a
// texture, or a plain surface in system memory. Rows run top row first.
class Surface {
public:
    enum class Kind { BackBuffer, TextureLevel, SystemMemory };

    // A system-memory surface leaves its pixels to the next one of its size.
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    Kind getKind() const { return kind; }
    // The back buffer reports its own size, or the window's drawable size when it has none.
    int getWidth() const;
    int getHeight() const;
    Format getFormat() const { return format; }
    // The texture this surface is level 0 of; null for the others.
    Texture* getTexture() const { return texture; }

    // CPU access to system-memory surfaces (the whole surface when rect is null).
    Result lockRect(LockedRect& locked, const Rect* rect, uint32_t flags);
    Result unlockRect();

private:
    friend class Device;
    friend class Texture;

    Surface(Kind kind, Device* device, Texture* texture, int width, int height, Format format);

    Kind kind;
    Device* device;
    Texture* texture;
    int width;
    int height;
    Format format;
    std::vector<uint8_t> pixels; // system memory only
    bool locked = false;
};

} // namespace kelmd3d9
