#pragma once

#include "kelmd3d9/Types.h"

#include <memory>
#include <string>

namespace kelmd3d9 {

class Device;

// The entry object: lists the display modes and creates the device.
class Direct3D {
public:
    // Starts the video system; null when it cannot start.
    static std::unique_ptr<Direct3D> create();
    ~Direct3D();

    Direct3D(const Direct3D&) = delete;
    Direct3D& operator=(const Direct3D&) = delete;

    // The display modes of the first display in the given back-buffer format
    // (only X8R8G8B8 has any), smallest first; one entry per size and rate.
    int getAdapterModeCount(Format format) const;
    Result enumAdapterModes(Format format, int index, DisplayMode& mode) const;

    // Creates the device drawing into params.deviceWindow, an SDL_Window*
    // made with SDL_WINDOW_OPENGL. On failure getLastError says why.
    Result createDevice(const PresentParameters& params, std::unique_ptr<Device>& device);

    const std::string& getLastError() const { return lastError; }

private:
    Direct3D() = default;
    std::string lastError;
};

} // namespace kelmd3d9
