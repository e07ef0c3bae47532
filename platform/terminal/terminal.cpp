// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/terminal/terminal.h"

#include <curses.h>  // tigetstr, tigetnum (the terminfo library: libtinfo)
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termcap.h>  // tputs
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string_view>

#include "platform/clock/system_clock.h"
#include "platform/clock/time_math.h"
#include "platform/terminal/cp437.h"
#include "platform/terminal/key_map.h"
#include "platform/terminal/notice.h"
#include "platform/terminal/signals.h"

namespace zorbley::terminal {

namespace {

// How long bytes that may begin a longer sequence (a lone Esc among them) wait for the rest.
constexpr std::int64_t kEscapeDelayNs = 50'000'000;
// How long the program's end may write to a terminal that has stopped reading.
constexpr std::int64_t kLeaveNs = 500'000'000;

// Mouse reports (every mode and encoding) and focus reports off: a program that crashed with
// them on would otherwise have clicks typed into the game. Left off at the end, on purpose.
constexpr std::string_view kReportsOff =
    "\x1b[?1000l\x1b[?1001l\x1b[?1002l\x1b[?1003l\x1b[?1005l\x1b[?1006l\x1b[?1015l"
    "\x1b[?1016l\x1b[?1004l";

// The reason a start failed for want of a resource, if that was it.
std::optional<std::string> exhausted(int error) {
  if (error == EMFILE || error == ENFILE) return "too many open files";
  if (error == ENOMEM) return "out of memory";
  return std::nullopt;
}

extern "C" int setupterm(const char* term, int fd, int* error);  // term.h, whose macros clash

// The terminfo entry's string capability `name`; null where it has none.
const char* terminfoString(const char* name) {
  const char* value = tigetstr(name);
  return value == nullptr || value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

// The modes the game plays in, made from those the program found: every key as it is typed,
// Ctrl-C and Ctrl-Z among them (this class acts on them), nothing echoed, and neither input nor
// output translating line ends.
struct termios programModesOf(struct termios modes) {
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR);
  modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

bool utf8Locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace

bool haveTerminal() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

Terminal::Terminal() : epochNs_(clock::monotonicNanoseconds()) {}

Terminal::~Terminal() { restore(); }

bool Terminal::start(std::string& whyNot) {
  try {
    return takeOver(whyNot);
  } catch (const std::bad_alloc&) {
    whyNot = "cannot start: out of memory";
    restore();
    return false;
  }
}

bool Terminal::takeOver(std::string& whyNot) {
  const auto fail = [&](std::string reason) {
    whyNot = std::move(reason);
    restore();
    return false;
  };
  const std::optional<struct termios> modes = saveModes();
  if (!makeWakePipe()) return fail(cannotStart(errno));
  openOutput();
  catchSignals(undo_);
  chooseLocale();
  if (std::optional<std::string> why = readDescription()) return fail(*why);
  if (!quietStandardError()) return fail(cannotStart(errno));
  if (std::optional<std::string> why = startScreen()) return fail(*why);
  makeDecoder();
  // Before the modes: our colours off, our hidden cursor shown, the cursor on the last line, the
  // keypad mode off and the normal screen back, written with a deadline.
  undo_.emplace_back([this] {
    writer_->out() = leavingBytes();
    flush();
  });
  // The last resort after a crash does the same, with bytes made now.
  if (modes) armLastResort(leavingBytes(), *modes, undo_);
  started_ = true;
  noteSize();
  return true;
}

// --- The start, step by step ----------------------------------------------------------------

std::string Terminal::cannotStart(int error) {
  return "cannot start: " + exhausted(error).value_or(std::strerror(error));
}

// The terminal's modes, put back last. Without waiting for the output to drain: a terminal that
// has stopped reading would never let the program end.
std::optional<struct termios> Terminal::saveModes() {
  struct termios original {};
  if (tcgetattr(STDIN_FILENO, &original) != 0) return std::nullopt;
  shellModes_ = original;
  programModes_ = programModesOf(original);
  undo_.emplace_back([this] {
    tcsetattr(STDIN_FILENO, TCSANOW, &*shellModes_);
    shellModes_.reset();
    programModes_.reset();
  });
  return original;
}

void Terminal::enterProgramModes() {
  if (programModes_) tcsetattr(STDIN_FILENO, TCSANOW, &*programModes_);
}

// The pipe a signal handler or another thread writes to, to end a wait.
bool Terminal::makeWakePipe() {
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  wakeRead_ = fds[0];
  wakeWrite_ = fds[1];
  setWakeDescriptor(fds[1]);
  undo_.emplace_back([this] {
    setWakeDescriptor(-1);
    ::close(wakeRead_);
    ::close(wakeWrite_.exchange(-1));
    wakeRead_ = -1;
  });
  return true;
}

// The screen is written through a descriptor of its own on the terminal, which never blocks (so
// the file status of the shell's descriptor is left alone): a terminal that stops reading holds
// the game in a wait that a signal ends, never in a write.
void Terminal::openOutput() {
  const char* name = ttyname(STDOUT_FILENO);
  const int fd = name == nullptr ? -1 : ::open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;  // standard output itself, which may block
  output_ = fd;
  undo_.emplace_back([this] {
    ::close(output_);
    output_ = STDOUT_FILENO;
  });
}

// The glyphs need a UTF-8 terminal; only the character type is taken from the locale.
void Terminal::chooseLocale() {
  std::setlocale(LC_CTYPE, "");
  if (!utf8Locale()) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// The terminal's description (terminfo), for its control strings and keys; the reason when
// there is none.
std::optional<std::string> Terminal::readDescription() {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') return "TERM is not set";
  errno = 0;
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != 0) {
    // The library says only that it failed: a descriptor it could not open (to read the
    // terminal's description) must not pass for an unknown terminal type.
    std::optional<std::string> reason = exhausted(errno);
    if (!reason) {
      const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (probe < 0) reason = exhausted(errno);
      if (probe >= 0) ::close(probe);
    }
    if (reason) return "cannot start: " + *reason;
    return std::string("cannot use the terminal type '") + term + "'";
  }
  return std::nullopt;
}

// Library messages (the sound system's among them) must not land on the screen.
bool Terminal::quietStandardError() {
  const int savedError = dup(STDERR_FILENO);
  const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (savedError < 0 || devNull < 0) {
    const int error = errno;
    if (savedError >= 0) ::close(savedError);
    if (devNull >= 0) ::close(devNull);
    errno = error;
    return false;
  }
  dup2(devNull, STDERR_FILENO);
  undo_.emplace_back([savedError] {
    dup2(savedError, STDERR_FILENO);
    ::close(savedError);
  });
  ::close(devNull);
  return true;
}

// The modes for the game, and the writer that draws the screen with the terminal's own
// control strings, cell by cell; the reason when the terminal cannot place the cursor.
std::optional<std::string> Terminal::startScreen() {
  writer_.emplace(Capabilities::fromTerminfo());
  depth_ = writer_->capabilities().depth;
  if (writer_->capabilities().cursorAddress.empty()) {
    return std::string("the terminal type '") + std::getenv("TERM") + "' cannot place the cursor";
  }
  enterProgramModes();
  noteTerminalSize();
  writer_->out() = enteringBytes();
  writer_->out().append(kReportsOff);
  flush();
  return std::nullopt;
}

// The keys: the terminal's own strings among the keypad's and the common ones (key_map.h).
void Terminal::makeDecoder() {
  std::vector<KeySequence> terminals;
  for (const KeyCapability& capability : keyCapabilities()) {
    const std::string name(capability.name);
    const char* value = terminfoString(name.c_str());
    if (value == nullptr) continue;
    terminals.push_back({value, capability.key});
  }
  decoder_ = std::make_unique<KeyDecoder>(decoderSequences(std::move(terminals)));
}

// What takes the terminal for the game: the alternate screen, scrolling over the whole screen,
// the pen plain, insert mode off and the line wrap on, and the keypad transmit mode (the
// keypad's keys are decoded by key_map.h's tables, in this mode as without it).
std::string Terminal::enteringBytes() {
  std::string saved;
  writer_->out().swap(saved);
  writer_->control(terminfoString("smcup"));
  if (const char* region = terminfoString("csr")) writer_->control(tiparm(region, 0, lines_ - 1));
  writer_->control(terminfoString("sgr0"));
  writer_->control(terminfoString("rmir"));
  writer_->control(terminfoString("smam"));
  writer_->control(terminfoString("smkx"));
  writer_->out().swap(saved);
  return saved;
}

// What gives the terminal back: the pen and cursor as they were, the cursor on the last line,
// the keypad mode off and the normal screen back.
std::string Terminal::leavingBytes() {
  std::string saved;
  writer_->out().swap(saved);
  writer_->leave();
  writer_->park();
  writer_->control(terminfoString("rmkx"));
  writer_->control(terminfoString("rmcup"));
  writer_->out().swap(saved);
  return saved;
}

void Terminal::noteTerminalSize() {
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    lines_ = size.ws_row;
    columns_ = size.ws_col;
  } else {
    const int lines = tigetnum("lines");
    const int columns = tigetnum("cols");
    lines_ = lines > 0 ? lines : 24;
    columns_ = columns > 0 ? columns : 80;
  }
  writer_->setSize(lines_, columns_);
}

void Terminal::restore() {
  started_ = false;
  leaveByNs_ = clock::monotonicNanoseconds() + kLeaveNs;
  while (!undo_.empty()) {
    std::function<void()> step = std::move(undo_.back());
    undo_.pop_back();
    step();
  }
}

// --- Display ------------------------------------------------------------------------------

void Terminal::present(const Console& console, bool cursorShown) {
  console_ = &console;
  cursorShown_ = cursorShown;
  actOnSignals();
  if (started_) draw(false);
  hold();
}

void Terminal::flush() {
  std::string& out = writer_->out();
  if (started_) {
    writeWhilePlaying(out);
  } else {
    writeWhileLeaving(out);
  }
  out.clear();
  if (gone_ && started_) leave(128 + SIGHUP);  // as a hang-up ends the program
}

// While the game runs a write may wait as long as the terminal makes it, but a signal that ends
// the program ends the wait.
void Terminal::writeWhilePlaying(std::string_view out) {
  std::size_t done = 0;
  while (done < out.size() && !gone_) {
    const ssize_t n = ::write(output_, out.data() + done, out.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      if (leaveSignal() != 0) return;  // the program ends: the rest need not go
    } else if (n < 0 && errno == EAGAIN) {
      if (!awaitWritable()) return;
    } else {
      gone_ = true;  // the terminal is no more (closed, hung up)
    }
  }
}

// Once the program is leaving: what the terminal takes until the deadline, without blocking;
// the rest is given up.
void Terminal::writeWhileLeaving(std::string_view out) {
  // Standard output, where the terminal could not be opened again, for this moment only.
  const int flags = output_ == STDOUT_FILENO ? fcntl(output_, F_GETFL) : -1;
  if (flags >= 0 && (flags & O_NONBLOCK) == 0) fcntl(output_, F_SETFL, flags | O_NONBLOCK);
  std::size_t done = 0;
  while (done < out.size() && !gone_) {
    const ssize_t n = ::write(output_, out.data() + done, out.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      if (errno == EAGAIN && !awaitWritable()) break;
    } else {
      gone_ = true;
    }
  }
  if (flags >= 0 && (flags & O_NONBLOCK) == 0) fcntl(output_, F_SETFL, flags);
}

// A terminal that stops reading: wait until it reads again, without spinning. While the game
// runs the wait may take as long as it must, but a signal that ends the program ends it; once
// the program is leaving, until the leaving's deadline.
bool Terminal::awaitWritable() {
  for (;;) {
    const std::int64_t left = leaveByNs_ - clock::monotonicNanoseconds();
    if (!started_ && left <= 0) return false;
    struct pollfd fds[2] = {{output_, POLLOUT, 0}, {wakeRead_, POLLIN, 0}};
    const int timeout = started_ ? -1 : static_cast<int>(left / 1'000'000 + 1);
    const int ready = ::poll(fds, wakeRead_ >= 0 ? 2 : 1, timeout);
    if (ready == 0) return false;
    if (ready < 0) {
      if (errno != EINTR) return false;
      if (started_ && leaveSignal() != 0) return false;
      continue;
    }
    if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      gone_ = true;
      return false;
    }
    if ((fds[0].revents & POLLOUT) != 0) return true;
    if (wakeRead_ >= 0 && (fds[1].revents & POLLIN) != 0) {
      drainWake();
      if (started_ && leaveSignal() != 0) return false;
    }
  }
}

void Terminal::drainWake() {
  char drained[64];
  while (wakeRead_ >= 0 && ::read(wakeRead_, drained, sizeof drained) > 0) {
  }
}

void Terminal::draw(bool full) {
  if (console_ == nullptr) return;
  writer_->draw(*console_, cursorShown_, full);
  // One write per present: the terminal shows the whole change at once.
  flush();
}

void Terminal::redrawAll() {
  if (!started_) return;
  writer_->setSize(lines_, columns_);
  writer_->forget();
  draw(true);
}

void Terminal::resize() {
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    // Keys that came before the notice are the game's; only those typed at it are dropped.
    if (!tooSmall() && (size.ws_row < kRows || size.ws_col < kColumns)) readInput(true);
    lines_ = size.ws_row;
    columns_ = size.ws_col;
  }
  noteSize();
  redrawAll();
}

void Terminal::noteSize() {
  const std::int64_t at = clock::monotonicNanoseconds();
  if (tooSmall() && !holding_) {
    holding_ = true;
    heldSinceNs_ = at;
  } else if (!tooSmall() && holding_) {
    holding_ = false;
    heldNs_ += at - heldSinceNs_;
  }
}

void Terminal::hold() {
  if (inHold_ || !started_ || !tooSmall() || console_ == nullptr) return;
  inHold_ = true;
  while (started_ && tooSmall()) {
    struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    const int ready = ::poll(fds, wakeRead_ >= 0 ? 2 : 1, -1);
    if (ready > 0 && (fds[1].revents & POLLIN) != 0) drainWake();
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0) {
      readInput(false);
    }
    actOnSignals();
  }
  inHold_ = false;
}

// --- Signals ------------------------------------------------------------------------------

void Terminal::leave(int status) {
  if (leave_) leave_(status);
  restore();
  std::exit(status);
}

void Terminal::suspend() {
  if (!started_) return;
  writer_->out() = leavingBytes();
  flush();
  if (shellModes_) tcsetattr(STDIN_FILENO, TCSANOW, &*shellModes_);
  // Stop as the default action would, with the terminal as the shell knows it.
  struct sigaction stop {};
  struct sigaction ours {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &ours);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);
  // Going on again.
  sigaction(SIGTSTP, &ours, nullptr);
  enterProgramModes();
  writer_->out() = enteringBytes();
  takeContinued();
  resize();
}

void Terminal::actOnSignals() {
  if (leaveSignal() != 0) leave(128 + leaveSignal());
  if (takeSuspend() || suspendAsked_) {
    suspendAsked_ = false;
    suspend();
  }
  if (takeContinued()) {
    // Stopped and continued by someone else: the terminal may have been changed meanwhile.
    if (started_) {
      enterProgramModes();
      resize();
    }
  }
  if (takeResized() && started_) resize();
}

// --- KeySource ----------------------------------------------------------------------------

std::int64_t Terminal::escapeDeadlineNs() const { return waitingSinceNs_ + kEscapeDelayNs; }

void Terminal::decode(bool noMore, bool keep) {
  while (std::optional<Decoded> decoded = decoder_->next(noMore)) {
    switch (decoded->key.action) {
      case KeyAction::Deliver:
        if (keep) ready_.push_back(decoded->key.key);
        break;
      case KeyAction::Interrupt:
        leave(128 + SIGINT);
      case KeyAction::Suspend:
        suspendAsked_ = true;  // acted on with the signals, outside the reading
        break;
      case KeyAction::Ignore:
        break;
    }
  }
}

void Terminal::readInput(bool keep) {
  if (!started_ || decoder_ == nullptr) return;
  // Bytes held for the rest of a sequence that did not come in time count as they stand.
  if (decoder_->waiting() && clock::monotonicNanoseconds() >= escapeDeadlineNs()) {
    decode(true, keep);
  }
  for (;;) {
    struct pollfd fd = {STDIN_FILENO, POLLIN, 0};
    if (::poll(&fd, 1, 0) <= 0) break;
    if ((fd.revents & POLLIN) == 0) {
      if ((fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) leave(128 + SIGHUP);
      break;
    }
    char bytes[4096];
    const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) break;
    if (n <= 0) leave(128 + SIGHUP);  // the terminal went away
    decoder_->feed(std::string_view(bytes, static_cast<std::size_t>(n)));
    decode(false, keep);
    if (decoder_->waiting()) waitingSinceNs_ = clock::monotonicNanoseconds();
    if (static_cast<std::size_t>(n) < sizeof bytes) break;
  }
}

std::optional<Key> Terminal::pollKey() {
  actOnSignals();
  hold();
  if (!started_) return std::nullopt;
  if (ready_.empty()) readInput(true);
  if (ready_.empty()) return std::nullopt;
  const Key key = ready_.front();
  ready_.pop_front();
  return key;
}

// --- Clock --------------------------------------------------------------------------------

Instant Terminal::now() {
  // The time the game was held does not count.
  const std::int64_t at = clock::monotonicNanoseconds();
  const std::int64_t held = heldNs_ + (holding_ ? at - heldSinceNs_ : 0);
  return clock::periodsFromNanoseconds(at - epochNs_ - held);
}

std::int64_t Terminal::ticksSinceMidnight() { return clock::localTicksSinceMidnight(); }

void Terminal::waitUntil(std::optional<Instant> deadline) {
  actOnSignals();
  hold();
  std::optional<std::int64_t> ns;
  if (deadline) {
    const Instant left = *deadline - now();
    if (left <= 0) return;
    ns = clock::nanosecondsFromPeriods(left);
  }
  // Bytes held for the rest of a sequence: wake when their time is up.
  if (started_ && decoder_ != nullptr && decoder_->waiting()) {
    const std::int64_t untilEscape =
        std::max<std::int64_t>(0, escapeDeadlineNs() - clock::monotonicNanoseconds());
    ns = ns ? std::min(*ns, untilEscape) : untilEscape;
  }
  struct timespec timeout {};
  if (ns) {
    timeout.tv_sec = static_cast<time_t>(*ns / clock::kNanosecondsPerSecond);
    timeout.tv_nsec = static_cast<long>(*ns % clock::kNanosecondsPerSecond);
  }
  struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
  const int ready = ppoll(fds, wakeRead_ >= 0 ? 2 : 1, ns ? &timeout : nullptr, nullptr);
  if (ready > 0 && (fds[1].revents & POLLIN) != 0) drainWake();
  if (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    leave(128 + SIGHUP);  // the terminal went away
  }
  actOnSignals();
}

void Terminal::wake() {
  const int fd = wakeWrite_.load(std::memory_order_acquire);
  if (fd >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(fd, &byte, 1);
  }
}

}  // namespace zorbley::terminal
