#pragma once

#include <functional>
#include <string>

namespace kelmwin {

class Window;

// The button sets a box can show, in the order they appear.
enum class MessageBoxButtons { Ok, OkCancel, YesNo, YesNoCancel };

// The icon of a box. There is no question icon here: Question shows the information icon.
enum class MessageBoxStyle { None, Info, Warning, Error, Question };

// The button that closed a box (the values of the framework's button mask).
enum class MessageBoxAnswer { Ok = 1, Cancel = 2, Yes = 4, No = 8 };

// What SIGINT, SIGTERM and SIGHUP do while a box is up.
enum class MessageBoxSignals {
  // End the process as they end any program (one the process ignores stays ignored), and the box
  // goes with it: for a box after which the process ends anyway, with nothing to keep.
  EndTheProcess,
  // End the box alone, as closing it by its frame does; once it is gone, each takes the course it
  // takes without a box (with video running, an end of the program: see EndSignals.h). Such a
  // box asked for once one of them came is not shown: it gives its dismissed answer at once.
  EndTheBox,
};

// Answers boxes without showing them, for tests.
using MessageBoxResponder =
    std::function<MessageBoxAnswer(const std::string& title, const std::string& text, MessageBoxButtons buttons)>;

// Installs a responder; an empty function shows boxes again. The environment variable
// KELM_MESSAGEBOX_ANSWER (ok, cancel, yes or no) does the same for a whole process.
void setMessageBoxResponder(MessageBoxResponder responder);

// The text as a box shows it: a line longer than the box's width of 100 characters (not bytes)
// breaks at its last blank within them, else after its last '/' (a long path), else between
// two characters.
std::string wrapMessageBoxText(const std::string& text);

// Shows a box and waits until it is closed (over the owner when one is given). Return picks the
// first button. Closing it by its frame or with Escape gives Cancel where there is one, No for
// Yes/No and Ok for a box with Ok alone. Without a display the text goes to stderr and that same
// answer is given at once. An answer from the test mode that the box does not offer gives it too.
// While the box is up, SIGINT, SIGTERM and SIGHUP do as signals says.
MessageBoxAnswer showMessageBox(const std::string& title, const std::string& text, MessageBoxButtons buttons,
                                MessageBoxStyle style, const Window* owner = nullptr,
                                MessageBoxSignals signals = MessageBoxSignals::EndTheProcess);

}  // namespace kelmwin
