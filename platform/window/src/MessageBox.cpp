#include "kelmwin/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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

}  // namespace

void setMessageBoxResponder(MessageBoxResponder newResponder) { responder = std::move(newResponder); }

MessageBoxAnswer showMessageBox(const std::string& title, const std::string& text, MessageBoxButtons buttons,
                                MessageBoxStyle style, const Window* owner) {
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
  box.message = text.c_str();
  box.numbuttons = static_cast<int>(data.size());
  box.buttons = data.data();

  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) {
    // No display to show it on: the text must still reach someone.
    std::fprintf(stderr, "[%s] %s\n", title.c_str(), text.c_str());
    log(LogLevel::Warning, std::string("Cannot show a message box: ") + SDL_GetError());
    return dismissAnswer(buttons);
  }
  for (const ButtonChoice& picture : choices)
    if (static_cast<int>(picture.answer) == pressed) return picture.answer;
  return dismissAnswer(buttons);  // closed by its frame
}

}  // namespace kelmwin
