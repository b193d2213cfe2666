#include <gtest/gtest.h>

#include <cstdlib>

#include "kelmwin/Video.h"

namespace {

// The real X server when the test command provides one, else SDL's window-less driver.
class VideoEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    setenv("SDL_VIDEODRIVER", display && *display ? "x11" : "dummy", 0);
  }
  void TearDown() override { kelmwin::shutdownVideo(); }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new VideoEnvironment);

}  // namespace
