#include "X11Errors.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "kelmwin/Log.h"
#include "kelmwin/Video.h"
// Last: Xlib's macros (None, Bool, Status) must not reach the headers above.
#include <X11/Xlib.h>

namespace kelmwin {
namespace {

// A window that is gone draws errors every frame until the application ends: the log says a
// few, then that it stops saying them. Once the errors have stopped for a while the count
// starts again, so that a later trouble is not hidden by an earlier one.
constexpr int reportedErrors = 20;
constexpr std::chrono::milliseconds quietPeriod(1000);

// Errors come on the thread that made the request, of any display of the process.
std::mutex budgetMutex;
int errorsSeen = 0;      // in the current run of errors
int errorsUnlogged = 0;  // of them
std::chrono::steady_clock::time_point lastError;
X11ErrorClock errorClock = nullptr;

std::atomic<DisplayLostHandler> displayLostHandler{nullptr};
std::thread::id videoThread;
std::atomic<bool> displayLost{false};

int logAndCarryOn(Display* display, XErrorEvent* error) {
  int seen = 0;
  int unloggedBefore = 0;
  {
    std::lock_guard<std::mutex> lock(budgetMutex);
    const auto now = errorClock ? errorClock() : std::chrono::steady_clock::now();
    if (errorsSeen > 0 && now - lastError >= quietPeriod) {
      unloggedBefore = errorsUnlogged;
      errorsSeen = 0;
      errorsUnlogged = 0;
    }
    lastError = now;
    seen = errorsSeen++;
    if (seen >= reportedErrors) ++errorsUnlogged;
  }
  if (seen >= reportedErrors) {
    if (seen == reportedErrors)
      log(LogLevel::Warning, "Further X errors are ignored without a log line until none has come for a second.");
    return 0;
  }
  if (unloggedBefore > 0)
    log(LogLevel::Warning, "The X errors before these had " + std::to_string(unloggedBefore) + " more that were not logged.");
  char name[128] = "";
  XGetErrorText(display, error->error_code, name, sizeof(name));
  char line[256];
  std::snprintf(line, sizeof(line), "Ignoring X error %s of request %d.%d on resource 0x%lx.", name,
                static_cast<int>(error->request_code), static_cast<int>(error->minor_code), error->resourceid);
  log(LogLevel::Warning, line);
  return 0;
}

// Xlib ends the process when this returns, and every later call on the display fails: the
// application keeps what it can here, and the process ends.
int endForLostDisplay(Display* display) {
  // Lost again while keeping (a second display, or the keeping asked the display): no more.
  if (displayLost.exchange(true)) std::_Exit(1);
  const char* name = display ? DisplayString(display) : nullptr;
  const std::string line = std::string("The display") + (name && *name ? std::string(" ") + name : "") +
                           " went away (the X server ended or closed the connection): the game ends.";
  log(LogLevel::Error, line);
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  const DisplayLostHandler handler = displayLostHandler.load();
  if (handler && std::this_thread::get_id() == videoThread) handler();
  std::fflush(nullptr);
  std::_Exit(1);
}

}  // namespace

void installX11ErrorHandler() {
  videoThread = std::this_thread::get_id();
  XSetErrorHandler(logAndCarryOn);
  XSetIOErrorHandler(endForLostDisplay);
}

void setDisplayLostHandler(DisplayLostHandler handler) { displayLostHandler.store(handler); }

void setX11ErrorClock(X11ErrorClock clock) {
  std::lock_guard<std::mutex> lock(budgetMutex);
  errorClock = clock;
}

}  // namespace kelmwin
