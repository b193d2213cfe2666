#include "kelmd3d9/WindowPicture.h"

#include <cstddef>

namespace kelmd3d9 {

namespace {
bool keepOn = false;
} // namespace

uint32_t WindowPicture::rgb(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    const uint8_t* p = pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
    return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
}

void WindowPicture::keep(bool on)
{
    keepOn = on;
    if (!on)
        lastKept() = WindowPicture();
}

bool WindowPicture::keeping() { return keepOn; }

const WindowPicture& WindowPicture::last() { return lastKept(); }

WindowPicture& WindowPicture::lastKept()
{
    static WindowPicture kept;
    return kept;
}

} // namespace kelmd3d9
