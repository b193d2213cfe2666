#include "X11Errors.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "kelmwin/Log.h"
// Last: Xlib's macros (None, Bool, Status) must not reach the headers above.
#include <X11/Xlib.h>

namespace kelmwin {
namespace {

// A window that is gone draws errors every frame until the application ends: the log says a
// few, then that it stops saying them.
constexpr int reportedErrors = 20;
std::atomic<int> errorsSeen{0};

int logAndCarryOn(Display* display, XErrorEvent* error) {
  const int seen = errorsSeen.fetch_add(1);
  if (seen > reportedErrors) return 0;
  if (seen == reportedErrors) {
    log(LogLevel::Warning, "Further X errors are ignored without a log line.");
    return 0;
  }
  char name[128] = "";
  XGetErrorText(display, error->error_code, name, sizeof(name));
  char line[256];
  std::snprintf(line, sizeof(line), "Ignoring X error %s of request %d.%d on resource 0x%lx.", name,
                static_cast<int>(error->request_code), static_cast<int>(error->minor_code), error->resourceid);
  log(LogLevel::Warning, line);
  return 0;
}

}  // namespace

void installX11ErrorHandler() { XSetErrorHandler(logAndCarryOn); }

}  // namespace kelmwin
