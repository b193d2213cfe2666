#pragma once

namespace kelmwin {

// Makes X errors log lines instead of the end of the process. Xlib's own handler exits at the
// first error, and a window another program destroyed gives errors for every request still
// naming it (drawing, the pointer, its own destruction) before the application can end in order.
// A lost connection to the display still ends the process, after one plain line and the
// application's display-lost handler (setDisplayLostHandler). Called on the thread that starts
// the video side.
void installX11ErrorHandler();

}  // namespace kelmwin
