#pragma once

#include <signal.h>

#include "kelmwin/MessageBox.h"

namespace kelmwin {

// SIGINT, SIGTERM and SIGHUP while SDL's box is up, from just before it is shown until it is gone, on
// the thread that shows it. SDL shows the box from a child process of its own and waits for that
// child, reading nothing else meanwhile: a signal turned into a quit event would wait unread
// until the box is answered. So either they end the process, as they end any program, and the
// child dies with its parent; or they end the child alone and, once the box is gone, are raised
// again to take the course they take without a box.
class BoxSignals {
 public:
  explicit BoxSignals(MessageBoxSignals signals);
  // Gives each its handling back; with EndTheBox, raises again each that came meanwhile.
  ~BoxSignals();
  BoxSignals(const BoxSignals&) = delete;
  BoxSignals& operator=(const BoxSignals&) = delete;

  // A signal that came while the box was up (with EndTheBox), the first of SIGINT, SIGTERM and
  // SIGHUP when more came; 0 for none.
  int received() const;

  static constexpr int count = 3;

 private:
  MessageBoxSignals signals_;
  bool installed_[count] = {};
  struct sigaction saved_[count];
};

}  // namespace kelmwin
