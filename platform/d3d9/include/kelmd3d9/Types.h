#pragma once

#include <cstdint>

namespace kelmwin {
class Presentation;
}

namespace kelmd3d9 {

// What a device call reports. Only Ok is success.
enum class Result {
    Ok,
    InvalidCall,          // bad argument or a call the object does not allow
    NotAvailable,         // the device cannot do this (format, feature)
    OutOfMemory,          // main memory ran out
    OutOfVideoMemory,     // texture memory ran out; freeing memory and retrying may help
    DeviceLost,
    DeviceNotReset,
    DriverInternalError,
    WasStillDrawing
};

inline bool succeeded(Result r) { return r == Result::Ok; }
inline bool failed(Result r) { return r != Result::Ok; }

// Pixel formats, named by their channels from the most significant byte of a
// little-endian word: A8R8G8B8 lies in memory as B, G, R, A.
enum class Format {
    Unknown,
    A8R8G8B8,
    X8R8G8B8, // alpha byte ignored; sampled as opaque
    A8,       // sampled as (0, 0, 0, a)
    L8        // sampled as (l, l, l, 1)
};

// Bytes per pixel of a format; 0 for Unknown.
int bytesPerPixel(Format format);

enum class Pool { Default, Managed, SystemMem };

// Texture usage flags.
enum Usage : uint32_t {
    UsageNone = 0,
    UsageDynamic = 1,      // lockable in the default pool
    UsageRenderTarget = 2  // can be drawn into through its level surface
};

// Lock flags. Discard: the old contents need not be kept. DoNotWait: never block.
enum LockFlags : uint32_t { LockNone = 0, LockDiscard = 1, LockDoNotWait = 2 };

// Clear flags.
enum ClearFlags : uint32_t { ClearTarget = 1, ClearZBuffer = 2, ClearStencil = 4 };

// Vertex layout flags; fields lie in this order: position (3 floats), colour
// word (0xAARRGGBB), one pair of texture coordinates (2 floats).
enum VertexFormat : uint32_t { FvfXyz = 1, FvfDiffuse = 2, FvfTex1 = 4 };

// Size in bytes of one vertex of a layout.
int vertexSize(uint32_t fvf);

enum class PrimitiveType { TriangleList = 1, TriangleStrip, TriangleFan, LineList, LineStrip, PointList };

enum class TransformType { View, Projection, Texture0 };

// A rectangle in pixels; right and bottom are exclusive.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct Point {
    int x = 0;
    int y = 0;
};

// The area drawn into, with the top-left corner as origin, and its depth range.
struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
};

// Locked pixels: row r starts at bits + r * pitch.
struct LockedRect {
    int pitch = 0;
    void* bits = nullptr;
};

struct Caps {
    int maxTextureWidth = 0;
    int maxTextureHeight = 0;
    bool texturePow2 = false;              // sides must be powers of two...
    bool textureNonPow2Conditional = false; // ...unless this is set too (then with restrictions)
};

struct DisplayMode {
    int width = 0;
    int height = 0;
    int refreshRate = 0;
};

struct PresentParameters {
    void* deviceWindow = nullptr;   // the SDL_Window* drawn into
    int backBufferWidth = 0;        // 0: the window's size
    int backBufferHeight = 0;
    // How the window shows its picture: the window layer's, owned by the window (it must outlive
    // the device). The window shows that picture's size from the back buffer's top-left corner (a
    // back buffer of the display's size, its client part), and the device says there whether it
    // can scale. Null: the picture is all of the back buffer.
    kelmwin::Presentation* presentation = nullptr;
    Format backBufferFormat = Format::X8R8G8B8;
    bool windowed = true;
    bool vsync = true;              // every present waits for the vertical retrace
    bool autoDepthStencil = false;  // a 16-bit depth buffer
};

} // namespace kelmd3d9
