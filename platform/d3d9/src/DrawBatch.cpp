/*
 * Collects joinable draws into one packed vertex buffer. add copies each draw's vertices, and from
 * the second draw on it rewrites every held draw as indexed triangles. clear readies the batch for
 * the next run.
 */
#include "DrawBatch.h"

#include <cstring>

namespace kelmd3d9 {

bool DrawBatch::joinable(PrimitiveType type)
{
    return type == PrimitiveType::TriangleList || type == PrimitiveType::TriangleStrip ||
           type == PrimitiveType::TriangleFan;
}

bool DrawBatch::accepts(uint32_t layout, int count) const
{
    // The subtraction keeps the total within MaxVertices without adding the counts; an empty batch
    // takes any layout.
    return count <= MaxVertices - vertexCount && (draws == 0 || layout == fvf);
}

void DrawBatch::add(PrimitiveType type, int primitiveCount, int count, const void* source, int sourceStride,
                    uint32_t layout)
{
    if (draws == 0) {
        fvf = layout;
        stride = vertexSize(layout);
        firstType = type;
        firstPrimitiveCount = primitiveCount;
        firstVertexCount = count;
    } else if (draws == 1) {
        // A second draw joins: the first one turns into triangles too.
        appendTriangles(firstType, 0, firstVertexCount);
    }
    const size_t at = vertices.size();
    vertices.resize(at + static_cast<size_t>(count) * stride);
    const auto* from = static_cast<const uint8_t*>(source);
    // With equal strides the vertices copy as one block; otherwise each vertex copies only its
    // first stride bytes.
    if (sourceStride == stride) {
        std::memcpy(vertices.data() + at, from, static_cast<size_t>(count) * stride);
    } else {
        for (int i = 0; i < count; ++i)
            std::memcpy(vertices.data() + at + static_cast<size_t>(i) * stride, from + static_cast<size_t>(i) * sourceStride,
                        stride);
    }
    // The first draw's indices are written only when a second draw joins, so a lone draw builds
    // none; later draws index from vertexCount, where their vertices were just placed.
    if (draws > 0)
        appendTriangles(type, vertexCount, count);
    vertexCount += count;
    ++draws;
}

void DrawBatch::appendTriangles(PrimitiveType type, int first, int count)
{
    const uint32_t base = static_cast<uint32_t>(first);
    switch (type) {
    case PrimitiveType::TriangleList:
        for (int i = 0; i + 2 < count; i += 3) {
            const uint32_t v = base + static_cast<uint32_t>(i);
            indices.insert(indices.end(), {v, v + 1, v + 2});
        }
        break;
    case PrimitiveType::TriangleStrip:
        // Every other triangle swaps its first two vertices, keeping the winding and the last vertex.
        for (int i = 0; i + 2 < count; ++i) {
            const uint32_t v = base + static_cast<uint32_t>(i);
            // For example, at base 0 a five-vertex strip gives (0,1,2), (2,1,3), (2,3,4).
            if (i & 1)
                indices.insert(indices.end(), {v + 1, v, v + 2});
            else
                indices.insert(indices.end(), {v, v + 1, v + 2});
        }
        break;
    case PrimitiveType::TriangleFan:
        for (int i = 0; i + 2 < count; ++i) {
            const uint32_t v = base + static_cast<uint32_t>(i);
            // Every fan triangle starts at the fan's first vertex: five vertices at base 10 give
            // (10,11,12), (10,12,13), (10,13,14).
            indices.insert(indices.end(), {base, v + 1, v + 2});
        }
        break;
    default: break;
    }
}

void DrawBatch::clear()
{
    vertices.clear();
    indices.clear();
    vertexCount = 0;
    draws = 0;
}

} // namespace kelmd3d9
