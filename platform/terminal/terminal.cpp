// SPDX-License-Identifier: GPL-2.0-or-later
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

// Notice lines for a terminal too small for the screen.
std::array<std::string, 3> noticeLines(int lines, int columns) {
  return {"Zorbley needs a terminal of at least 80 x 25.",
          "This one is " + std::to_string(columns) + " x " + std::to_string(lines) + ".",
          "Please make it larger."};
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
  loadCapabilities();
  if (cursorAddress_.empty()) {
    const char* term = std::getenv("TERM");
    whyNot = std::string("the terminal type '") + (term ? term : "") + "' cannot place the cursor";
    restore();
    return false;
  }
  chooseColours();
  // Before the library's end: our colours off, our hidden cursor shown again.
  undo_.emplace_back([this] {
    out_.clear();
    emitControl(resetAttributes_.c_str());
    emitControl(showCursor_.c_str());
    flush();
  });
  lines_ = LINES;
  columns_ = COLS;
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

void Terminal::chooseColours() {
  const int colours = tigetnum(const_cast<char*>("colors"));
  const bool canColour = !setForeground_.empty() && !setBackground_.empty();
  depth_ = !canColour       ? ColourDepth::Mono
           : colours >= 256 ? ColourDepth::Cube256
           : colours >= 16  ? ColourDepth::Sixteen
           : colours >= 8   ? ColourDepth::Eight
                            : ColourDepth::Mono;
}

void Terminal::loadCapabilities() {
  const auto text = [](const char* name) {
    const char* value = tigetstr(const_cast<char*>(name));
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return std::string();
    return std::string(value);
  };
  cursorAddress_ = text("cup");
  resetAttributes_ = text("sgr0");
  setForeground_ = text("setaf");
  setBackground_ = text("setab");
  bold_ = text("bold");
  blink_ = text("blink");
  reverse_ = text("rev");
  hideCursor_ = text("civis");
  showCursor_ = text("cnorm");
  clearScreen_ = text("clear");
  // Writing the last cell of the screen scrolls it unless the terminal defers the wrap.
  lastCellScrolls_ =
      tigetflag(const_cast<char*>("am")) > 0 && tigetflag(const_cast<char*>("xenl")) <= 0;
}

// --- Display ------------------------------------------------------------------------------

void Terminal::present(const Console& console, bool cursorShown) {
  console_ = &console;
  cursorShown_ = cursorShown;
  actOnSignals();
  if (started_) draw(false);
}

void Terminal::emit(std::string_view bytes) { out_.append(bytes); }

namespace {
std::string* gControlOut = nullptr;
int appendControl(int byte) {
  gControlOut->push_back(static_cast<char>(byte));
  return byte;
}
}  // namespace

void Terminal::emitControl(const char* control) {
  if (control == nullptr || *control == '\0') return;
  // Through tputs: it turns the padding marks of older terminals into delays.
  gControlOut = &out_;
  tputs(control, 1, appendControl);
  gControlOut = nullptr;
}

void Terminal::emitParameter(const std::string& capability, int value) {
  if (capability.empty()) return;
  emitControl(tiparm(capability.c_str(), value));
}

void Terminal::flush() {
  std::size_t done = 0;
  while (done < out_.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, out_.data() + done, out_.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
      break;
    }
  }
  bytesWritten_ += done;
  out_.clear();
}

void Terminal::moveTo(int row, int column) {
  if (row == atRow_ && column == atColumn_) return;
  if (!cursorAddress_.empty()) emitControl(tiparm(cursorAddress_.c_str(), row, column));
  atRow_ = row;
  atColumn_ = column;
}

Terminal::Pen Terminal::penFor(std::uint8_t attribute) const {
  Pen pen;
  const int foreground = attribute & 15;
  const int background = (attribute >> 4) & 7;
  pen.blink = (attribute & 0x80) != 0;
  switch (depth_) {
    case ColourDepth::Mono:
      pen.bold = foreground >= 8;
      pen.reverse = background != 0;
      break;
    case ColourDepth::Eight:
      pen.bold = foreground >= 8;
      [[fallthrough]];
    default:
      pen.foreground = terminalColour(depth_, foreground);
      pen.background = terminalColour(depth_, background);
  }
  return pen;
}

Terminal::Pen Terminal::borderPen() const {
  Pen pen;
  const int border = console_ != nullptr ? console_->borderColour() & 15 : 0;
  if (depth_ != ColourDepth::Mono) {
    pen.foreground = terminalColour(depth_, border);
    pen.background = terminalColour(depth_, border);
  }
  return pen;
}

void Terminal::usePen(const Pen& pen) {
  if (penKnown_ && pen == pen_) return;
  const bool dropsAttribute = !penKnown_ || (pen_.bold && !pen.bold) ||
                              (pen_.blink && !pen.blink) || (pen_.reverse && !pen.reverse) ||
                              (pen_.foreground >= 0 && pen.foreground < 0) ||
                              (pen_.background >= 0 && pen.background < 0);
  if (dropsAttribute) {
    emitControl(resetAttributes_.c_str());
    pen_ = Pen{};
  }
  if (pen.bold && !pen_.bold) emitControl(bold_.c_str());
  if (pen.blink && !pen_.blink) emitControl(blink_.c_str());
  if (pen.reverse && !pen_.reverse) emitControl(reverse_.c_str());
  if (pen.foreground >= 0 && pen.foreground != pen_.foreground) {
    emitParameter(setForeground_, pen.foreground);
  }
  if (pen.background >= 0 && pen.background != pen_.background) {
    emitParameter(setBackground_, pen.background);
  }
  pen_ = pen;
  penKnown_ = true;
}

void Terminal::put(int row, int column, const Pen& pen, char32_t glyph) {
  if (lastCellScrolls_ && row == lines_ - 1 && column == columns_ - 1) return;
  moveTo(row, column);
  usePen(pen);
  if (glyph < 0x80) {
    out_.push_back(static_cast<char>(glyph));
  } else {
    emit(utf8(glyph));
  }
  // At the right edge the terminal's cursor is in a state best not relied on.
  atColumn_ = column + 1 < columns_ ? column + 1 : -1;
}

void Terminal::showCursor(bool shown) {
  if (cursorVisible_ == static_cast<int>(shown)) return;
  emitControl(shown ? showCursor_.c_str() : hideCursor_.c_str());
  cursorVisible_ = shown ? 1 : 0;
}

void Terminal::clearAll() {
  emitControl(resetAttributes_.c_str());
  pen_ = Pen{};
  penKnown_ = true;
  emitControl(clearScreen_.c_str());
  atRow_ = atColumn_ = -1;
  shownValid_ = false;
}

void Terminal::fillMargins() {
  const int top = (lines_ - kRows) / 2;
  const int left = (columns_ - kColumns) / 2;
  const Pen pen = borderPen();
  for (int y = 0; y < lines_; ++y) {
    const bool inside = y >= top && y < top + kRows;
    for (int x = 0; x < columns_; ++x) {
      if (inside && x == left) {
        x = left + kColumns - 1;
        continue;
      }
      put(y, x, pen, U' ');
    }
  }
  shownBorder_ = console_ != nullptr ? console_->borderColour() & 15 : 0;
}

void Terminal::drawNotice() {
  clearAll();
  const auto lines = noticeLines(lines_, columns_);
  const int top = std::max(0, (lines_ - static_cast<int>(lines.size())) / 2);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int row = top + static_cast<int>(i);
    if (row >= lines_) break;
    const std::string& text = lines[i];
    const int width = std::min(static_cast<int>(text.size()), columns_);
    const int left = std::max(0, (columns_ - width) / 2);
    for (int k = 0; k < width; ++k) put(row, left + k, Pen{}, static_cast<char32_t>(text[k]));
  }
  showCursor(false);
  flush();
  noticeShown_ = true;
}

void Terminal::draw(bool full) {
  if (console_ == nullptr) return;
  if (lines_ < kRows || columns_ < kColumns) {
    if (full || !noticeShown_) drawNotice();
    return;
  }
  if (noticeShown_) {
    noticeShown_ = false;
    full = true;
  }
  if (full) clearAll();
  const int top = (lines_ - kRows) / 2;
  const int left = (columns_ - kColumns) / 2;
  const bool hasMargin = lines_ > kRows || columns_ > kColumns;
  if (hasMargin && (full || shownBorder_ != (console_->borderColour() & 15))) fillMargins();

  // One write per present: the terminal shows the whole change at once.
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const Cell& cell = console_->cells()[r][c];
      if (shownValid_ && shown_[r][c] == cell) continue;
      shown_[r][c] = cell;
      put(top + r, left + c, penFor(cell.attribute), glyphOf(cell.glyph));
    }
  }
  shownValid_ = true;

  if (cursorShown_) {
    const int row = std::clamp(console_->cursorRow(), 1, kRows);
    const int column = std::clamp(console_->cursorColumn(), 1, kColumns);
    moveTo(top + row - 1, left + column - 1);
    showCursor(true);
  } else {
    showCursor(false);
  }
  flush();
}

void Terminal::redrawAll() {
  if (!started_) return;
  shownBorder_ = -1;
  cursorVisible_ = -1;
  penKnown_ = false;
  atRow_ = atColumn_ = -1;
  if (console_ == nullptr) {
    clearAll();
    flush();
    return;
  }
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
  out_.clear();
  emitControl(resetAttributes_.c_str());
  emitControl(showCursor_.c_str());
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
