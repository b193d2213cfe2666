#pragma once

#include <chrono>

namespace kelmwin {

// Makes X errors log lines instead of the end of the process. Xlib's own handler exits at the
// first error, and a window another program destroyed gives errors for every request still
// naming it (drawing, the pointer, its own destruction) before the application can end in order.
// A lost connection to the display still ends the process, after one plain line and the
// application's display-lost handler (setDisplayLostHandler). Called on the thread that starts
// the video side.
void installX11ErrorHandler();

// The clock that the quiet second between runs of X errors is measured on; null, the default,
// is the steady clock. A test sets its own, so that what makes a run does not depend on how
// fast the machine makes the requests.
using X11ErrorClock = std::chrono::steady_clock::time_point (*)();
void setX11ErrorClock(X11ErrorClock clock);

}  // namespace kelmwin
