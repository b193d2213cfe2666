#include "kelmwin/EndSignals.h"

#include <signal.h>

#include <atomic>

namespace kelmwin {
namespace {

constexpr int caught[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int count = sizeof(caught) / sizeof(caught[0]);

std::atomic<int> first{0};
static_assert(std::atomic<int>::is_always_lock_free, "set in a signal handler");

std::atomic<bool> handedOut{false};

bool installed[count] = {};
struct sigaction before[count];

bool pipeIgnored = false;
struct sigaction pipeBefore;

void note(int signal) {
  int none = 0;
  first.compare_exchange_strong(none, signal);
}

}  // namespace

void catchEndSignals() {
  for (int i = 0; i < count; ++i) {
    if (installed[i]) continue;
    struct sigaction current {};
    if (sigaction(caught[i], nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) continue;
    struct sigaction noted {};
    noted.sa_handler = &note;
    sigemptyset(&noted.sa_mask);
    // The program's own calls go on where they were: a signal never ends a read or a write.
    noted.sa_flags = SA_RESTART;
    before[i] = current;
    installed[i] = sigaction(caught[i], &noted, nullptr) == 0;
  }
  // Ctrl+C also ends a program reading the log through a pipe (play.sh | tee): the next log
  // line would kill this one with SIGPIPE before it saved. The write fails instead.
  struct sigaction current {};
  if (!pipeIgnored && sigaction(SIGPIPE, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
      current.sa_handler == SIG_DFL) {
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    sigemptyset(&ignored.sa_mask);
    pipeBefore = current;
    pipeIgnored = sigaction(SIGPIPE, &ignored, nullptr) == 0;
  }
}

void releaseEndSignals() {
  if (first.load() != 0) return;
  for (int i = 0; i < count; ++i) {
    if (!installed[i]) continue;
    sigaction(caught[i], &before[i], nullptr);
    installed[i] = false;
  }
  if (pipeIgnored) sigaction(SIGPIPE, &pipeBefore, nullptr);
  pipeIgnored = false;
}

int endSignal() { return first.load(); }

bool endSignalWaiting() { return first.load() != 0 && !handedOut.load(); }

void endSignalHandedOut() { handedOut = true; }

void forgetEndSignal() {
  handedOut = false;
  first = 0;
}

std::string signalName(int signal) {
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "signal " + std::to_string(signal);
  }
}

}  // namespace kelmwin
