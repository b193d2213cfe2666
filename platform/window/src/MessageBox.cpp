#include "kelmwin/MessageBox.h"

#include <SDL.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BoxSignals.h"
#include "kelmwin/EndSignals.h"
#include "kelmwin/Log.h"
#include "kelmwin/Window.h"

namespace kelmwin {
namespace {

MessageBoxResponder responder;

struct ButtonChoice {
  MessageBoxAnswer answer = MessageBoxAnswer::Ok;
  const char* label;
};

std::vector<ButtonChoice> buttonsOf(MessageBoxButtons buttons) {
  switch (buttons) {
    case MessageBoxButtons::OkCancel: return {{MessageBoxAnswer::Ok, "OK"}, {MessageBoxAnswer::Cancel, "Cancel"}};
    case MessageBoxButtons::YesNo: return {{MessageBoxAnswer::Yes, "Yes"}, {MessageBoxAnswer::No, "No"}};
    case MessageBoxButtons::YesNoCancel:
      return {{MessageBoxAnswer::Yes, "Yes"}, {MessageBoxAnswer::No, "No"}, {MessageBoxAnswer::Cancel, "Cancel"}};
    case MessageBoxButtons::Ok: break;
  }
  return {{MessageBoxAnswer::Ok, "OK"}};
}

// The answer of a box that was dismissed rather than answered: nothing is agreed to.
MessageBoxAnswer dismissAnswer(MessageBoxButtons buttons) {
  switch (buttons) {
    case MessageBoxButtons::OkCancel:
    case MessageBoxButtons::YesNoCancel: return MessageBoxAnswer::Cancel;
    case MessageBoxButtons::YesNo: return MessageBoxAnswer::No;
    case MessageBoxButtons::Ok: break;
  }
  return MessageBoxAnswer::Ok;
}

bool offers(MessageBoxButtons buttons, MessageBoxAnswer answer) {
  for (const ButtonChoice& button : buttonsOf(buttons))
    if (button.answer == answer) return true;
  return false;
}

// The answer the environment asks for; false when it asks for none.
bool environmentAnswer(MessageBoxAnswer& answer, MessageBoxButtons buttons) {
  const char* value = std::getenv("KELM_MESSAGEBOX_ANSWER");
  if (!value || !*value) return false;
  if (!std::strcmp(value, "ok")) answer = MessageBoxAnswer::Ok;
  else if (!std::strcmp(value, "cancel")) answer = MessageBoxAnswer::Cancel;
  else if (!std::strcmp(value, "yes")) answer = MessageBoxAnswer::Yes;
  else if (!std::strcmp(value, "no")) answer = MessageBoxAnswer::No;
  else {
    log(LogLevel::Warning, std::string("KELM_MESSAGEBOX_ANSWER '") + value + "' is none of ok, cancel, yes, no.");
    answer = dismissAnswer(buttons);
  }
  return true;
}

// SDL's own box does not wrap its text, and a line wider than the screen is cut off at both
// sides: lines longer than this many characters are broken.
constexpr size_t boxColumns = 100;

// Byte offsets of the characters of a UTF-8 line, and its end. A stray continuation byte is a
// character of its own, and a broken sequence one every four bytes, so that none is lost.
std::vector<size_t> characterStarts(const std::string& line) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < line.size(); ++i) {
    bool continues = i > 0 && (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80 &&
                     (static_cast<unsigned char>(line[i - 1]) & 0x80) != 0 && i - starts.back() < 4;
    if (!continues) starts.push_back(i);
  }
  starts.push_back(line.size());
  return starts;
}

// The last byte c in (from, to], else npos; never looks back past from, so that wrapping a
// long line stays linear.
size_t lastOf(const std::string& line, char c, size_t from, size_t to) {
  for (size_t i = to; i > from; --i)
    if (line[i] == c) return i;
  return std::string::npos;
}

void wrapLine(const std::string& line, std::string& result) {
  const std::vector<size_t> at = characterStarts(line);
  size_t first = 0;  // the index in at of the piece's first character
  while (at.size() - 1 - first > boxColumns) {
    const size_t from = at[first];
    // A blank and a '/' are single bytes: a cut next to one never splits a character.
    size_t cut = lastOf(line, ' ', from, at[first + boxColumns]);
    size_t next = cut + 1;
    if (cut == std::string::npos) {
      cut = lastOf(line, '/', from, at[first + boxColumns - 1]);
      cut = (cut == std::string::npos) ? at[first + boxColumns] : cut + 1;
      next = cut;
    }
    result += line.substr(from, cut - from) + "\n";
    first = static_cast<size_t>(std::lower_bound(at.begin() + first, at.end(), next) - at.begin());
  }
  result += line.substr(at[first]);
}

}  // namespace

std::string wrapMessageBoxText(const std::string& text) {
  std::string result;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    wrapLine(text.substr(start, end == std::string::npos ? std::string::npos : end - start), result);
    if (end == std::string::npos) break;
    result += "\n";
    start = end + 1;
  }
  return result;
}

void setMessageBoxResponder(MessageBoxResponder newResponder) { responder = std::move(newResponder); }

MessageBoxAnswer showMessageBox(const std::string& title, const std::string& text, MessageBoxButtons buttons,
                                MessageBoxStyle style, const Window* owner, MessageBoxSignals signals) {
  // Nobody is there to answer once the program was asked to end: a logout or a shutdown would
  // kill it, unsaved, while the box waited.
  if (signals == MessageBoxSignals::EndTheBox && endSignal() != 0) {
    log(LogLevel::Warning, "The message box '" + title + "' was not shown: " + signalName(endSignal()) +
                               " asked the program to end.");
    return dismissAnswer(buttons);
  }
  MessageBoxAnswer answer = MessageBoxAnswer::Ok;
  bool answered = false;
  if (responder) {
    answer = responder(title, text, buttons);
    answered = true;
  } else {
    answered = environmentAnswer(answer, buttons);
  }
  if (answered) return offers(buttons, answer) ? answer : dismissAnswer(buttons);

  const std::vector<ButtonChoice> choices = buttonsOf(buttons);
  std::vector<SDL_MessageBoxButtonData> data;
  for (size_t i = 0; i < choices.size(); ++i) {
    SDL_MessageBoxButtonData button{};
    button.buttonid = static_cast<int>(choices[i].answer);
    button.text = choices[i].label;
    if (i == 0) button.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (choices[i].answer == dismissAnswer(buttons)) button.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data.push_back(button);
  }
  SDL_MessageBoxData box{};
  switch (style) {
    case MessageBoxStyle::Info:
    case MessageBoxStyle::Question: box.flags = SDL_MESSAGEBOX_INFORMATION; break;
    case MessageBoxStyle::Warning: box.flags = SDL_MESSAGEBOX_WARNING; break;
    case MessageBoxStyle::Error: box.flags = SDL_MESSAGEBOX_ERROR; break;
    case MessageBoxStyle::None: break;
  }
  box.flags |= SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  box.window = owner ? owner->nativeHandle() : nullptr;
  box.title = title.c_str();
  const std::string shown = wrapMessageBoxText(text);
  box.message = shown.c_str();
  box.numbuttons = static_cast<int>(data.size());
  box.buttons = data.data();

  int pressed = -1;
  int failed = -1;
  int ended = 0;
  {
    BoxSignals whileUp(signals);
    failed = SDL_ShowMessageBox(&box, &pressed);
    // SDL tells a child that was killed from a box closed by its frame by an error alone, if at
    // all: a box with a button pressed was answered, signal or not.
    const bool answered = failed == 0 && std::any_of(choices.begin(), choices.end(), [&](const ButtonChoice& choice) {
                            return static_cast<int>(choice.answer) == pressed;
                          });
    ended = answered ? 0 : whileUp.received();
    // Said before the signal takes its course, which may end the process.
    if (ended)
      log(LogLevel::Warning, signalName(ended) + " closed the message box '" + title + "' before it was answered.");
  }
  if (ended) return dismissAnswer(buttons);
  if (failed != 0) {
    // No box could be shown: the text must still reach someone.
    std::fprintf(stderr, "[%s] %s\n", title.c_str(), text.c_str());
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland)) {
      log(LogLevel::Warning, "Cannot show a message box: no display.");
    } else {
      // SDL's error names only the last way it tried.
      log(LogLevel::Warning, std::string("Cannot show a message box: ") + SDL_GetError() +
                                 " (SDL draws its own box with the X server's core fonts, such as those of the package "
                                 "xfonts-base, or has zenity show it)");
    }
    return dismissAnswer(buttons);
  }
  for (const ButtonChoice& picture : choices)
    if (static_cast<int>(picture.answer) == pressed) return picture.answer;
  return dismissAnswer(buttons);  // closed by its frame
}

}  // namespace kelmwin
