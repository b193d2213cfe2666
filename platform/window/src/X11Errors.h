#pragma once

namespace kelmwin {

// Makes X errors log lines instead of the end of the process. Xlib's own handler exits at the
// first error, and a window another program destroyed gives errors for every request still
// naming it (drawing, the pointer, its own destruction) before the application can end in order.
void installX11ErrorHandler();

}  // namespace kelmwin
