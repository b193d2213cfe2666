#pragma once
// A small window of the window layer on the real X display, and a device's parameters for it:
// for the tests of what other programs on the display see and do while a device is made.

#include "kelmd3d9/Device.h"

#include <kelmwin/Video.h>
#include <kelmwin/Window.h>

#include <SDL_syswm.h>

namespace kelmtest {

// Whether the tests run on a real X display.
inline bool realX11Display()
{
    return kelmwin::initVideo() && kelmwin::videoDriver() == "x11";
}

// Creates the window at 64 x 48.
inline bool createSmallWindow(kelmwin::Window& window)
{
    kelmwin::WindowSettings settings;
    settings.width = 64;
    settings.height = 48;
    return window.create(settings);
}

// The window's X window, for another program to act on; 0 where there is none.
inline unsigned long x11WindowOf(const kelmwin::Window& window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window.nativeHandle(), &info) && info.subsystem == SDL_SYSWM_X11 ? info.info.x11.window : 0;
}

// A back buffer of that size for the window, without vertical sync.
inline kelmd3d9::PresentParameters paramsFor(kelmwin::Window& window, int width = 64, int height = 48)
{
    kelmd3d9::PresentParameters params;
    params.deviceWindow = window.nativeHandle();
    params.backBufferWidth = width;
    params.backBufferHeight = height;
    params.vsync = false;
    return params;
}

} // namespace kelmtest
