// SPDX-License-Identifier: GPL-2.0-or-later
// The game's screen, keyboard and clock on a text terminal, described by its terminfo entry.
//
// Every change made to the terminal is recorded on one undo stack and undone in reverse order
// by restore(). Signal handlers only set flags and wake the wait; the flags are acted on in
// waitUntil() and pollKey(), on the game's thread (platform/terminal/signals.h). Keys are
// decoded from the bytes read by KeyDecoder (platform/terminal/key_decoder.h).
//
// While the terminal is too small for the screen, a notice shows instead and the game is held
// inside this class: keys typed meanwhile are dropped (the player cannot see what they would
// do), keys read before are kept, and the clock stands still, so neither an answer time nor a
// pause runs on. Sound driven by the sound card plays on.
#pragma once

#include <termios.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/platform.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/palette.h"
#include "platform/terminal/screen_writer.h"

namespace zorbley::terminal {

// Standard input and standard output are both terminals.
bool haveTerminal();

class Terminal final : public Display, public KeySource, public Clock {
 public:
  // How the program leaves on a signal or on Ctrl-C: never returns.
  using Leave = std::function<void(int status)>;

  Terminal();
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Takes the terminal over; false, with a one-line reason, when it cannot.
  bool start(std::string& whyNot);
  // Leaves the terminal as it was found. Safe to call more than once.
  void restore();
  void onLeave(Leave leave) { leave_ = std::move(leave); }
  ColourDepth depth() const { return depth_; }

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
  // The steps of the start, in order; each one that changes the terminal leaves its undo step.
  static std::string cannotStart(int error);
  std::optional<struct termios> saveModes();
  void enterProgramModes();
  bool makeWakePipe();
  void openOutput();
  static void chooseLocale();
  std::optional<std::string> readDescription();
  bool quietStandardError();
  std::optional<std::string> startScreen();
  void makeDecoder();
  std::string enteringBytes();
  std::string leavingBytes();
  void noteTerminalSize();
  void actOnSignals();
  // Reads what the terminal has sent and decodes it; keys go to ready_ when `keep`, else
  // they are dropped (the interrupt and the suspend still act).
  void readInput(bool keep);
  void decode(bool noMore, bool keep);
  std::int64_t escapeDeadlineNs() const;
  // While the terminal is too small: holds the game until it is large enough again.
  void hold();
  bool tooSmall() const { return lines_ < kRows || columns_ < kColumns; }
  void noteSize();
  bool awaitWritable();
  void writeWhilePlaying(std::string_view out);
  void writeWhileLeaving(std::string_view out);
  void drainWake();
  [[noreturn]] void leave(int status);
  void suspend();
  void resize();
  void redrawAll();
  void draw(bool full);
  void flush();

  std::vector<std::function<void()>> undo_;
  Leave leave_;
  bool started_ = false;
  std::optional<struct termios> shellModes_;    // as the program found them
  std::optional<struct termios> programModes_;  // as the game plays
  std::unique_ptr<KeyDecoder> decoder_;
  std::deque<Key> ready_;            // decoded, not yet delivered
  std::int64_t waitingSinceNs_ = 0;  // when the decoder last got bytes it holds for more
  bool suspendAsked_ = false;
  bool gone_ = false;     // the terminal is no more: writes fail
  bool holding_ = false;  // the clock stands still
  bool inHold_ = false;
  std::int64_t heldSinceNs_ = 0;  // while too small: when it became so
  std::int64_t heldNs_ = 0;       // all the time the game was held before
  int output_ = STDOUT_FILENO;    // where the screen is written
  std::int64_t leaveByNs_ = 0;    // once leaving: the deadline for the last writes
  int wakeRead_ = -1;
  std::atomic<int> wakeWrite_{-1};  // wake() may come from the audio thread
  std::int64_t epochNs_ = 0;
  ColourDepth depth_ = ColourDepth::Mono;

  // What goes to the terminal: drawn by the writer, written out by flush().
  std::optional<ScreenWriter> writer_;
  const Console* console_ = nullptr;
  bool cursorShown_ = false;
  int lines_ = 0;
  int columns_ = 0;
};

}  // namespace zorbley::terminal
