#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kelmwin/MessageBox.h"

using kelmwin::MessageBoxAnswer;
using kelmwin::MessageBoxButtons;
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

}  // namespace
