#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "kelmwin/Clock.h"
#include "kelmwin/InputInjection.h"
#include "kelmwin/MessagePump.h"
#include "kelmwin/Video.h"
#include "kelmwin/Window.h"

// A created window whose procedure records every message.
class WindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kelmwin::initVideo()) << "no video driver";
    kelmwin::WindowSettings settings;
    settings.caption = "kelmwin test";
    settings.width = 320;
    settings.height = 200;
    settings.opengl = kelmwin::videoDriver() == "x11";
    ASSERT_TRUE(window.create(settings));
    window.setProcedure([this](const kelmwin::Message& message) {
      messages.push_back(message);
      return handled;
    });
    // Let whatever the system says about a new window pass before a test starts.
    for (int i = 0; i < 5; ++i) {
      kelmwin::pump();
      kelmwin::sleepMilliseconds(10);
    }
    kelmwin::pump();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_SetModState(KMOD_NONE);
    window.setFocused(true);
    messages.clear();
    SDL_SetEventFilter(&WindowFixture::onlyHandedIn, this);
  }

  void TearDown() override {
    SDL_SetEventFilter(nullptr, nullptr);
    window.destroy();
  }

  void push(SDL_Event event) {
    handingIn = true;
    const int pushed = SDL_PushEvent(&event);
    handingIn = false;
    ASSERT_EQ(pushed, 1) << SDL_GetError();
  }

  // A key handed in through the window layer's own injection.
  bool injectKey(const char* name, bool down) {
    handingIn = true;
    const bool injected = kelmwin::injectKey(window, name, down);
    handingIn = false;
    return injected;
  }

  // Delivers what was pushed; keeps only the messages of the given types when some are named.
  std::vector<kelmwin::Message> deliver(std::initializer_list<kelmwin::MessageType> types = {}) {
    messages.clear();
    kelmwin::pump();
    std::vector<kelmwin::Message> kept;
    for (const kelmwin::Message& message : messages) {
      bool wanted = types.size() == 0;
      for (kelmwin::MessageType type : types) wanted = wanted || message.type == type;
      if (wanted) kept.push_back(message);
    }
    return kept;
  }

  kelmwin::Window window;
  std::vector<kelmwin::Message> messages;
  bool handled = true;

 private:
  // The display is shared with other tests: their pointer moves, keys and focus changes can reach
  // this window at any moment. Only what the test itself hands in gets through.
  static int SDLCALL onlyHandedIn(void* self, SDL_Event* event) {
    return static_cast<WindowFixture*>(self)->handingIn || !fromThePerson(*event);
  }

  static bool fromThePerson(const SDL_Event& event) {
    switch (event.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
      case SDL_TEXTEDITING:
      case SDL_TEXTINPUT:
      case SDL_MOUSEMOTION:
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEWHEEL:
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION:
        return true;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_ENTER:
          case SDL_WINDOWEVENT_LEAVE:
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_FOCUS_LOST:
            return true;
          default:
            return false;
        }
      default:
        return false;
    }
  }

  bool handingIn = false;
};
