#pragma once

#include <SDL_events.h>

#include <vector>

#include "kelmwin/Message.h"

namespace kelmwin {

// Turns SDL events into the messages of the window they belong to. Keeps what the messages
// need across events: the fingers that are down, in order of arrival, and their gesture.
class EventTranslator {
 public:
  // Appends the messages one event gives (none for events no procedure handles).
  void translate(const SDL_Event& event, std::vector<Message>& out);

 private:
  void translateWindowEvent(const SDL_WindowEvent& event, std::vector<Message>& out);
  void translateKey(const SDL_KeyboardEvent& event, std::vector<Message>& out);
  void translateText(const SDL_TextInputEvent& event, std::vector<Message>& out);
  void translateTouch(const SDL_TouchFingerEvent& event, std::vector<Message>& out);

  struct Finger {
    Uint32 windowId;
    SDL_TouchID touchId;
    SDL_FingerID fingerId;
    float downX, downY;  // where it went down, in pixels
  };
  std::vector<Finger> fingers_;

  // The gesture the fingers make: a tap with two fingers together, quickly and in place.
  bool tapPossible_ = false;
  Uint32 secondDownAt_ = 0;
};

}  // namespace kelmwin
