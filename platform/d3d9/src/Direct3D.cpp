#include "kelmd3d9/Direct3D.h"

#include "kelmd3d9/Device.h"

#include <SDL.h>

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

int Direct3D::getAdapterModeCount(Format format) const
{
    if (format != Format::X8R8G8B8)
        return 0;
    int count = SDL_GetNumDisplayModes(0);
    return count > 0 ? count : 0;
}

Result Direct3D::enumAdapterModes(Format format, int index, DisplayMode& mode) const
{
    int count = getAdapterModeCount(format);
    if (index < 0 || index >= count)
        return Result::InvalidCall;
    // SDL lists the largest first; the device lists the smallest first.
    SDL_DisplayMode sdlMode;
    if (SDL_GetDisplayMode(0, count - 1 - index, &sdlMode) != 0)
        return Result::InvalidCall;
    mode.width = sdlMode.w;
    mode.height = sdlMode.h;
    mode.refreshRate = sdlMode.refresh_rate;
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
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) {
        lastError = "the window was not created for OpenGL";
        return Result::InvalidCall;
    }
    std::unique_ptr<Device> created(new Device());
    Result result = created->init(params, lastError);
    if (failed(result))
        return result;
    device = std::move(created);
    return Result::Ok;
}

} // namespace kelmd3d9
