#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "kelmwin/Clock.h"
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
  }

  void TearDown() override { window.destroy(); }

  void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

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
};
