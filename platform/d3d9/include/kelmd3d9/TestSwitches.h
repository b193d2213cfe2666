#pragma once

#include <cstdint>

namespace kelmd3d9 {

// Process-wide switches that make the device behave like weaker hardware, so
// that the fallbacks of its callers can be tested. All off by default.
class TestSwitches {
public:
    // Caps report power-of-two textures only, and textures with other sides fail to create.
    static void setNoNonPow2Textures(bool on);
    static bool noNonPow2Textures();

    // System-memory surfaces of format A8 fail to create.
    static void setNoA8Surfaces(bool on);
    static bool noA8Surfaces();

    // Texture memory in bytes; creating a texture beyond it gives
    // OutOfVideoMemory. 0 means no limit.
    static void setTextureMemoryLimit(uint64_t bytes);
    static uint64_t textureMemoryLimit();

    // Every draw reaches the driver on its own, as sent: the reference that joined
    // draws are compared with.
    static void setNoDrawBatching(bool on);
    static bool noDrawBatching();

    // Back to the defaults.
    static void reset();
};

} // namespace kelmd3d9
