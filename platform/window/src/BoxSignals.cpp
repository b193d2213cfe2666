#include "BoxSignals.h"

#include <pthread.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <new>

namespace kelmwin {
namespace {

constexpr int handled[] = {SIGINT, SIGTERM, SIGHUP};

int bitOf(int signal) {
  for (int i = 0; i < BoxSignals::count; ++i)
    if (handled[i] == signal) return 1 << i;
  return 0;
}

static_assert(sizeof(handled) / sizeof(handled[0]) == BoxSignals::count, "one saved handling each");

// SDL tells its caller nothing of the box's child: the child tells its pid itself, in memory
// that it and its parent both see.
struct Shared {
  std::atomic<pid_t> child;
  // A bit for each signal that came while the box was up.
  std::atomic<int> received;
};
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "read in a signal handler and by two processes");

Shared* shared = nullptr;
std::atomic<bool> showing{false};
pthread_t boxThread;
pid_t boxParent = 0;
MessageBoxSignals boxSignals = MessageBoxSignals::EndTheProcess;

void endTheBox(int signal) {
  const int saved = errno;
  // The bit first: a child that tells its pid after this reads it and ends itself.
  shared->received.fetch_or(bitOf(signal));
  const pid_t child = shared->child.load();
  if (child > 0) kill(child, SIGKILL);
  errno = saved;
}

// Runs in every child forked while a box is up; SDL's box is the one the box's thread forks.
void boxChildStarts() {
  if (!showing.load() || !pthread_equal(pthread_self(), boxThread)) return;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent may have ended before that.
  if (getppid() != boxParent) _exit(1);
  if (boxSignals != MessageBoxSignals::EndTheBox) return;
  // The parent's handler is no use here. A Ctrl+C reaches the child too: it ends it as it ends
  // any program.
  for (int signal : handled) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) || current.sa_handler != &endTheBox)
      continue;
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
  }
  shared->child.store(getpid());
  // A signal that came before the parent could know the child.
  if (shared->received.load() != 0) _exit(1);
}

void prepareOnce() {
  static std::once_flag prepared;
  std::call_once(prepared, [] {
    pthread_atfork(nullptr, nullptr, &boxChildStarts);
    void* page = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page != MAP_FAILED) shared = new (page) Shared{};
  });
}

}  // namespace

BoxSignals::BoxSignals(MessageBoxSignals signals) : signals_(signals) {
  prepareOnce();
  // Without memory the child can share, the parent could not end the child alone.
  if (!shared) signals_ = MessageBoxSignals::EndTheProcess;
  if (shared) {
    shared->child = 0;
    shared->received = 0;
  }
  for (int i = 0; i < count; ++i) {
    sigaction(handled[i], nullptr, &saved_[i]);
    // One the process ignores (started in the background) stays ignored.
    if (!(saved_[i].sa_flags & SA_SIGINFO) && saved_[i].sa_handler == SIG_IGN) continue;
    struct sigaction replacement {};
    replacement.sa_handler = signals_ == MessageBoxSignals::EndTheBox ? &endTheBox : SIG_DFL;
    sigemptyset(&replacement.sa_mask);
    for (int other : handled) sigaddset(&replacement.sa_mask, other);
    replacement.sa_flags = SA_RESTART;
    installed_[i] = sigaction(handled[i], &replacement, nullptr) == 0;
  }
  boxThread = pthread_self();
  boxParent = getpid();
  boxSignals = signals_;
  showing = true;
}

BoxSignals::~BoxSignals() {
  showing = false;
  for (int i = 0; i < count; ++i)
    if (installed_[i]) sigaction(handled[i], &saved_[i], nullptr);
  if (signals_ != MessageBoxSignals::EndTheBox) return;
  shared->child = 0;
  // Read once the handling is back: one that came meanwhile is not lost.
  const int came = shared->received.load();
  for (int signal : handled)
    if (came & bitOf(signal)) raise(signal);
}

int BoxSignals::received() const {
  if (signals_ != MessageBoxSignals::EndTheBox) return 0;
  const int came = shared->received.load();
  for (int signal : handled)
    if (came & bitOf(signal)) return signal;
  return 0;
}

}  // namespace kelmwin
