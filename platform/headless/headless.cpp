// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/headless/headless.h"

#include <algorithm>
#include <cmath>

namespace zorbley::headless {

namespace {
// Runs the console services on scripted keys and virtual time. The script is a queue of presses
// and delays: a wait on the clock asks when the next key is due and jumps there or to the
// deadline, whichever is earlier, and pollKey() then hands the key out. Clock and keys refer to
// each other, and time counts in timer periods, with seconds rounded to the nearest one.
Instant periodsFor(double seconds) {
  return static_cast<Instant>(std::llround(seconds * static_cast<double>(kTimerHz)));
}
}  // namespace

// --- ScriptedKeys -------------------------------------------------------------------------

ScriptedKeys& ScriptedKeys::press(Key key) {
  items_.push_back(Item{Kind::Press, key, 0, std::nullopt});
  return *this;
}

ScriptedKeys& ScriptedKeys::type(std::string_view text) {
  for (char c : text) {
    const auto code = static_cast<std::uint8_t>(c);
    switch (code) {
      case 13:
        press(keys::kEnter);
        break;
      case 27:
        press(keys::kEscape);
        break;
      case 8:
        press(keys::kBackspace);
        break;
      case 9:
        press(keys::kTab);
        break;
      default:
        press(Key{code, 0});
    }
  }
  return *this;
}

ScriptedKeys& ScriptedKeys::pause(double seconds) {
  items_.push_back(Item{Kind::Pause, {}, periodsFor(seconds), std::nullopt});
  return *this;
}

ScriptedKeys& ScriptedKeys::think(double seconds) {
  items_.push_back(Item{Kind::Think, {}, periodsFor(seconds), std::nullopt});
  return *this;
}

// Looks past expired delays without removing them, as only pollKey() consumes items. A due time,
// once set, is kept, so asking again does not postpone the key.
std::optional<Instant> ScriptedKeys::nextKeyTime() {
  const Instant now = clock_.now();
  for (Item& item : items_) {
    switch (item.kind) {
      case Kind::Press:
        return now;
      case Kind::Pause:
        // Consecutive pauses all count from the last delivery: pause(1) then pause(2) holds the
        // key for 2 seconds, not 3.
        if (!item.due) item.due = lastDelivery_ + item.length;
        if (*item.due > now) return item.due;
        break;
      case Kind::Think:
        if (!item.due && awaiting_) item.due = now + item.length;
        if (!item.due) return std::nullopt;
        if (*item.due > now) return item.due;
        break;
    }
  }
  return std::nullopt;
}

std::optional<Key> ScriptedKeys::pollKey() {
  const Instant now = clock_.now();
  while (!items_.empty()) {
    Item& item = items_.front();
    if (item.kind == Kind::Press) {
      const Key key = item.key;
      items_.pop_front();
      lastDelivery_ = now;
      // A think that follows must start at the next awaitingKey(), not at this delivery.
      awaiting_ = false;
      ++delivered_;
      return key;
    }
    if (item.kind == Kind::Pause && !item.due) item.due = lastDelivery_ + item.length;
    if (item.kind == Kind::Think && !item.due && awaiting_) item.due = now + item.length;
    if (!item.due || *item.due > now) return std::nullopt;
    items_.pop_front();
  }
  return std::nullopt;
}

void ScriptedKeys::awaitingKey() {
  awaiting_ = true;
  if (!items_.empty() && items_.front().kind == Kind::Think && !items_.front().due) {
    items_.front().due = clock_.now() + items_.front().length;
  }
}

// --- VirtualClock -------------------------------------------------------------------------

std::int64_t VirtualClock::ticksSinceMidnight() {
  const std::int64_t ticks = now_ / kPeriodsPerTick + dayOffsetTicks_;
  // The remainder of a negative count is negative, so after a shift back -1 becomes kTicksPerDay -
  // 1.
  return ((ticks % kTicksPerDay) + kTicksPerDay) % kTicksPerDay;
}

void VirtualClock::setTicksSinceMidnight(std::int64_t ticks) {
  dayOffsetTicks_ = ticks - now_ / kPeriodsPerTick;
}

void VirtualClock::advanceSeconds(double seconds) { now_ += periodsFor(seconds); }

void VirtualClock::waitUntil(std::optional<Instant> deadline) {
  std::optional<Instant> key = keys_ ? keys_->nextKeyTime() : std::nullopt;
  // Nothing could end this wait, so it throws instead of hanging.
  if (!deadline && !key) throw ScriptEnded();
  Instant until = deadline ? *deadline : *key;
  if (key) until = std::min(until, *key);
  // A deadline already past leaves the time unchanged; the clock must not run backwards.
  now_ = std::max(now_, until);
}

// --- MemoryDisplay and RecordingTone ------------------------------------------------------

void MemoryDisplay::present(const Console& console, bool cursorShown) {
  // Only the address is kept, so last() shows the console's current contents, not a snapshot.
  last_ = &console;
  cursorShown_ = cursorShown;
  ++presents_;
}

void RecordingTone::toneChanged(const ToneChange& change) {
  // A change of pitch ends the old note where the new one starts; the list may be empty here if
  // clear() ran during a note.
  if (sounding_ && !notes_.empty()) notes_.back().end = change.unit;
  sounding_ = change.frequency != 0;
  if (sounding_)
    notes_.push_back(PlayedNote{change.frequency, change.divisor, change.unit, change.unit});
}

// --- Headless -----------------------------------------------------------------------------

Headless::Headless(ToneGenerator* speaker)
    : io(Platform{display, keys, speaker != nullptr ? *speaker : tone, clock}) {
  clock.attach(keys);
  io.setTerminate(
      [](int status, const std::string& report) { throw ProgramTerminated(status, report); });
}

}  // namespace zorbley::headless
