// The game's screen, keyboard and clock on a text terminal, through ncursesw.
//
// Every change made to the terminal is recorded on one undo stack and undone in reverse order
// by restore(). Signal handlers only set flags and wake the wait; the flags are acted on in
// waitUntil() and pollKey(), on the game's thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/platform.h"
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
  // Bytes written to the terminal so far.
  std::uint64_t bytesWritten() const { return bytesWritten_; }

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
  void actOnSignals();
  [[noreturn]] void leave(int status);
  void suspend();
  void resize();
  void redrawAll();
  void draw(bool full);
  void flush();

  std::vector<std::function<void()>> undo_;
  Leave leave_;
  bool started_ = false;
  void* screen_ = nullptr;
  void* input_ = nullptr;
  int wakeRead_ = -1;
  std::atomic<int> wakeWrite_{-1};  // wake() may come from the audio thread
  std::int64_t epochNs_ = 0;
  ColourDepth depth_ = ColourDepth::Mono;

  // What goes to the terminal: drawn by the writer, written out by flush().
  std::optional<ScreenWriter> writer_;
  std::uint64_t bytesWritten_ = 0;
  const Console* console_ = nullptr;
  bool cursorShown_ = false;
  int lines_ = 0;
  int columns_ = 0;
};

}  // namespace zorbley::terminal
