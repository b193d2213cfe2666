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
}

void releaseEndSignals() {
  if (first.load() != 0) return;
  for (int i = 0; i < count; ++i) {
    if (!installed[i]) continue;
    sigaction(caught[i], &before[i], nullptr);
    installed[i] = false;
  }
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
