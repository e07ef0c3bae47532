// SPDX-License-Identifier: GPL-2.0-or-later
// The four small interfaces through which the console reaches a real or a headless platform.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/console.h"
#include "console/keyboard.h"
#include "console/speaker.h"

namespace zorbley {

// Monotonic time in periods of the 1193182 Hz timer (see timer.h).
using Instant = std::int64_t;

// Shows the console's cells, border colour and cursor.
class Display {
 public:
  virtual ~Display() = default;
  // Called whenever the game waits: the display shows the screen as it now stands.
  virtual void present(const Console& console, bool cursorShown) = 0;
};

// What the game waits for at its next read of the keyboard. A front end that shows keys of its
// own (a touch screen) offers those that answer it; the keys typed mean the same whatever it is.
struct KeyRequest {
  enum class Kind {
    SingleKey,   // one key: one of `choices`, or any key when `anyKey`
    NumberLine,  // a line of digits, sign and point, ended by Enter
    TextLine,    // a line of text (a name), ended by Enter
    NoKey,       // none: a timed wait that reads no key (a pause, the last notes at the end)
  };
  Kind kind = Kind::SingleKey;
  std::string_view choices;  // SingleKey: the letters that answer it, upper case, in screen order
  bool anyKey = true;        // SingleKey: a key that is none of the choices goes on too
};

// Delivers the keys typed, in order.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // The next key typed and not yet delivered, if any; never waits.
  virtual std::optional<Key> pollKey() = 0;
  // The game is about to wait for a key with none queued.
  virtual void awaitingKey() {}
  // The game now reads the keyboard for `request` (valid for the call only); it may hold keys
  // typed ahead already. Kind::NoKey: a timed wait begins in which the game reads no key, until
  // the next request; keys typed meanwhile still queue for the next read.
  virtual void expect(const KeyRequest& request) { (void)request; }
};

// Sounds the speaker. A generator with a sample clock of its own (an audio device) runs the
// player from that clock; any other is told of each tone change as the console runs the player.
class ToneGenerator {
 public:
  virtual ~ToneGenerator() = default;
  // Returns true when the generator now runs `player` itself; it then calls clock.wake() after
  // every change of tone, so a wait for room in the queue or for its end can move on.
  virtual bool drive(SoundQueue& player, class Clock& clock) = 0;
  // For a player the console runs: the speaker changed at change.unit.
  virtual void toneChanged(const ToneChange& change) = 0;
  // For a player the generator runs: a note has just been queued, or notes left waiting were
  // set going again.
  virtual void queued() {}
  // The player handed to drive() is about to go away: stop using it.
  virtual void detach() {}
};

// Time: a monotonic count and the time of day, and the one way to wait.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual Instant now() = 0;
  // Clock ticks since midnight, 0 to kTicksPerDay - 1.
  virtual std::int64_t ticksSinceMidnight() = 0;
  // Blocks until `deadline` (none: indefinitely), or earlier when a key is typed or wake() is
  // called. May return early for no reason; callers check what they wait for and call again.
  virtual void waitUntil(std::optional<Instant> deadline) = 0;
  // Ends a waitUntil in progress, or the next one; safe from any thread.
  virtual void wake() = 0;
};

struct Platform {
  Display& display;
  KeySource& keys;
  ToneGenerator& tone;
  Clock& clock;
};

}  // namespace zorbley
