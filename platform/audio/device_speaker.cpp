// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/audio/device_speaker.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "platform/audio/square_synth.h"

namespace zorbley::audio {

namespace {

// Plays the game's notes through a sound device held open only while it is needed. A queued note
// moves the state from Closed to Opening; the keeper's thread, or step(), opens the device, which
// then pulls samples through renderThunk. After a long enough quiet render() asks for Closing, and
// the keeper closes the device, opening it again if a note came meanwhile. mutex_ guards the state
// these threads share and is released while a device opens or closes. drive() has to come before
// queued(), which does nothing without a player.
constexpr std::size_t kSilentBuffer = 512;

}  // namespace

// --- The silent stand-in ------------------------------------------------------------------

bool SilentDevice::open(Render render, void* context) {
  close();
  stop_ = false;
  thread_ = std::thread([this, render, context] {
    std::array<std::int16_t, kSilentBuffer> scratch{};
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t done = 0;
    std::unique_lock lock(mutex_);
    while (!stop_) {
      // Every sample due by now and one buffer ahead, in whole buffers, as a device asks.
      const auto since = std::chrono::steady_clock::now() - start;
      const auto due = static_cast<std::uint64_t>(
          std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() *
          static_cast<std::int64_t>(kSampleRate) / 1'000'000'000);
      lock.unlock();
      // Rendering starts one buffer ahead: at 0 ms due is 0 and done goes from 0 to 512. At 10.7
      // ms due is 513, so one more buffer takes done to 1024. After a stall the loop renders as
      // many buffers as were missed.
      while (done <= due) {
        render(context, scratch.data(), scratch.size());
        done += kSilentBuffer;
      }
      lock.lock();
      const auto next =
          start + std::chrono::nanoseconds(static_cast<std::int64_t>(
                      done * 1'000'000'000 / static_cast<std::uint64_t>(kSampleRate)));
      stopped_.wait_until(lock, next, [this] { return stop_; });
    }
  });
  return true;
}

void SilentDevice::close() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  stopped_.notify_all();
  if (thread_.joinable()) thread_.join();
}

// --- The speaker --------------------------------------------------------------------------

DeviceSpeaker::DeviceSpeaker(MakeDevice makeDevice, bool enabled, bool ownThread)
    : makeDevice_(std::move(makeDevice)),
      enabled_(enabled),
      ownThread_(ownThread),
      renderer_([this](const ToneChange&, std::uint64_t) {
        if (clock_ != nullptr) clock_->wake();
      }) {}

DeviceSpeaker::~DeviceSpeaker() { close(); }

bool DeviceSpeaker::drive(SoundQueue& player, Clock& clock) {
  // Declining leaves player_ null, so queued() returns early and neither the keeper nor a device
  // is started.
  if (!enabled_) return false;
  std::lock_guard lock(mutex_);
  player_ = &player;
  clock_ = &clock;
  renderer_.attach(&player);
  detached_.store(false, std::memory_order_release);
  return true;
}

void DeviceSpeaker::queued() {
  std::lock_guard lock(mutex_);
  if (player_ == nullptr || stop_) return;
  if (state_ == State::Closed) {
    state_ = State::Opening;
    // The keeper's thread starts with the first note: a game that never sounds has none.
    if (ownThread_ && !keeper_.joinable()) keeper_ = std::thread(&DeviceSpeaker::keep, this);
    changed_.notify_all();
  } else if (state_ == State::Closing) {
    reopen_ = true;
  }
}

void DeviceSpeaker::keep() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock,
                  [this] { return stop_ || state_ == State::Opening || state_ == State::Closing; });
    if (stop_) {
      if (device_ != nullptr) device_->threadEnding();
      return;
    }
    stepLocked(lock);
  }
}

void DeviceSpeaker::step() {
  std::unique_lock lock(mutex_);
  stepLocked(lock);
}

void DeviceSpeaker::stepLocked(std::unique_lock<std::mutex>& lock) {
  for (;;) {
    if (state_ == State::Closing) {
      SoundDevice* device = opened_;
      // The device's thread takes mutex_ in render(), and close() may wait for that thread to end,
      // so holding the lock here could deadlock.
      lock.unlock();
      if (device != nullptr) device->close();
      lock.lock();
      opened_ = nullptr;
      // A note queued while the device was deciding to close, or while it closed.
      const bool again = reopen_ || (player_ != nullptr && !player_->idle());
      reopen_ = false;
      state_ = again ? State::Opening : State::Closed;
      continue;
    }
    if (state_ == State::Opening) {
      lock.unlock();
      if (!madeDevice_) {
        SquareSynth::prepare();  // before the device asks for its first samples
        if (makeDevice_) device_ = makeDevice_();
        madeDevice_ = true;
      }
      // The device is closed: nothing renders until open() below starts it.
      quietSamples_ = 0;
      closing_ = false;
      SoundDevice* device = device_.get();
      if (device == nullptr || !device->open(&DeviceSpeaker::renderThunk, this)) {
        device = &silentDevice_;
        device->open(&DeviceSpeaker::renderThunk, this);
      }
      lock.lock();
      opened_ = device;
      state_ = State::Open;
      continue;
    }
    return;
  }
}

void DeviceSpeaker::renderThunk(void* self, std::int16_t* out, std::size_t count) {
  static_cast<DeviceSpeaker*>(self)->render(out, count);
}

void DeviceSpeaker::render(std::int16_t* out, std::size_t count) {
  if (closing_) {
    // Closing: the player stays where it is, so a note queued meanwhile starts whole once
    // the device is open again.
    std::fill(out, out + count, std::int16_t{0});
    return;
  }
  const bool detached = detached_.load(std::memory_order_acquire);
  if (detached) renderer_.attach(nullptr);
  renderer_.render(out, count);
  quietSamples_ = renderer_.quiet() ? quietSamples_ + count : 0;
  if (detached) {
    if (quietSamples_ > 0) {
      std::lock_guard lock(mutex_);
      fadedOut_ = true;
      changed_.notify_all();
    }
    return;
  }
  // kIdleSamples is 48000 + 2048 = 50048, so with buffers of 512 the 98th quiet one in a row
  // (50176 samples) asks to close. Closing from here would have the device's thread wait for
  // itself, so that is left to the keeper.
  if (quietSamples_ >= kIdleSamples) {
    std::lock_guard lock(mutex_);
    // If the keeper has not yet recorded Open, nothing changes and the next quiet buffer tries
    // again.
    if (state_ == State::Open) {
      closing_ = true;
      state_ = State::Closing;
      changed_.notify_all();
    }
  }
}

void DeviceSpeaker::detach() {
  {
    std::unique_lock lock(mutex_);
    if (state_ == State::Open && opened_ != &silentDevice_) {
      // The samples already handed to the device play out: the fade, then two buffers.
      fadedOut_ = false;
      detached_.store(true, std::memory_order_release);
      using namespace std::chrono_literals;
      // The time limit covers a device that stops asking for samples; closing for idleness ends
      // the wait too.
      changed_.wait_for(lock, 200ms, [this] { return fadedOut_ || state_ != State::Open; });
      lock.unlock();
      // Twice 21333 microseconds, about 42.7 ms, slept without the lock so that render() can still
      // take it.
      std::this_thread::sleep_for(2 * std::chrono::microseconds(1024 * 1'000'000 / kSampleRate));
    }
  }
  close();
}

void DeviceSpeaker::close() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  // stop_ is not set back afterwards, so the keeper ends for good and notes queued later are
  // ignored.
  if (keeper_.joinable()) keeper_.join();
  // The keeper is gone: whatever it left open is closed here.
  SoundDevice* device = nullptr;
  {
    std::lock_guard lock(mutex_);
    device = opened_;
  }
  if (device != nullptr) device->close();
  std::lock_guard lock(mutex_);
  opened_ = nullptr;
  state_ = State::Closed;
  // The renderer and these pointers are cleared only after the device has closed, as render() uses
  // them without the lock until then.
  renderer_.attach(nullptr);
  player_ = nullptr;
  clock_ = nullptr;
}

DeviceSpeaker::State DeviceSpeaker::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

bool DeviceSpeaker::silent() const {
  std::lock_guard lock(mutex_);
  return opened_ == &silentDevice_;
}

}  // namespace zorbley::audio
