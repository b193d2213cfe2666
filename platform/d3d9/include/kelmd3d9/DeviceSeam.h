#pragma once

#include "kelmd3d9/WindowPicture.h"

#include <functional>

namespace kelmd3d9 {

// Where a test stands in for the driver and the screen. A device takes the seam installed when
// it is made and keeps it for its life, so nothing of it is looked up while frames are drawn;
// the player installs none.
struct DeviceSeam {
    // Each way a driver can refuse the back buffer's picture of its own; the device then draws
    // into the window unscaled, as it does on such a driver.
    enum class BackBufferRefusal {
        None,
        NoBlit,       // framebuffer objects but no blit between them
        TooLarge,     // a side over the driver's texture limit
        OutOfMemory,  // the driver runs out of memory making it
        Incomplete,   // the driver calls the framebuffer incomplete
    };

    // How the driver answers each making of the back buffer (at the device's creation and at
    // every reset).
    BackBufferRefusal backBufferRefusal = BackBufferRefusal::None;
    // What the window was about to show at the last present, read before the swap.
    WindowPicture windowPicture;
    // Called as each back buffer is begun, before the driver is asked for anything of it: where
    // a test looks at what the rest of the display sees meanwhile.
    std::function<void()> backBufferBegun;

    // The seam the devices made from now on take; null for none. It must outlive them.
    static void install(DeviceSeam* seam);
    static DeviceSeam* installed();
};

} // namespace kelmd3d9
