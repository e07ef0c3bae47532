// SPDX-License-Identifier: GPL-2.0-or-later
// The console services the game's screens use: screen, keyboard, speaker, clock and random
// numbers over one platform. Every wait of the game goes through wait() here.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/keyboard.h"
#include "console/number_format.h"
#include "console/platform.h"
#include "console/random.h"
#include "console/speaker.h"

namespace zorbley {

class Services final : private ConsoleHooks {
 public:
  explicit Services(Platform platform);
  ~Services() override;
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  // How the program leaves after a failure report: never returns. The default calls std::exit;
  // the real platform restores the terminal first, and tests throw to regain control.
  using Terminate = std::function<void(int status, const std::string& report)>;
  void setTerminate(Terminate terminate) { terminate_ = std::move(terminate); }

  Console& console() { return console_; }
  const Console& console() const { return console_; }
  KeyQueue& keyQueue() { return keys_; }
  SoundQueue& soundQueue() { return sound_; }
  RandomSource& random() { return random_; }
  const LineBuffer& lineBuffer() const { return line_; }

  // Screen output.
  void clearScreen() { console_.clearScreen(); }
  void locate(std::optional<int> row, std::optional<int> column = std::nullopt,
              std::source_location where = std::source_location::current()) {
    console_.locate(row, column, where);
  }
  void setColour(std::optional<int> foreground, std::optional<int> background = std::nullopt,
                 std::optional<int> border = std::nullopt,
                 std::source_location where = std::source_location::current()) {
    console_.setColour(foreground, background, border, where);
  }
  void setTextMode() { console_.setTextMode(); }
  void hideKeyLine() { console_.hideKeyLine(); }
  void printText(std::string_view text) { console_.printText(text); }
  void printNumber(double value, std::source_location where = std::source_location::current());
  void endLine() { console_.endLine(); }
  void nextZone() { console_.nextZone(); }
  void writeChars(std::string_view text) { console_.writeChars(text); }
  std::string formatNumber(double value,
                           std::source_location where = std::source_location::current());
  std::string numberText(double value,
                         std::source_location where = std::source_location::current());
  std::string formatUsing(std::string_view picture, double value,
                          std::source_location where = std::source_location::current());
  // formatUsing, then printText: the game's formatted lines.
  void printUsing(std::string_view picture, double value,
                  std::source_location where = std::source_location::current());
  [[noreturn]] void reportError(int error, int place);
  // The orderly end: queued notes play out, the speaker is silenced, the display is shown last.
  void endProgram();

  // Keyboard.
  // The letters that answer the next readKeys (upper case), for front ends that show keys of
  // their own; `orAnyKey`: any other key goes on too. Without it, a read takes any key.
  void offerChoices(std::string_view letters, bool orAnyKey = false);
  Key waitKey();
  std::string readKeys(double count, std::source_location where = std::source_location::current());
  void readLine();
  double inputNumber(std::string_view prompt, InputOptions options = {});
  std::string inputText(std::string_view prompt, InputOptions options = {});

  // Speaker, clock and random numbers.
  void sound(int frequency, double duration,
             std::source_location where = std::source_location::current());
  double timerSeconds();
  // Whole clock ticks on the monotonic tick count (answer times): never goes back.
  double monotonicTicks();
  // The same count in seconds (pauses).
  double monotonicSeconds();
  // Waits until `seconds` have passed on the monotonic tick count since `since`.
  void waitUntilMonotonic(double since, double seconds);
  void randomize(double seed) { random_.randomize(seed); }
  double rnd() { return random_.rnd(); }
  // lo + floor((hi - lo + 1) x rnd()).
  double drawWhole(double lo, double hi) { return zorbley::drawWhole(lo, hi, rnd()); }

  // The one place the game waits: shows the display, then lets time pass (keys arriving, the
  // player running) until `done` holds or the monotonic `deadline` is reached.
  void wait(const std::function<bool()>& done, std::optional<Instant> deadline = std::nullopt);
  // Moves typed keys into the key queue and runs the player up to now, without waiting.
  void poll();

 private:
  void bell() override;
  [[noreturn]] void fail(int error, int place) override;
  void runPlayer();
  // Waits until every queued note has sounded, waiting ones included.
  void playOut();
  // Tells the key source that a timed wait begins in which no key is read.
  void restKeys();
  std::optional<Instant> nextSoundEvent() const;

  Platform platform_;
  Console console_;
  KeyQueue keys_;
  SoundQueue sound_;
  RandomSource random_;
  LineBuffer line_;
  Terminate terminate_;
  bool deviceDrivesPlayer_ = false;
  Instant soundEpoch_ = 0;
  bool cursorShown_ = false;
  bool failing_ = false;
  std::string choices_;
  bool choicesOffered_ = false;
  bool orAnyKey_ = true;
  std::string failureReport_;
};

}  // namespace zorbley
