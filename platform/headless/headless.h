// SPDX-License-Identifier: GPL-2.0-or-later
// The headless platform the tests run on: an in-memory display, scripted keys, a recording tone
// generator and a virtual clock. Waiting advances virtual time, so no test sleeps.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform.h"
#include "console/services.h"

namespace zorbley::headless {

// Thrown by the virtual clock when the game waits for a key and the script has none left.
struct ScriptEnded : std::runtime_error {
  ScriptEnded() : std::runtime_error("the key script has ended") {}
};

// Thrown by the terminate hook of a Headless platform: the program ended after a failure.
struct ProgramTerminated : std::runtime_error {
  ProgramTerminated(int exitStatus, const std::string& reportLine)
      : std::runtime_error("program terminated: " + reportLine),
        status(exitStatus),
        report(reportLine) {}
  int status;
  std::string report;
};

class VirtualClock;

// What the game told the key source it waits for (KeyRequest, with its letters kept).
struct RecordedRequest {
  KeyRequest::Kind kind = KeyRequest::Kind::SingleKey;
  std::string choices;
  bool anyKey = true;
  bool operator==(const RecordedRequest&) const = default;
};

// Keys typed by a script. Delays between them are virtual time.
class ScriptedKeys final : public KeySource {
 public:
  explicit ScriptedKeys(VirtualClock& clock) : clock_(clock) {}

  ScriptedKeys& press(Key key);
  // Each byte of `text` as the key of that character ("\r" is Enter, "\x1b" Esc, "\b" Backspace).
  ScriptedKeys& type(std::string_view text);
  // `text` followed by Enter.
  ScriptedKeys& line(std::string_view text) { return type(text).press(keys::kEnter); }
  // The next key comes `seconds` after the key before it was delivered.
  ScriptedKeys& pause(double seconds);
  // The next key comes `seconds` after the game next starts waiting for a key: a player who
  // looks at the screen that long before typing.
  ScriptedKeys& think(double seconds);

  bool exhausted() const { return items_.empty(); }
  std::size_t delivered() const { return delivered_; }
  // When the next key will be there: now when one is due, none when unknown or none left.
  std::optional<Instant> nextKeyTime();

  std::optional<Key> pollKey() override;
  void awaitingKey() override;
  void expect(const KeyRequest& request) override {
    requests_.push_back({request.kind, std::string(request.choices), request.anyKey});
  }
  // Every request so far, oldest first.
  const std::vector<RecordedRequest>& requests() const { return requests_; }

 private:
  enum class Kind { Press, Pause, Think };
  struct Item {
    Kind kind;
    Key key{};
    Instant length = 0;
    std::optional<Instant> due;
  };
  VirtualClock& clock_;
  std::deque<Item> items_;
  Instant lastDelivery_ = 0;
  std::size_t delivered_ = 0;
  bool awaiting_ = false;
  std::vector<RecordedRequest> requests_;
};

// Virtual time: waits jump straight to their deadline or to the next scripted key.
class VirtualClock final : public Clock {
 public:
  Instant now() override { return now_; }
  std::int64_t ticksSinceMidnight() override;
  void waitUntil(std::optional<Instant> deadline) override;
  void wake() override {}

  void attach(ScriptedKeys& keys) { keys_ = &keys; }
  void advance(Instant periods) { now_ += periods; }
  void advanceSeconds(double seconds);
  // Sets the time of day (ticks since midnight) that the clock shows now.
  void setTicksSinceMidnight(std::int64_t ticks);
  // Moves the time of day by `ticks` (negative: back) without moving monotonic time.
  void shiftTimeOfDay(std::int64_t ticks) { dayOffsetTicks_ += ticks; }

 private:
  Instant now_ = 0;
  std::int64_t dayOffsetTicks_ = 0;
  ScriptedKeys* keys_ = nullptr;
};

// Records what the display was last shown.
class MemoryDisplay final : public Display {
 public:
  void present(const Console& console, bool cursorShown) override;
  std::uint64_t presents() const { return presents_; }
  bool cursorShown() const { return cursorShown_; }
  const Console* last() const { return last_; }

 private:
  const Console* last_ = nullptr;
  bool cursorShown_ = false;
  std::uint64_t presents_ = 0;
};

// Every note the speaker sounded, with its start and end in units.
struct PlayedNote {
  int frequency = 0;
  std::uint32_t divisor = 0;
  std::uint64_t start = 0;
  std::uint64_t end = 0;  // equal to start while it still sounds
  std::uint64_t units() const { return end - start; }
};

class RecordingTone final : public ToneGenerator {
 public:
  bool drive(SoundQueue&, Clock&) override { return false; }
  void toneChanged(const ToneChange& change) override;
  const std::vector<PlayedNote>& notes() const { return notes_; }
  bool sounding() const { return sounding_; }
  void clear() { notes_.clear(); }

 private:
  std::vector<PlayedNote> notes_;
  bool sounding_ = false;
};

// The four headless pieces and the console services on them: with the recording tone
// generator, or with `speaker` for tests of a real one (`tone` then hears nothing).
struct Headless {
  Headless() : Headless(nullptr) {}
  explicit Headless(ToneGenerator& speaker) : Headless(&speaker) {}
  VirtualClock clock;
  ScriptedKeys keys{clock};
  MemoryDisplay display;
  RecordingTone tone;
  Services io;

  // The text of a row from `column`, `length` glyphs (to the row's end by default).
  std::string row(int r, int column = 1, int length = kColumns) const {
    return io.console().rowText(r, column, length);
  }
  std::uint8_t attributeAt(int r, int column) const { return io.console().at(r, column).attribute; }

 private:
  explicit Headless(ToneGenerator* speaker);
};

}  // namespace zorbley::headless
