// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/platform/terminal/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/terminal/cp437.h"

namespace zorbley::test {

namespace {

// Runs a program in a pseudo-terminal and feeds its output to a libvterm emulator, so tests can
// read the resulting screen. The constructor builds a chain of processes: this one, a session
// leader, and the program, whose pid comes back over a pipe. Output arrives through pump, which
// keeps the raw bytes and updates the emulator, so the screen reflects new output only after a
// wait or a drain has run. Input, whether sent by a test or answered by the emulator, goes through
// writeBack to the master side.
int onProperty(VTermProp property, VTermValue* value, void* user) {
  auto* session = static_cast<PtySession*>(user);
  if (property == VTERM_PROP_CURSORVISIBLE || property == VTERM_PROP_ALTSCREEN) {
    session->setProperty(property, value->boolean != 0);
  }
  return 1;
}

// The slots are positional: the fourth is libvterm's terminal property callback.
const VTermScreenCallbacks kCallbacks = {nullptr, nullptr, nullptr, onProperty,
                                         nullptr, nullptr, nullptr, nullptr};

// Loops because a write may take only part of the bytes; the first result of 0 or less ends it,
// and the caller is not told.
void writeBack(const char* bytes, size_t length, void* user) {
  const int fd = *static_cast<int*>(user);
  while (length > 0) {
    const ssize_t n = ::write(fd, bytes, length);
    if (n <= 0) return;
    bytes += n;
    length -= static_cast<size_t>(n);
  }
}

// The default test comes first because libvterm marks a default colour with a flag beside its
// indexed or RGB kind.
int colourIndex(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return -1;
  }
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return -2;  // a direct RGB colour: not used by the program
}

}  // namespace

PtySession::PtySession(const std::string& program, const std::vector<std::string>& arguments,
                       const PtyOptions& options)
    : rows_(options.rows), columns_(options.columns) {
  // Only the kernel hears the declared size; the emulator below is built with rows_ and columns_.
  struct winsize size {};
  size.ws_row = static_cast<unsigned short>(options.declared ? options.declared->first : rows_);
  size.ws_col = static_cast<unsigned short>(options.declared ? options.declared->second : columns_);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  // Read before the fork, so this is the baseline that later modes are compared with. The slave
  // stays open here, which lets modes() work even after the program has ended.
  tcgetattr(slave_, &startModes_);

  std::vector<std::string> environment = {"LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
  if (!options.term.empty()) environment.push_back("TERM=" + options.term);
  // A sanitizer build's settings reach the program under test too.
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name))
      environment.push_back(std::string(name) + "=" + value);
  }
  environment.insert(environment.end(), options.environment.begin(), options.environment.end());
  std::vector<char*> envp;
  // These pointers lead into the strings themselves, so the vector must not grow or change from
  // here until execve.
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> argvStrings = {program};
  argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& entry : argvStrings) argv.push_back(entry.data());
  argv.push_back(nullptr);

  // The program runs as a shell would run it: in a process group of its own, in the
  // foreground of the terminal, under a session leader that waits for it. (A group with no
  // parent in the session could not be stopped by Ctrl-Z.)
  int pidPipe[2];
  // The program is a grandchild, so its pid is known only to the leader, which sends it back
  // through this pipe.
  if (pipe(pidPipe) != 0) throw std::runtime_error("pipe failed");
  leader_ = fork();
  if (leader_ < 0) throw std::runtime_error("fork failed");
  if (leader_ == 0) {
    ::close(master_);
    ::close(pidPipe[0]);
    const int slave = dup(slave_);
    ::close(slave_);
    if (login_tty(slave) != 0) _exit(126);
    int go[2];
    // Holds the program back until the leader has put it in the foreground; started earlier, it
    // could be stopped for using the terminal from a background group.
    if (pipe(go) != 0) _exit(126);
    // The leader outlives a hang-up, to report how the program ended.
    ::signal(SIGHUP, SIG_IGN);
    const pid_t game = fork();
    if (game == 0) {
      // An ignored signal stays ignored across execve, so the leader's setting has to be undone
      // unless the test wants it.
      if (!options.ignoreHangUp) ::signal(SIGHUP, SIG_DFL);
      ::close(go[1]);
      setpgid(0, 0);
      char byte;
      // With the write end closed above, a leader that dies first gives end of file here instead
      // of an endless wait.
      if (::read(go[0], &byte, 1) != 1) _exit(126);
      ::close(go[0]);
      // Only the terminal goes to the program: nothing the test runner left open.
      if (close_range(3, ~0U, 0) != 0) {
        // Fallback for a kernel that refuses close_range.
        for (int fd = 3; fd < 1024; ++fd) ::close(fd);
      }
      for (int fd : options.closed) ::close(fd);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    // Parent and child both set the group, since either may run first and tcsetpgrp needs it to
    // exist.
    setpgid(game, game);
    tcsetpgrp(STDIN_FILENO, game);
    [[maybe_unused]] ssize_t ignored = ::write(pidPipe[1], &game, sizeof game);
    ignored = ::write(go[1], "g", 1);
    for (;;) {
      int status = 0;
      // Without WUNTRACED a stop by Ctrl-Z does not return here, only the program's end does.
      if (waitpid(game, &status, 0) != game) continue;
      if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
      // An exit status cannot carry a signal, so it is encoded: SIGKILL, 9, becomes status 209.
      if (WIFSIGNALED(status)) _exit(200 + WTERMSIG(status));
    }
  }
  ::close(pidPipe[1]);
  pid_t game = -1;
  // A leader that failed before its fork closes the pipe by exiting, and the short read shows it.
  if (::read(pidPipe[0], &game, sizeof game) != sizeof game) {
    throw std::runtime_error("the program did not start");
  }
  ::close(pidPipe[0]);
  child_ = game;

  vterm_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vterm_, 1);
  // The emulator keeps the address of master_, so the session must stay where it is in memory.
  vterm_output_set_callback(vterm_, writeBack, &master_);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

PtySession::~PtySession() {
  // Once status_ is set the leader has been reaped and its pid may belong to another process, so
  // nothing is signalled.
  if (leader_ > 0 && !status_) {
    kill(child_, SIGKILL);
    kill(leader_, SIGKILL);
    int status = 0;
    waitpid(leader_, &status, 0);
  }
  if (vterm_ != nullptr) vterm_free(vterm_);
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

void PtySession::setProperty(int property, bool value) {
  if (property == VTERM_PROP_CURSORVISIBLE) cursorVisible_ = value;
  if (property == VTERM_PROP_ALTSCREEN) alternateScreen_ = value;
}

void PtySession::send(std::string_view bytes) { writeBack(bytes.data(), bytes.size(), &master_); }

bool PtySession::pump(std::chrono::milliseconds timeout) {
  struct pollfd fd = {master_, POLLIN, 0};
  const int ready = poll(&fd, 1, static_cast<int>(timeout.count()));
  if (ready <= 0 || (fd.revents & POLLIN) == 0) return false;
  char buffer[65536];
  const ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;
  output_.append(buffer, static_cast<size_t>(n));
  vterm_input_write(vterm_, buffer, static_cast<size_t>(n));
  vterm_screen_flush_damage(screen_);
  return true;
}

bool PtySession::waitUntilFirst(const std::function<bool()>& condition,
                                std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  // The condition is tested before the clock, so even a zero or negative timeout checks it once.
  while (!condition()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // Short slices retest conditions that do not depend on output, such as the waitpid in
    // waitExit.
    pump(std::min(left, std::chrono::milliseconds(50)));
  }
  return true;
}

bool PtySession::waitFor(const std::function<bool()>& condition,
                         std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (!waitUntilFirst(condition, left)) return false;
    // What met the condition may be the first piece of a redraw: read on until the program
    // has been quiet for a moment, so the caller looks at the whole of it.
    drain(std::chrono::milliseconds(10));
    // The rest of the redraw may have undone the match; then the wait goes on with the time that
    // is left.
    if (condition()) return true;
  }
}

void PtySession::drain(std::chrono::milliseconds quiet) {
  while (pump(quiet)) {
  }
}

ScreenCell PtySession::cell(int row, int column) const {
  VTermScreenCell raw{};
  // Callers count from 1, libvterm from 0.
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &raw);
  ScreenCell cell;
  cell.character = raw.chars[0] == 0 ? U' ' : static_cast<char32_t>(raw.chars[0]);
  cell.foreground = colourIndex(raw.fg, true);
  cell.background = colourIndex(raw.bg, false);
  cell.bold = raw.attrs.bold != 0;
  cell.blink = raw.attrs.blink != 0;
  cell.reverse = raw.attrs.reverse != 0;
  return cell;
}

std::string PtySession::text(int row, int column, int length) const {
  std::string out;
  // Stops at the right edge: on 80 columns, text(1, 78, 5) returns the three cells 78 to 80.
  for (int c = column; c < column + length && c <= columns_; ++c) {
    out += terminal::utf8(cell(row, c).character);
  }
  return out;
}

bool PtySession::waitForText(int row, int column, std::string_view expected,
                             std::chrono::milliseconds timeout) {
  // The expected text's length in cells: count UTF-8 lead bytes.
  int cells = 0;
  // Continuation bytes have the form 10xxxxxx and are skipped: "☺é" is 3 + 2 bytes but counts as 2
  // cells.
  for (char c : expected) cells += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return waitFor([&] { return text(row, column, cells) == expected; }, timeout);
}

std::string PtySession::screenDump() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) out += text(r, 1, columns_) + "\n";
  return out;
}

bool PtySession::screenContains(std::string_view needle) const {
  return screenDump().find(needle) != std::string::npos;
}

void PtySession::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  // The emulator changes before the kernel tells the program, so the redraw lands in a grid of the
  // new size.
  vterm_set_size(vterm_, rows, columns);
  struct winsize size {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH to the program
}

void PtySession::declareSize(int rows, int columns) {
  struct winsize size {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtySession::signal(int number) { kill(child_, number); }

std::optional<int> PtySession::waitExit(std::chrono::milliseconds timeout) {
  waitFor(
      [&] {
        // waitFor may call this again after it has succeeded, and a reaped leader cannot be waited
        // for twice.
        if (status_) return true;
        int status = 0;
        if (waitpid(leader_, &status, WNOHANG) == leader_) status_ = status;
        return status_.has_value();
      },
      timeout);
  // Collects what the program wrote just before it ended.
  if (status_) drain(20ms);
  return status_;
}

bool PtySession::penIsDefault() const {
  // Asks for the pen state itself, since cells on the screen only show the pens used for earlier
  // text.
  VTermState* state = vterm_obtain_state(vterm_);
  VTermValue value{};
  vterm_state_get_penattr(state, VTERM_ATTR_BOLD, &value);
  if (value.boolean) return false;
  vterm_state_get_penattr(state, VTERM_ATTR_BLINK, &value);
  if (value.boolean) return false;
  vterm_state_get_penattr(state, VTERM_ATTR_REVERSE, &value);
  if (value.boolean) return false;
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value);
  if (!VTERM_COLOR_IS_DEFAULT_FG(&value.color)) return false;
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value);
  return VTERM_COLOR_IS_DEFAULT_BG(&value.color);
}

struct termios PtySession::modes() const {
  struct termios now {};
  tcgetattr(slave_, &now);
  return now;
}

}  // namespace zorbley::test
