// SPDX-License-Identifier: GPL-2.0-or-later
// The game's screen, keyboard and clock in the Windows console.
//
// The game draws on a screen buffer of its own, made active at the start, so the console's
// own buffer, with what was on it, comes back at the end; the input modes are put back as
// they were. Every change made to the console is recorded on one undo stack and undone in
// reverse order by restore(). Ctrl+C, Ctrl+Break and closing the console reach the program
// on a thread of the system's: the handler only notes them and wakes the wait, and the
// program leaves from the game's thread.
//
// While the console's window is smaller than the screen, the too-small notice shows instead
// and the game is held, as in a terminal: keys typed meanwhile are dropped, and the clock
// stands still.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/platform.h"
#include "platform/render/screen_image.h"
#include "platform/windows/console_frame.h"
#include "platform/windows/console_keys.h"

namespace zorbley::windows {

// Standard input and standard output are both the console.
bool haveConsole();

class WindowsConsole final : public Display, public KeySource, public Clock {
 public:
  // How the program leaves on Ctrl+C or when the console closes: never returns.
  using Leave = std::function<void(int status)>;

  WindowsConsole();
  ~WindowsConsole() override;
  WindowsConsole(const WindowsConsole&) = delete;
  WindowsConsole& operator=(const WindowsConsole&) = delete;

  // Takes the console over; false, with a one-line reason, when it cannot.
  bool start(std::string& whyNot);
  // Leaves the console as it was found. Safe to call more than once.
  void restore();
  void onLeave(Leave leave) { leave_ = std::move(leave); }

  // Display.
  void present(const Console& console, bool cursorShown) override;
  // KeySource.
  std::optional<Key> pollKey() override;
  // Clock.
  Instant now() override;
  std::int64_t ticksSinceMidnight() override;
  void waitUntil(std::optional<Instant> deadline) override;
  void wake() override;

 private:
  bool takeOver(std::string& whyNot);
  void actOnEvents();
  // Reads every input event waiting; keys go to ready_ when `keep`, else they are dropped.
  void readInput(bool keep);
  // Reads the window's size; true when it changed.
  bool followSize();
  void noteSize();
  void hold();
  void draw(bool full);
  [[noreturn]] void leave(int status);

  std::vector<std::function<void()>> undo_;
  Leave leave_;
  bool started_ = false;
  void* input_ = nullptr;   // HANDLE of standard input
  void* output_ = nullptr;  // HANDLE of the console's own buffer
  void* screen_ = nullptr;  // HANDLE of the game's buffer
  void* wakeEvent_ = nullptr;
  KeyTranslator translator_;
  std::deque<Key> ready_;
  bool holding_ = false;
  bool inHold_ = false;
  std::int64_t heldSinceNs_ = 0;
  std::int64_t heldNs_ = 0;
  std::int64_t epochNs_ = 0;

  // What the window shows.
  render::ScreenImage image_;
  bool presented_ = false;
  std::optional<ConsoleFrame> shown_;
  int columns_ = 0;
  int lines_ = 0;
  int windowLeft_ = 0;  // the window's place in the buffer
  int windowTop_ = 0;
  std::optional<std::pair<int, int>> cursorAt_;
  int cursorVisible_ = -1;
};

}  // namespace zorbley::windows
