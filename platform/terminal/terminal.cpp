#include "platform/terminal/terminal.h"

#include <curses.h>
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
#include <string_view>

#include "platform/clock/system_clock.h"
#include "platform/clock/time_math.h"
#include "platform/terminal/cp437.h"
#include "platform/terminal/key_map.h"

namespace zorbley::terminal {

namespace {

constexpr int kEscapeDelayMs = 25;

// Set by the signal handlers, read on the game's thread.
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

struct ExtraKey {
  const char* sequence;
  int code;
};
const ExtraKey kExtraKeys[] = {
    {"\x1b[A", KEY_UP},      {"\x1b[B", KEY_DOWN},    {"\x1b[C", KEY_RIGHT},
    {"\x1b[D", KEY_LEFT},    {"\x1bOA", KEY_UP},      {"\x1bOB", KEY_DOWN},
    {"\x1bOC", KEY_RIGHT},   {"\x1bOD", KEY_LEFT},    {"\x1b[H", KEY_HOME},
    {"\x1b[F", KEY_END},     {"\x1bOH", KEY_HOME},    {"\x1bOF", KEY_END},
    {"\x1b[1~", KEY_HOME},   {"\x1b[4~", KEY_END},    {"\x1b[7~", KEY_HOME},
    {"\x1b[8~", KEY_END},    {"\x1b[2~", KEY_IC},     {"\x1b[3~", KEY_DC},
    {"\x1b[5~", KEY_PPAGE},  {"\x1b[6~", KEY_NPAGE},  {"\x1bOP", KEY_F(1)},
    {"\x1bOQ", KEY_F(2)},    {"\x1bOR", KEY_F(3)},    {"\x1bOS", KEY_F(4)},
    {"\x1b[11~", KEY_F(1)},  {"\x1b[12~", KEY_F(2)},  {"\x1b[13~", KEY_F(3)},
    {"\x1b[14~", KEY_F(4)},  {"\x1b[15~", KEY_F(5)},  {"\x1b[17~", KEY_F(6)},
    {"\x1b[18~", KEY_F(7)},  {"\x1b[19~", KEY_F(8)},  {"\x1b[20~", KEY_F(9)},
    {"\x1b[21~", KEY_F(10)}, {"\x1b[23~", KEY_F(11)}, {"\x1b[24~", KEY_F(12)},
    {"\x1b[[A", KEY_F(1)},   {"\x1b[[B", KEY_F(2)},   {"\x1b[[C", KEY_F(3)},
    {"\x1b[[D", KEY_F(4)},   {"\x1b[[E", KEY_F(5)},
};

constexpr std::array<int, 6> kCaughtSignals = {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGCONT};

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
  // Saved first, so it is put back last.
  struct termios original {};
  if (tcgetattr(STDIN_FILENO, &original) == 0) {
    undo_.emplace_back([original] { tcsetattr(STDIN_FILENO, TCSADRAIN, &original); });
  }

  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    whyNot = "cannot create a pipe";
    restore();
    return false;
  }
  wakeRead_ = fds[0];
  wakeWrite_ = fds[1];
  gWakeFd = fds[1];
  undo_.emplace_back([this] {
    gWakeFd = -1;
    ::close(wakeRead_);
    ::close(wakeWrite_.exchange(-1));
    wakeRead_ = -1;
  });

  // Our handlers go in before the terminal library starts, so it installs none of its own.
  for (int signal : kCaughtSignals) {
    struct sigaction old {};
    sigaction(signal, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;  // e.g. started with nohup: keep it ignored
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(signal, &action, nullptr);
    undo_.emplace_back([signal, old] { sigaction(signal, &old, nullptr); });
  }

  // The glyphs need a UTF-8 terminal; only the character type is taken from the locale.
  std::setlocale(LC_CTYPE, "");
  if (!utf8Locale()) std::setlocale(LC_CTYPE, "C.UTF-8");

  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    const char* term = std::getenv("TERM");
    whyNot = std::string("cannot use the terminal type '") + (term ? term : "") + "'";
    restore();
    return false;
  }
  screen_ = screen;
  // endwin() gives back the terminal's modes, the cursor and the normal screen.
  undo_.emplace_back([this] {
    endwin();
    delscreen(static_cast<SCREEN*>(screen_));
    screen_ = nullptr;
  });

  // Library messages (the sound system's among them) must not land on the screen.
  const int savedError = dup(STDERR_FILENO);
  const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (savedError >= 0 && devNull >= 0) {
    dup2(devNull, STDERR_FILENO);
    undo_.emplace_back([savedError] {
      dup2(savedError, STDERR_FILENO);
      ::close(savedError);
    });
  }
  if (devNull >= 0) ::close(devNull);

  raw();
  noecho();
  nonl();
  // Keys are read from a pad: reading never makes the library redraw anything. The screen is
  // drawn by this class alone, cell by cell, with the terminal's own control strings.
  input_ = newpad(1, 1);
  if (input_ == nullptr) {
    whyNot = "cannot set up the keyboard";
    restore();
    return false;
  }
  keypad(static_cast<WINDOW*>(input_), TRUE);
  nodelay(static_cast<WINDOW*>(input_), TRUE);
  meta(static_cast<WINDOW*>(input_), TRUE);
  set_escdelay(kEscapeDelayMs);
  // The sequences of terminals that ignore the keypad mode, or of another family.
  for (const ExtraKey& extra : kExtraKeys) define_key(extra.sequence, extra.code);
  doupdate();  // the library's own start (alternate screen, keypad mode) goes out now
  writer_.emplace(Capabilities::fromTerminfo());
  depth_ = writer_->capabilities().depth;
  if (writer_->capabilities().cursorAddress.empty()) {
    const char* term = std::getenv("TERM");
    whyNot = std::string("the terminal type '") + (term ? term : "") + "' cannot place the cursor";
    restore();
    return false;
  }
  // Before the library's end: our colours off, our hidden cursor shown again.
  undo_.emplace_back([this] {
    writer_->out().clear();
    writer_->leave();
    flush();
  });
  lines_ = LINES;
  columns_ = COLS;
  writer_->setSize(lines_, columns_);
  started_ = true;
  return true;
}

void Terminal::restore() {
  started_ = false;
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
}

void Terminal::flush() {
  std::string& out = writer_->out();
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, out.data() + done, out.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
      break;
    }
  }
  bytesWritten_ += done;
  out.clear();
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
    lines_ = size.ws_row;
    columns_ = size.ws_col;
  }
  redrawAll();
}

// --- Signals ------------------------------------------------------------------------------

void Terminal::leave(int status) {
  if (leave_) leave_(status);
  restore();
  std::exit(status);
}

void Terminal::suspend() {
  if (!started_) return;
  writer_->out().clear();
  writer_->leave();
  flush();
  def_prog_mode();
  endwin();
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
  reset_prog_mode();
  doupdate();  // the library's own modes (alternate screen, keypad) back on
  gContinued = 0;
  resize();
}

void Terminal::actOnSignals() {
  if (gLeaveSignal != 0) leave(128 + gLeaveSignal);
  if (gSuspend != 0) {
    gSuspend = 0;
    suspend();
  }
  if (gContinued != 0) {
    // Stopped and continued by someone else: the terminal may have been changed meanwhile.
    gContinued = 0;
    if (started_) {
      reset_prog_mode();
      resize();
    }
  }
  if (gResized != 0) {
    gResized = 0;
    if (started_) resize();
  }
}

// --- KeySource ----------------------------------------------------------------------------

std::optional<Key> Terminal::pollKey() {
  for (;;) {
    actOnSignals();
    if (!started_) return std::nullopt;
    wint_t value = 0;
    const int kind = wget_wch(static_cast<WINDOW*>(input_), &value);
    if (kind == ERR) return std::nullopt;
    TranslatedKey key;
    if (kind == KEY_CODE_YES) {
      // resizeterm() queues this after our own SIGWINCH handling: nothing more to do.
      if (value == KEY_RESIZE) continue;
      key = translateKeyCode(static_cast<int>(value));
    } else {
      key = translateCharacter(static_cast<char32_t>(value));
    }
    switch (key.action) {
      case KeyAction::Deliver:
        return key.key;
      case KeyAction::Interrupt:
        leave(128 + SIGINT);
      case KeyAction::Suspend:
        suspend();
        break;
      case KeyAction::Ignore:
        break;
    }
  }
}

// --- Clock --------------------------------------------------------------------------------

Instant Terminal::now() { return clock::periodsFromNanoseconds(clock::monotonicNanoseconds() - epochNs_); }

std::int64_t Terminal::ticksSinceMidnight() { return clock::localTicksSinceMidnight(); }

void Terminal::waitUntil(std::optional<Instant> deadline) {
  actOnSignals();
  struct timespec timeout {};
  if (deadline) {
    const Instant left = *deadline - now();
    if (left <= 0) return;
    const std::int64_t ns = clock::nanosecondsFromPeriods(left);
    timeout.tv_sec = static_cast<time_t>(ns / clock::kNanosecondsPerSecond);
    timeout.tv_nsec = static_cast<long>(ns % clock::kNanosecondsPerSecond);
  }
  struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
  const int ready = ppoll(fds, wakeRead_ >= 0 ? 2 : 1, deadline ? &timeout : nullptr, nullptr);
  if (ready > 0 && (fds[1].revents & POLLIN) != 0) {
    char drained[64];
    while (::read(wakeRead_, drained, sizeof drained) > 0) {
    }
  }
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
