#include "kelmwin/Video.h"

#include <SDL.h>

#include <cstdlib>

#include "X11Errors.h"
#include "kelmwin/EndSignals.h"
#include "kelmwin/Log.h"

namespace kelmwin {
namespace {

bool running = false;
bool failed = false;  // report a missing display once, not on every query

}  // namespace

bool initVideo() {
  if (running) return true;
  if (failed) return false;
  // X11 gives the cursor position outside the window; Wayland does not.
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (!chosen || !*chosen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  // A close request must reach the procedure once, as a Close for the window, never also as a quit.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // A full-screen window stays when another window takes the focus, as a topmost pop-up does.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Before SDL, which passes the errors it does not expect on to the handler it found.
  installX11ErrorHandler();
  // SDL would turn SIGINT and SIGTERM into a quit, which a game may answer by asking the
  // person, and leave SIGHUP to end the process unsaved: each is a close that cannot be
  // cancelled here.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  catchEndSignals();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log(LogLevel::Warning, std::string("No display available: ") + SDL_GetError());
    releaseEndSignals();
    failed = true;
    return false;
  }
  // The system's own events, for what SDL does not report: a window destroyed from outside.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  running = true;
  return true;
}

bool videoRunning() { return running; }

std::string videoDriver() {
  if (!running) return "";
  const char* name = SDL_GetCurrentVideoDriver();
  return name ? name : "";
}

void shutdownVideo() {
  if (!running) return;
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  releaseEndSignals();
  running = false;
  failed = false;
}

}  // namespace kelmwin
