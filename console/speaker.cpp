// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/speaker.h"

#include <bit>
#include <cmath>
#include <limits>

namespace zorbley {

// Keeps the notes to be sounded and plays them by counting units, not by reading a clock. tryPush,
// stop and resume change what sounds and leave the change in pending_; run, called by whoever owns
// time, advances the count and hands that change over. The mutex guards all of this state, so
// startNextLocked must be called with it held.
std::uint32_t divisorFor(int frequency) {
  const std::int64_t divisor = kTimerHz / frequency;
  return static_cast<std::uint32_t>(divisor < 36 ? 36 : divisor);
}

std::uint32_t unitsFor(double ticks) {
  // nearbyint rounds half to even in the default rounding mode.
  const double units = std::nearbyint(32.0 * ticks);
  // The longest duration, 2^26 ticks, gives 2^31 units, which still fits 32 bits.
  return units < 1.0 ? 1u : static_cast<std::uint32_t>(units);
}

namespace {
ToneChange changeTo(std::uint64_t unit, const std::optional<Note>& note) {
  if (!note) return ToneChange{unit, 0, 0};
  return ToneChange{unit, note->frequency, divisorFor(note->frequency)};
}
}  // namespace

bool SoundQueue::tryPush(Note note) {
  std::lock_guard lock(mutex_);
  if (count_ == kCapacity) {
    if (sounding_) return false;
    // Starting the first note frees its slot: with head_ at 0 and 32 waiting, head_ becomes 1 and
    // count_ 31, so the new note lands in slot (1 + 31) % 32 = 0.
    startNextLocked();
  }
  ring_[(head_ + count_) % kCapacity] = note;
  ++count_;
  if (!sounding_) startNextLocked();
  return true;
}

void SoundQueue::stop() {
  std::lock_guard lock(mutex_);
  if (!sounding_) return;
  sounding_.reset();
  left_ = 0;
  pending_ = changeTo(elapsed_, sounding_);
}

void SoundQueue::resume() {
  std::lock_guard lock(mutex_);
  if (!sounding_ && count_ > 0) startNextLocked();
}

void SoundQueue::startNextLocked() {
  if (count_ == 0) {
    sounding_.reset();
    left_ = 0;
  } else {
    sounding_ = ring_[head_];
    left_ = sounding_->units;
    head_ = (head_ + 1) % kCapacity;
    --count_;
  }
  // There is room for one change only, so this replaces a change that run has not yet reported.
  pending_ = changeTo(elapsed_, sounding_);
}

std::uint64_t SoundQueue::run(std::uint64_t units, std::optional<ToneChange>& change) {
  std::lock_guard lock(mutex_);
  change.reset();
  if (pending_) {
    change = pending_;
    pending_.reset();
    return 0;
  }
  if (!sounding_) {
    elapsed_ += units;
    return units;
  }
  const std::uint64_t step = units < left_ ? units : left_;
  elapsed_ += step;
  left_ -= static_cast<std::uint32_t>(step);
  if (left_ == 0) {
    startNextLocked();
    change = pending_;
    pending_.reset();
  }
  return step;
}

bool SoundQueue::idle() const {
  std::lock_guard lock(mutex_);
  return !sounding_;
}

std::size_t SoundQueue::waiting() const {
  std::lock_guard lock(mutex_);
  return count_;
}

std::uint32_t SoundQueue::unitsLeft() const {
  std::lock_guard lock(mutex_);
  return left_;
}

std::uint64_t SoundQueue::elapsed() const {
  std::lock_guard lock(mutex_);
  return elapsed_;
}

std::optional<Note> SoundQueue::sounding() const {
  std::lock_guard lock(mutex_);
  return sounding_;
}

}  // namespace zorbley
