/*
 * Reads one pixel of a captured window picture as 0xRRGGBB, giving 0 off the picture.
 */
#include "kelmd3d9/WindowPicture.h"

#include <cstddef>

namespace kelmd3d9 {

uint32_t WindowPicture::rgb(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    const uint8_t* p = pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
    return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
}

} // namespace kelmd3d9
