/*
 * Reads and writes the system clipboard's text through SDL, starting video first; a failure gives
 * false or an empty string.
 */
#include "kelmwin/Clipboard.h"

#include <SDL.h>

#include "kelmwin/Log.h"
#include "kelmwin/Video.h"

namespace kelmwin {

bool setClipboardText(const std::string& text) {
  if (!initVideo()) return false;
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    log(LogLevel::Error, std::string("Cannot set the clipboard: ") + SDL_GetError());
    return false;
  }
  return true;
}

std::string clipboardText() {
  if (!initVideo()) return "";
  char* text = SDL_GetClipboardText();
  if (!text) return "";
  std::string result(text);
  // SDL allocates the returned text, so it is copied into the string and then released with
  // SDL_free.
  SDL_free(text);
  return result;
}

}  // namespace kelmwin
