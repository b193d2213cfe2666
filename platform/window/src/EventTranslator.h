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
  // A pointer message of that type for the window of an SDL pointer event, at its place; false
  // when no window takes it.
  bool pointerMessage(MessageType type, Uint32 windowId, Uint32 which, Sint32 x, Sint32 y, Message& message) const;

  struct Finger {
    Uint32 windowId;
    SDL_TouchID touchId;
    SDL_FingerID fingerId;
    float downX, downY;  // where it went down, in pixels
  };
  std::vector<Finger> fingers_;

  // The window and place the X server gave the button event SDL read last, until it reads
  // another event of the window system: the pointer events SDL makes of it carry SDL's own
  // reckoning of the pointer, which misses a window that shrank under it while another
  // program held the pointer (a window manager's frame resize).
  struct ReportedButton {
    Uint32 windowId = 0;  // 0: none
    Sint32 x = 0, y = 0;
  };
  ReportedButton reportedButton_;

  // The gesture the fingers make: a tap with two fingers together, quickly and in place.
  bool tapPossible_ = false;
  Uint32 secondDownAt_ = 0;
};

}  // namespace kelmwin
