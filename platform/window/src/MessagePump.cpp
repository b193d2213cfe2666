#include "kelmwin/MessagePump.h"

#include <SDL.h>

#include <vector>

#include "EventTranslator.h"
#include "kelmwin/Cursor.h"
#include "kelmwin/EndSignals.h"
#include "kelmwin/Log.h"
#include "kelmwin/Video.h"
#include "kelmwin/Window.h"

namespace kelmwin {
namespace {

// After what came before it: what the person did before the signal is part of what is kept.
void handOutEndSignal() {
  if (!endSignalWaiting()) return;
  const int signal = endSignal();
  Window::forEach([&](Window& window) {
    if (endSignalWaiting())
      log(LogLevel::Warning, signalName(signal) + " asks the program to end: every window closes, and nothing can cancel it.");
    endSignalHandedOut();
    Message message;
    message.type = MessageType::EndSession;
    message.window = &window;
    message.signal = signal;
    window.deliver(message);
  });
}

}  // namespace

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
  handOutEndSignal();
  Window::forEach([](Window& window) {
    window.keepOnDisplayOnceFramed();
    window.keepAboveWhileFullscreen();
  });
  Cursor::animate();
  return taken;
}

}  // namespace kelmwin
