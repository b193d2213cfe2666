/*
 * Sizes derived from the format and vertex layout flags.
 */
#include "kelmd3d9/Types.h"

namespace kelmd3d9 {

int bytesPerPixel(Format format)
{
    switch (format) {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
        return 4;
    case Format::A8:
    case Format::L8:
        return 1;
    case Format::Unknown:
        break;
    }
    return 0;
}

// Position 12, colour 4 and one texture coordinate pair 8; for example, XYZ|DIFFUSE|TEX1 gives 24,
// and other bits add nothing.
int vertexSize(uint32_t fvf)
{
    int size = 0;
    if (fvf & FvfXyz)
        size += 12;
    if (fvf & FvfDiffuse)
        size += 4;
    if (fvf & FvfTex1)
        size += 8;
    return size;
}

} // namespace kelmd3d9
