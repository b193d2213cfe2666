#pragma once

#include <cstdint>

namespace kelmd3d9 {

// Process-wide switches that make the device behave like weaker hardware, so
// that the fallbacks of its callers can be tested. All off by default.
class TestSwitches {
public:
    // Each way a driver can refuse the back buffer's picture of its own; the device then
    // draws into the window unscaled, as it does on such a driver.
    enum class BackBufferRefusal {
        None,
        NoBlit,       // framebuffer objects but no blit between them
        TooLarge,     // a side over the driver's texture limit
        OutOfMemory,  // the driver runs out of memory making it
        Incomplete,   // the driver calls the framebuffer incomplete
    };
    static void setBackBufferRefusal(BackBufferRefusal refusal);
    static BackBufferRefusal backBufferRefusal();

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
