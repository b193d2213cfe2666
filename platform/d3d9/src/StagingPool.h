#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelmd3d9 {

// Pixel buffers of system-memory surfaces that went away, kept for the next surface of the
// same size: a video frame written every frame would otherwise allocate, clear and fault in
// megabytes each time. Shared by every device and thread; a taken buffer keeps whatever it
// held (a new plain surface's contents are undefined).
class StagingPool {
public:
    // A buffer of exactly size bytes: a kept one when there is one, else a new cleared one.
    static std::vector<uint8_t> take(size_t size);
    // Keeps a large enough buffer while the pool has room; frees it otherwise.
    static void give(std::vector<uint8_t>&& buffer);
    // Frees every kept buffer.
    static void clear();
    // Bytes kept now.
    static size_t keptBytes();
};

} // namespace kelmd3d9
