// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/terminal/signals.h"

#include <dlfcn.h>
#include <link.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

// A sanitizer's runtime offers a hook for the moment it ends the program; elsewhere it is
// absent.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace zorbley::terminal {

namespace {

volatile std::sig_atomic_t gLeaveSignal = 0;
volatile std::sig_atomic_t gResized = 0;
volatile std::sig_atomic_t gSuspend = 0;
volatile std::sig_atomic_t gContinued = 0;
volatile std::sig_atomic_t gWakeFd = -1;

void onSignal(int signal) {
  const int savedErrno = errno;
  switch (signal) {
    case SIGWINCH:
      gResized = 1;
      break;
    case SIGTSTP:
      gSuspend = 1;
      break;
    case SIGCONT:
      gContinued = 1;
      break;
    default:
      if (gLeaveSignal == 0) gLeaveSignal = signal;
  }
  const int fd = gWakeFd;
  if (fd >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(fd, &byte, 1);
  }
  errno = savedErrno;
}

// Signals that end the program by default and can wait for the game's thread to act.
constexpr std::array kInOrder = {SIGINT,    SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE,
                                 SIGUSR1,   SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ,
                                 SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};
constexpr std::array kOthers = {SIGWINCH, SIGTSTP, SIGCONT};
// Signals after which the program cannot go on.
constexpr std::array kCrashes = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

using Caught = std::vector<std::pair<int, struct sigaction>>;

// Our handler for `signal`, unless it was ignored (started with nohup, say): then it stays so.
// In one call, with every signal blocked: one that comes meanwhile waits for the handler it is
// meant for, and one put back to ignored is dropped as it would have been.
void catchOne(int signal, Caught& caught) {
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a blocked write returns, so the signal is seen
  struct sigaction old {};
  if (sigaction(signal, &action, &old) != 0) return;
  if (old.sa_handler == SIG_IGN) {
    sigaction(signal, &old, nullptr);
    return;
  }
  caught.emplace_back(signal, old);
}

// What the last resort writes and sets; filled before it is armed.
constexpr std::size_t kRestoreCapacity = 512;
char gRestore[kRestoreCapacity];
std::size_t gRestoreLength = 0;
struct termios gModes {};
bool gHaveModes = false;
volatile std::sig_atomic_t gArmed = 0;
std::array<char, 64 * 1024> gAlternateStack;

// Async-signal-safe: write(2) and tcsetattr(3) only.
void restoreNow() {
  if (gArmed == 0) return;
  gArmed = 0;
  std::size_t done = 0;
  int tries = 0;
  while (done < gRestoreLength && tries < 100) {
    const ssize_t n = ::write(STDOUT_FILENO, gRestore + done, gRestoreLength - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
      break;
    }
    ++tries;
  }
  if (gHaveModes) tcsetattr(STDIN_FILENO, TCSANOW, &gModes);
}

void onCrash(int signal) {
  restoreNow();
  // The default action again, and the same signal: the exit status and the core dump are the
  // ones the crash would have given. The handler runs with the signal unblocked (SA_NODEFER),
  // so it is delivered at once.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  raise(signal);
  // A signal that cannot be raised again (it was blocked by the crashing code): end anyway.
  _exit(128 + signal);
}

void onSanitizerDeath() { restoreNow(); }

using SetDeathCallback = void (*)(void (*)(void));

// Each sanitizer runtime loaded as a library of its own (the address and the undefined-
// behaviour ones with GCC) keeps a death callback of its own: every one of them is told.
void setDeathCallbacks(void (*callback)(void)) {
  if (__sanitizer_set_death_callback == nullptr) return;
  __sanitizer_set_death_callback(callback);
  struct Found {
    SetDeathCallback seen[8];
    int count;
  } found{{__sanitizer_set_death_callback}, 1};
  dl_iterate_phdr(
      [](struct dl_phdr_info* info, std::size_t, void* data) {
        auto* f = static_cast<Found*>(data);
        if (info->dlpi_name == nullptr || std::strstr(info->dlpi_name, "san") == nullptr) return 0;
        void* library = dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD);
        if (library == nullptr) return 0;
        auto set =
            reinterpret_cast<SetDeathCallback>(dlsym(library, "__sanitizer_set_death_callback"));
        dlclose(library);
        if (set == nullptr || f->count >= 8) return 0;
        for (int i = 0; i < f->count; ++i) {
          if (f->seen[i] == set) return 0;
        }
        f->seen[f->count++] = set;
        return 0;
      },
      &found);
  for (int i = 1; i < found.count; ++i) found.seen[i](callback);
}

}  // namespace

void catchSignals(UndoSteps& undo) {
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  Caught caught;
  caught.reserve(kInOrder.size() + kOthers.size() + 32);
  for (int signal : kInOrder) catchOne(signal, caught);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) catchOne(signal, caught);
  for (int signal : kOthers) catchOne(signal, caught);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  undo.emplace_back([caught = std::move(caught)] {
    for (auto it = caught.rbegin(); it != caught.rend(); ++it) {
      sigaction(it->first, &it->second, nullptr);
    }
  });
}

int leaveSignal() { return gLeaveSignal; }

bool takeResized() {
  if (gResized == 0) return false;
  gResized = 0;
  return true;
}

bool takeSuspend() {
  if (gSuspend == 0) return false;
  gSuspend = 0;
  return true;
}

bool takeContinued() {
  if (gContinued == 0) return false;
  gContinued = 0;
  return true;
}

void setWakeDescriptor(int fd) { gWakeFd = fd; }

void armLastResort(const std::string& restore, const struct termios& modes, UndoSteps& undo) {
  gArmed = 0;
  gRestoreLength = std::min(restore.size(), kRestoreCapacity);
  std::memcpy(gRestore, restore.data(), gRestoreLength);
  gModes = modes;
  gHaveModes = true;

  // A stack of its own, so that a stack overflow can still be handled.
  stack_t stack{};
  stack.ss_sp = gAlternateStack.data();
  stack.ss_size = gAlternateStack.size();
  stack_t oldStack{};
  const bool ownStack = sigaltstack(&stack, &oldStack) == 0;

  for (int signal : kCrashes) {
    struct sigaction old {};
    if (sigaction(signal, nullptr, &old) != 0) continue;
    // Ignored, or handled by a runtime (a sanitizer's): left alone.
    if (old.sa_handler != SIG_DFL || (old.sa_flags & SA_SIGINFO) != 0) continue;
    struct sigaction action {};
    action.sa_handler = onCrash;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_NODEFER | SA_ONSTACK;
    sigaction(signal, &action, nullptr);
    undo.emplace_back([signal, old] { sigaction(signal, &old, nullptr); });
  }
  setDeathCallbacks(onSanitizerDeath);
  gArmed = 1;
  undo.emplace_back([ownStack, oldStack] {
    gArmed = 0;
    setDeathCallbacks(nullptr);
    if (ownStack) sigaltstack(&oldStack, nullptr);
  });
}

}  // namespace zorbley::terminal
