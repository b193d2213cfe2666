#pragma once

#include <cstdint>
#include <vector>

namespace kelmd3d9 {

// What a window showed at a present: the picture as a person sees it, scaled, with its bars,
// rather than the back buffer it came from. Kept only while asked for, since reading it back
// costs every present; for tests.
class WindowPicture {
public:
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // top row first, as B, G, R, X bytes

    // The pixel's B, G, R bytes as 0xRRGGBB; 0 outside the picture.
    uint32_t rgb(int x, int y) const;

    // Whether every present of any device keeps what its window shows, from now on.
    static void keep(bool on);
    static bool keeping();
    // The last one kept; empty when none was.
    static const WindowPicture& last();

private:
    friend class Device;
    static WindowPicture& lastKept();
};

} // namespace kelmd3d9
