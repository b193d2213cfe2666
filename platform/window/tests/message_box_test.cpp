#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "WaitFor.h"
#include "kelmwin/MessageBox.h"
#include "kelmwin/MessagePump.h"
#include "kelmwin/Video.h"
#include "kelmwin/Window.h"

// Last: its macros (None) would name the box styles.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using kelmwin::MessageBoxAnswer;
using kelmwin::MessageBoxButtons;
using kelmwin::MessageBoxSignals;
using kelmwin::MessageBoxStyle;

namespace {

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* answer = std::getenv("KELM_MESSAGEBOX_ANSWER");
    saved_ = answer ? answer : "ok";
  }
  void TearDown() override {
    kelmwin::setMessageBoxResponder(nullptr);
    setenv("KELM_MESSAGEBOX_ANSWER", saved_.c_str(), 1);
  }
  std::string saved_;
};

TEST_F(MessageBoxTest, TheEnvironmentAnswersWithAButtonTheBoxOffers) {
  struct Case {
    const char* answer;
    MessageBoxButtons buttons;
    MessageBoxAnswer expected;
  };
  const Case cases[] = {
      {"ok", MessageBoxButtons::Ok, MessageBoxAnswer::Ok},
      {"ok", MessageBoxButtons::OkCancel, MessageBoxAnswer::Ok},
      {"cancel", MessageBoxButtons::OkCancel, MessageBoxAnswer::Cancel},
      {"yes", MessageBoxButtons::YesNo, MessageBoxAnswer::Yes},
      {"no", MessageBoxButtons::YesNoCancel, MessageBoxAnswer::No},
      {"cancel", MessageBoxButtons::YesNoCancel, MessageBoxAnswer::Cancel},
      // An answer the box does not offer counts as dismissing it.
      {"yes", MessageBoxButtons::Ok, MessageBoxAnswer::Ok},
      {"yes", MessageBoxButtons::OkCancel, MessageBoxAnswer::Cancel},
      {"ok", MessageBoxButtons::YesNo, MessageBoxAnswer::No},
      {"maybe", MessageBoxButtons::YesNoCancel, MessageBoxAnswer::Cancel},
  };
  for (const Case& c : cases) {
    setenv("KELM_MESSAGEBOX_ANSWER", c.answer, 1);
    EXPECT_EQ(kelmwin::showMessageBox("Title", "Text", c.buttons, MessageBoxStyle::Question), c.expected)
        << c.answer << " for buttons " << static_cast<int>(c.buttons);
  }
}

TEST_F(MessageBoxTest, AResponderSeesTheBoxAndWinsOverTheEnvironment) {
  std::string seenTitle, seenText;
  MessageBoxButtons seenButtons = MessageBoxButtons::Ok;
  kelmwin::setMessageBoxResponder([&](const std::string& title, const std::string& text, MessageBoxButtons buttons) {
    seenTitle = title;
    seenText = text;
    seenButtons = buttons;
    return MessageBoxAnswer::Yes;
  });
  setenv("KELM_MESSAGEBOX_ANSWER", "no", 1);
  EXPECT_EQ(kelmwin::showMessageBox("Warning", "Cannot launch 'KELM', already running!", MessageBoxButtons::YesNo,
                                    MessageBoxStyle::Warning),
            MessageBoxAnswer::Yes);
  EXPECT_EQ(seenTitle, "Warning");
  EXPECT_EQ(seenText, "Cannot launch 'KELM', already running!");
  EXPECT_EQ(seenButtons, MessageBoxButtons::YesNo);
}

std::string times(const std::string& piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

// Lines are broken by characters: a cut by bytes splits a character of several bytes, or breaks
// a line of 100 such characters that fits.
TEST(MessageBoxWrapTest, LongLinesBreakBetweenCharactersNotBytes) {
  const std::string euro = "\xE2\x82\xAC", zhe = "\xD0\xB6", oUmlaut = "\xC3\xB6";
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"no blank", times(euro, 150), {times(euro, 100), times(euro, 50)}},
      {"fits", times(euro, 100), {times(euro, 100)}},
      {"at the blank", times(zhe, 60) + " " + times(zhe, 60), {times(zhe, 60), times(zhe, 60)}},
      {"after the last slash", "/data/" + times(times(oUmlaut, 30) + "/", 4),
       {"/data/" + times(times(oUmlaut, 30) + "/", 3), times(oUmlaut, 30) + "/"}},
      {"short lines kept", "a\n\n" + times(euro, 3), {"a", "", times(euro, 3)}},
      // Stray bytes are not a character's tail: none is lost.
      {"stray bytes", times("a\x80", 150), {times("a\x80", 50), times("a\x80", 50), times("a\x80", 50)}},
  };
  for (const Case& c : cases) {
    std::string expected;
    for (size_t i = 0; i < c.lines.size(); ++i) expected += (i == 0 ? "" : "\n") + c.lines[i];
    EXPECT_EQ(kelmwin::wrapMessageBoxText(c.text), expected) << c.name;
  }
}

TEST_F(MessageBoxTest, WithoutADisplayTheTextGoesToStderrAndTheBoxIsDismissed) {
  unsetenv("KELM_MESSAGEBOX_ANSWER");
  const char* display = std::getenv("DISPLAY");
  const std::string savedDisplay = display ? display : "";
  unsetenv("DISPLAY");
  struct Case {
    MessageBoxButtons buttons;
    MessageBoxAnswer expected;
  };
  const Case cases[] = {
      {MessageBoxButtons::Ok, MessageBoxAnswer::Ok},
      {MessageBoxButtons::OkCancel, MessageBoxAnswer::Cancel},
      {MessageBoxButtons::YesNo, MessageBoxAnswer::No},
      {MessageBoxButtons::YesNoCancel, MessageBoxAnswer::Cancel},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    const MessageBoxAnswer answer = kelmwin::showMessageBox("KELM ERROR!", "Something broke", c.buttons,
                                                            MessageBoxStyle::Error);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, c.expected);
    EXPECT_NE(printed.find("[KELM ERROR!] Something broke"), std::string::npos) << printed;
    // The reason, not the last way SDL tried.
    EXPECT_NE(printed.find("Cannot show a message box: no display."), std::string::npos) << printed;
  }
  if (!savedDisplay.empty()) setenv("DISPLAY", savedDisplay.c_str(), 1);
}

// The shown window with this title at or below this one, else 0.
Window findTitle(Display* display, Window window, const std::string& title) {
  XWindowAttributes attributes;
  XTextProperty name{};
  // Its bytes whatever their type: SDL names its box in UTF-8, which XFetchName does not read.
  if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable &&
      XGetWMName(display, window, &name) && name.value) {
    const bool same = title == std::string(reinterpret_cast<const char*>(name.value), name.nitems);
    XFree(name.value);
    if (same) return window;
  }
  Window root = 0, parent = 0, found = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count && !found; ++i) found = findTitle(display, children[i], title);
    if (children) XFree(children);
  }
  return found;
}

// A window that goes while the tree is walked is no fault.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

// As a window manager passes on a press of the box's close button.
void closeByFrame(Display* display, Window box) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = box;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, box, False, NoEventMask, &event);
  XFlush(display);
}

// Where else a signal comes from: the process raises one itself as SDL forks the box's child,
// before the child is there or before its parent can know it.
enum class Raised { No, BeforeTheFork, AfterTheFork };

Raised raisedAtFork = Raised::No;

void raiseBeforeTheFork() {
  if (raisedAtFork == Raised::BeforeTheFork) raise(SIGTERM);
}

void raiseAfterTheFork() {
  if (raisedAtFork == Raised::AfterTheFork) raise(SIGTERM);
}

// A real box in a process of its own on the test's X server, as a person started from a
// terminal sees it. Shown before the process ends anyway, SIGINT, SIGTERM or SIGHUP ends the
// process as it ends any program and the box goes with it, whether video (and with it the
// catching of the three) runs or not; a signal the process ignores stays ignored; once the box
// is closed, video's catching is back. Shown amid play, they end the box alone, as its frame's
// close button does, and then take their usual course: with video, an end of the program that
// every window hears; without, the process's end. Once, twice, or before the box's child can be
// known. A box asked for amid play after that is not shown.
TEST(MessageBoxSignalTest, ASignalEndsTheProcessOrOnlyItsBoxAsTheBoxAsks) {
  const char* where = std::getenv("DISPLAY");
  if (!where || !*where) GTEST_SKIP() << "needs an X server";
  // Each child starts video of its own, never on a connection of this process's.
  kelmwin::shutdownVideo();
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  XErrorHandler previous = XSetErrorHandler(&ignoreXErrors);
  constexpr MessageBoxSignals process = MessageBoxSignals::EndTheProcess, box = MessageBoxSignals::EndTheBox;
  enum class Ending {
    // Killed by the signal.
    BySignal,
    // Still there until the box is closed by its frame; then it exits with 0, and with video
    // its window hears of no end.
    ByTheFrame,
    // The box goes at the signal and the process exits with 0 once its window heard the end.
    ByAnEnd,
  };
  struct Case {
    const char* name;
    bool video;
    MessageBoxSignals signals;
    // Sent to the process while its box is up, in this order.
    std::vector<int> sent;
    Raised raised;
    // SIGTERM ignored from the start, as for a program started in the background.
    bool termIgnored;
    Ending ending;
    // The signal that ends it, for BySignal.
    int endSignal;
    // Once the box is gone, the process asks for another amid play: it must not be shown.
    bool asksAgain = false;
  };
  const Case cases[] = {
      {"before video, SIGTERM", false, process, {SIGTERM}, Raised::No, false, Ending::BySignal, SIGTERM},
      {"before video, SIGINT", false, process, {SIGINT}, Raised::No, false, Ending::BySignal, SIGINT},
      {"video running, SIGTERM", true, process, {SIGTERM}, Raised::No, false, Ending::BySignal, SIGTERM},
      {"video running, SIGINT", true, process, {SIGINT}, Raised::No, false, Ending::BySignal, SIGINT},
      {"video running, SIGHUP", true, process, {SIGHUP}, Raised::No, false, Ending::BySignal, SIGHUP},
      {"ignored SIGTERM", true, process, {SIGTERM}, Raised::No, true, Ending::ByTheFrame, 0},
      {"closed, then the signals are video's again", true, process, {}, Raised::No, false, Ending::ByTheFrame, 0},
      {"amid play, SIGTERM", true, box, {SIGTERM}, Raised::No, false, Ending::ByAnEnd, 0},
      {"amid play, SIGINT", true, box, {SIGINT}, Raised::No, false, Ending::ByAnEnd, 0},
      {"amid play, SIGHUP", true, box, {SIGHUP}, Raised::No, false, Ending::ByAnEnd, 0},
      {"amid play, twice", true, box, {SIGTERM, SIGINT}, Raised::No, false, Ending::ByAnEnd, 0},
      {"amid play, before the box's child is there", true, box, {}, Raised::BeforeTheFork, false, Ending::ByAnEnd, 0},
      {"amid play, as the box's child starts", true, box, {}, Raised::AfterTheFork, false, Ending::ByAnEnd, 0},
      {"amid play, closed by its frame", true, box, {}, Raised::No, false, Ending::ByTheFrame, 0},
      {"amid play, then another box", true, box, {SIGTERM}, Raised::No, false, Ending::ByAnEnd, 0, true},
      {"amid play without video", false, box, {SIGTERM}, Raised::No, false, Ending::BySignal, SIGTERM},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string title = "Signal test " + std::to_string(getpid()) + "-" + std::to_string(index++);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      unsetenv("KELM_MESSAGEBOX_ANSWER");
      if (c.termIgnored) signal(SIGTERM, SIG_IGN);
      if (c.video && !kelmwin::initVideo()) _exit(3);
      kelmwin::Window window;
      bool endHeard = false;
      if (c.video) {
        kelmwin::WindowSettings settings;
        settings.caption = title + " window";
        settings.width = 160;
        settings.height = 120;
        settings.opengl = false;
        if (!window.create(settings)) _exit(4);
        window.setProcedure([&](const kelmwin::Message& message) {
          if (message.type == kelmwin::MessageType::EndSession) endHeard = true;
          return true;
        });
      }
      raisedAtFork = c.raised;
      pthread_atfork(&raiseBeforeTheFork, &raiseAfterTheFork, nullptr);
      // Cancel, not OK: the answer of a box that was dismissed.
      if (kelmwin::showMessageBox(title, "Waits for a signal", MessageBoxButtons::OkCancel, MessageBoxStyle::Info,
                                  nullptr, c.signals) != MessageBoxAnswer::Cancel)
        _exit(5);
      raisedAtFork = Raised::No;
      // Shown, it would wait for a person: the test would see the process go on.
      if (c.asksAgain && kelmwin::showMessageBox(title + " again", "Waits for nobody", MessageBoxButtons::YesNo,
                                                 MessageBoxStyle::Info, nullptr, box) != MessageBoxAnswer::No)
        _exit(7);
      // Once the box is closed, video catches the three again: they end nothing.
      if (c.video && c.signals == process) {
        raise(SIGINT);
        raise(SIGTERM);
        raise(SIGHUP);
      }
      if (c.video) {
        // A caught signal is heard at the first pump.
        kelmwin::pump();
        const bool expected = c.ending == Ending::ByAnEnd || c.signals == process;
        if (endHeard != expected) _exit(6);
      }
      _exit(0);
    }
    int status = 0;
    bool ended = false;
    auto end = [&] {
      if (!ended && waitpid(child, &status, WNOHANG) == child) ended = true;
      return ended;
    };
    Window shown = 0;
    kelmtest::waitFor("the box '" + title + "' or the process's end", [&] {
      shown = findTitle(display, DefaultRootWindow(display), title);
      return shown != 0 || end();
    });
    if (c.raised == Raised::No && shown == 0) {
      ADD_FAILURE() << (ended ? "no box; the process ended with status " + std::to_string(status) : "no box");
      if (!ended) kill(child, SIGKILL);
      if (!ended) waitpid(child, &status, 0);
      continue;
    }
    for (int sent : c.sent) kill(child, sent);
    if (c.ending == Ending::ByTheFrame) {
      EXPECT_FALSE(kelmtest::waitFor("the process's end", end, kelmtest::neverHappensSeconds));
      closeByFrame(display, shown);
    }
    EXPECT_TRUE(kelmtest::waitFor("the process's end", end));
    if (!ended) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
    }
    if (c.ending == Ending::BySignal) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.endSignal) << "status " << status;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    EXPECT_TRUE(kelmtest::waitFor("the box to go", [&] { return findTitle(display, DefaultRootWindow(display), title) == 0; }));
  }
  XSetErrorHandler(previous);
  XCloseDisplay(display);
}

}  // namespace
