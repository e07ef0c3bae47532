// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker's note queue and its player.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>

#include "console/timer.h"

namespace zorbley {

inline constexpr int kLowestFrequency = 37;
inline constexpr int kHighestFrequency = 32767;
inline constexpr double kLongestDuration = 67108864.0;  // 2^26 ticks

struct Note {
  int frequency = 0;        // hertz, 37 to 32767
  std::uint32_t units = 1;  // at least 1
  friend bool operator==(const Note&, const Note&) = default;
};

// The timer divisor that sounds `frequency`: 1193182 / f rounded down, never below 36.
std::uint32_t divisorFor(int frequency);
// Whole units for a duration in ticks: 32 x ticks rounded half to even, 0 becomes 1.
std::uint32_t unitsFor(double ticks);

// The speaker changed at `unit` (counted from the player's start): to a note, or silent.
struct ToneChange {
  std::uint64_t unit = 0;
  int frequency = 0;          // 0: silent
  std::uint32_t divisor = 0;  // 0: silent
  friend bool operator==(const ToneChange&, const ToneChange&) = default;
};

// The queue of up to 32 waiting notes and the note sounding now. The player is a pure state
// machine advanced in whole units by whoever owns time: an audio callback on its sample clock,
// the console on a timer, or a test's virtual clock. All members are safe to call from two threads.
class SoundQueue {
 public:
  static constexpr std::size_t kCapacity = 32;

  // Appends a note and, when the queue is idle, starts the first waiting note. A playing queue
  // with 32 waiting refuses it (false). An idle queue never refuses: with 32 waiting (left by
  // stop) it starts the first of them, which makes room.
  bool tryPush(Note note);
  // Duration 0: the sounding note stops now; the waiting ones stay.
  void stop();
  // An idle queue with notes waiting (left by stop) starts the first of them.
  void resume();
  // Advances the player by up to `units`, stopping early at a change of tone so the caller can
  // act on it. Returns the units advanced; `change` holds the change made at the end, if any.
  // A change made by tryPush or stop since the last call is reported first, with 0 units run.
  std::uint64_t run(std::uint64_t units, std::optional<ToneChange>& change);

  bool idle() const;
  std::size_t waiting() const;
  std::uint32_t unitsLeft() const;  // of the note sounding now, 0 when idle
  std::uint64_t elapsed() const;    // units run since the start
  std::optional<Note> sounding() const;

 private:
  void startNextLocked();
  mutable std::mutex mutex_;
  std::array<Note, kCapacity> ring_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  std::optional<Note> sounding_;
  std::uint32_t left_ = 0;
  std::uint64_t elapsed_ = 0;
  std::optional<ToneChange> pending_;
};

}  // namespace zorbley
