// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker on a sound device that is open only while there is something to play.
//
// An open audio device wakes its thread every period to render, silence or not: at an idle
// menu that alone keeps a core from sleeping. So the device is opened when a note is queued and
// closed again once the speaker has been quiet for a second (kIdleSamples), with nothing
// sounding. While it is closed no thread of ours runs at all.
//
// The player runs on the device's sample clock, as it renders, so every note lasts exactly
// its units in samples whatever the device does in between; a note queued while the device is
// closed starts once the device is open again (a few milliseconds to a few tens of them on a
// real device), never cut short. Where no device can be opened, a silent stand-in renders on
// the monotonic clock instead, so the game's waits for the queue go on as with a device.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "console/platform.h"
#include "platform/audio/sample_clock.h"
#include "platform/audio/sound_device.h"
#include "platform/audio/speaker_renderer.h"

namespace zorbley::audio {

// A device that plays nothing but asks for its samples at the sample rate, on the monotonic
// clock: the stand-in where no sound device can be opened.
class SilentDevice final : public SoundDevice {
 public:
  ~SilentDevice() override { close(); }
  bool open(Render render, void* context) override;
  void close() override;

 private:
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stop_ = false;
  std::thread thread_;
};

class DeviceSpeaker : public ToneGenerator {
 public:
  // Quiet samples before the device is closed: a second, plus what a device may hold ahead.
  static constexpr std::uint64_t kIdleSamples = static_cast<std::uint64_t>(kSampleRate) + 4 * 512;

  enum class State { Closed, Opening, Open, Closing };

  // Makes the device, on first need (on the keeper's thread); null: none, the silent stand-in
  // plays. `enabled` false: drive() declines and the console runs the player itself.
  using MakeDevice = std::function<std::unique_ptr<SoundDevice>()>;
  // `ownThread` false leaves opening and closing to step(), for tests on a virtual clock.
  DeviceSpeaker(MakeDevice makeDevice, bool enabled, bool ownThread = true);
  ~DeviceSpeaker() override;
  DeviceSpeaker(const DeviceSpeaker&) = delete;
  DeviceSpeaker& operator=(const DeviceSpeaker&) = delete;

  bool drive(SoundQueue& player, Clock& clock) override;
  void toneChanged(const ToneChange&) override {}
  void queued() override;
  // Lets the last tone fade out (a few milliseconds at most), then closes the device.
  void detach() override;
  // Closes the device at once (the program is ending on a signal).
  void close();

  // Opens or closes the device as the state asks, until nothing is left to do. The keeper's
  // thread does this; without one, tests call it.
  void step();
  State state() const;
  // The device ran on the silent stand-in the last time it was opened.
  bool silent() const;
  // The speaker's sample clock: samples rendered from the player since the start (the
  // silence a closing device is given does not count). Read it from the device's thread, or
  // while the device is closed.
  std::uint64_t samplesRendered() const { return renderer_.sample(); }

 private:
  static void renderThunk(void* self, std::int16_t* out, std::size_t count);
  void render(std::int16_t* out, std::size_t count);
  void stepLocked(std::unique_lock<std::mutex>& lock);
  void keep();

  MakeDevice makeDevice_;
  const bool enabled_;
  const bool ownThread_;
  SoundQueue* player_ = nullptr;
  Clock* clock_ = nullptr;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  State state_ = State::Closed;
  bool reopen_ = false;  // a note came while closing: open again at once
  bool stop_ = false;    // the keeper's thread ends
  bool madeDevice_ = false;
  std::unique_ptr<SoundDevice> device_;
  SilentDevice silentDevice_;
  SoundDevice* opened_ = nullptr;  // device_ or the silent stand-in, while open
  std::thread keeper_;

  // The device's thread only (or, while the device is closed, whoever holds mutex_).
  SpeakerRenderer renderer_;
  std::uint64_t quietSamples_ = 0;
  bool closing_ = false;               // asked to close: render silence, run the player no further
  std::atomic<bool> detached_{false};  // the player is going away
  bool fadedOut_ = false;              // after detach: the last tone has faded (under mutex_)
};

}  // namespace zorbley::audio
