/*
 * Offers Direct3D-style adapter queries and device creation over SDL's video subsystem: create
 * starts the subsystem and the destructor stops it. The mode queries accept only X8R8G8B8 and
 * re-read the first display's modes on every call. createDevice checks the window passed in the
 * present parameters, then hands setup to Device and leaves a message in lastError on failure.
 */
#include "kelmd3d9/Direct3D.h"

#include "kelmd3d9/Device.h"

#include <SDL.h>

#include <vector>

namespace kelmd3d9 {

std::unique_ptr<Direct3D> Direct3D::create()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return nullptr;
    return std::unique_ptr<Direct3D>(new Direct3D());
}

Direct3D::~Direct3D()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

namespace {

// The first display's modes, smallest first, without the empty ones some
// video drivers report.
std::vector<DisplayMode> displayModes()
{
    std::vector<DisplayMode> modes;
    const int count = SDL_GetNumDisplayModes(0);
    // SDL lists modes largest first, so walking backwards gives smallest first; an error count of
    // -1 makes the loop run zero times.
    for (int i = count - 1; i >= 0; --i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w > 0 && mode.h > 0)
            modes.push_back(DisplayMode{mode.w, mode.h, mode.refresh_rate});
    }
    return modes;
}

} // namespace

int Direct3D::getAdapterModeCount(Format format) const
{
    if (format != Format::X8R8G8B8)
        return 0;
    return static_cast<int>(displayModes().size());
}

Result Direct3D::enumAdapterModes(Format format, int index, DisplayMode& mode) const
{
    if (format != Format::X8R8G8B8)
        return Result::InvalidCall;
    const std::vector<DisplayMode> modes = displayModes();
    if (index < 0 || index >= static_cast<int>(modes.size()))
        return Result::InvalidCall;
    mode = modes[index];
    return Result::Ok;
}

Result Direct3D::createDevice(const PresentParameters& params, std::unique_ptr<Device>& device)
{
    device.reset();
    lastError.clear();
    auto* window = static_cast<SDL_Window*>(params.deviceWindow);
    if (!window) {
        lastError = "no window given";
        return Result::InvalidCall;
    }
    // Only windows made with SDL_WINDOW_OPENGL pass, and the check runs before any Device is
    // built.
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) {
        lastError = "the window was not created for OpenGL";
        return Result::InvalidCall;
    }
    std::unique_ptr<Device> created(new Device());
    // On failure the Device built here is destroyed, and device stays empty from the reset above.
    Result result = created->init(params, lastError);
    if (failed(result))
        return result;
    device = std::move(created);
    return Result::Ok;
}

} // namespace kelmd3d9
