// SPDX-License-Identifier: GPL-2.0-or-later
// A program run in a pseudo-terminal whose output goes through libvterm, a real terminal
// emulator: tests read the emulated screen cell by cell. Every wait polls with a timeout.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace zorbley::test {

using namespace std::chrono_literals;

struct ScreenCell {
  char32_t character = U' ';
  int foreground = -1;  // palette index, -1 for the default colour
  int background = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

struct PtyOptions {
  int rows = 25;
  int columns = 80;
  std::string term = "xterm-256color";   // empty: no TERM
  std::vector<std::string> environment;  // NAME=value, added to a clean environment
  bool ignoreHangUp = false;             // start the program with the hang-up ignored (nohup)
  std::vector<int> closed;               // standard descriptors the program starts without
  // The size the terminal declares, when not rows x columns (the emulator's): for sizes no
  // emulator could hold.
  std::optional<std::pair<int, int>> declared;
};

class PtySession {
 public:
  PtySession(const std::string& program, const std::vector<std::string>& arguments,
             const PtyOptions& options = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  pid_t pid() const { return child_; }
  void send(std::string_view bytes);
  // Reads output until `condition` holds or the time is up; returns whether it held.
  bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5s);
  // The same without waiting for the output to go quiet: the moment the condition first holds
  // (for measuring how soon something appears).
  bool waitUntilFirst(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = 5s);
  // The text from (row, column), both from 1, as UTF-8, `length` cells long.
  std::string text(int row, int column, int length) const;
  bool waitForText(int row, int column, std::string_view expected,
                   std::chrono::milliseconds timeout = 5s);
  // Whether `needle` is anywhere on the screen.
  bool screenContains(std::string_view needle) const;
  std::string screenDump() const;
  ScreenCell cell(int row, int column) const;
  void resize(int rows, int columns);
  // The size the terminal declares changes; the emulator stays as it is.
  void declareSize(int rows, int columns);
  void signal(int number);
  // The exit status (as waitpid gives it) once the program ends; none if it goes on. A
  // program killed by signal n shows as exit status 200 + n.
  std::optional<int> waitExit(std::chrono::milliseconds timeout = 5s);

  bool cursorVisible() const { return cursorVisible_; }
  bool alternateScreen() const { return alternateScreen_; }
  // The pen the terminal would write new text with: default colours and no attributes.
  bool penIsDefault() const;
  // The terminal modes of the pseudo-terminal now, and as they were before the program started.
  struct termios modes() const;
  const struct termios& modesAtStart() const { return startModes_; }
  // Every byte the program wrote so far.
  const std::string& output() const { return output_; }
  // Reads what is there now, waiting up to `quiet` for more after each piece.
  void drain(std::chrono::milliseconds quiet);
  std::uint64_t bytesRead() const { return output_.size(); }

  // Used by the emulator's callbacks.
  void setProperty(int property, bool value);

 private:
  bool pump(std::chrono::milliseconds timeout);

  int master_ = -1;
  int slave_ = -1;
  pid_t leader_ = -1;  // the session leader, which exits with the program's status
  pid_t child_ = -1;   // the program
  std::optional<int> status_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int rows_ = 0;
  int columns_ = 0;
  bool cursorVisible_ = true;
  bool alternateScreen_ = false;
  struct termios startModes_ {};
  std::string output_;
};

}  // namespace zorbley::test
