#pragma once

#include <cstdint>
#include <vector>

namespace kelmd3d9 {

// What a window showed at a present: the picture as a person sees it, scaled, with its bars,
// rather than the back buffer it came from. Kept for tests only (see DeviceSeam), since reading
// it back costs every present.
struct WindowPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // top row first, as B, G, R, X bytes

    // The pixel's B, G, R bytes as 0xRRGGBB; 0 outside the picture.
    uint32_t rgb(int x, int y) const;
};

} // namespace kelmd3d9
