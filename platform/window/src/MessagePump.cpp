#include "kelmwin/MessagePump.h"

#include <SDL.h>

#include <vector>

#include "EventTranslator.h"
#include "kelmwin/Cursor.h"
#include "kelmwin/Video.h"
#include "kelmwin/Window.h"

namespace kelmwin {

int pump(int maxEvents) {
  if (!videoRunning()) return 0;
  static EventTranslator translator;
  std::vector<Message> messages;
  int taken = 0;
  SDL_Event event;
  while (taken < maxEvents && SDL_PollEvent(&event)) {
    ++taken;
    messages.clear();
    translator.translate(event, messages);
    for (const Message& message : messages) {
      // A procedure may have destroyed its window while handling an earlier message.
      if (Window::isLive(message.window)) message.window->deliver(message);
    }
  }
  Window::forEach([](Window& window) { window.keepOnDisplayOnceFramed(); });
  Cursor::animate();
  return taken;
}

}  // namespace kelmwin
