#pragma once

#include "kelmd3d9/Types.h"

#include <cstdint>
#include <vector>

namespace kelmd3d9 {

// Consecutive triangle draws made under the same states, held to reach the driver
// as one draw. Vertices are copied as they come, tightly packed. While one draw is
// held it goes out as it came; once others join, every draw becomes indexed
// triangles in the order the driver splits strips and fans itself, so the picture
// stays what separate draws would give.
class DrawBatch {
public:
    // More than this goes out in several draws (or alone, for one larger draw).
    static constexpr int MaxVertices = 1 << 18;

    // Triangle lists, strips and fans join; lines and points are drawn alone.
    static bool joinable(PrimitiveType type);

    bool empty() const { return draws == 0; }
    // Whether a draw of this layout and size fits with what is held.
    bool accepts(uint32_t fvf, int vertexCount) const;
    void add(PrimitiveType type, int primitiveCount, int vertexCount, const void* vertices, int stride, uint32_t fvf);
    void clear();

    uint32_t getFvf() const { return fvf; }
    int getStride() const { return stride; }
    int getVertexCount() const { return vertexCount; }
    const uint8_t* getVertices() const { return vertices.data(); }
    // One draw held: it goes out as it came, with this kind and count.
    bool isSingle() const { return draws == 1; }
    PrimitiveType getFirstType() const { return firstType; }
    int getFirstPrimitiveCount() const { return firstPrimitiveCount; }
    // Several draws held: their triangles.
    const std::vector<uint32_t>& getIndices() const { return indices; }

private:
    void appendTriangles(PrimitiveType type, int first, int count);

    std::vector<uint8_t> vertices;
    std::vector<uint32_t> indices;
    uint32_t fvf = 0;
    int stride = 0;
    int vertexCount = 0;
    int draws = 0;
    PrimitiveType firstType = PrimitiveType::TriangleList;
    int firstPrimitiveCount = 0;
    int firstVertexCount = 0;
};

} // namespace kelmd3d9
