// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker's sound device on Windows: winmm's waveOut, 48 kHz, mono, signed 16-bit, fed by a
// thread of the device's own from a ring of buffers. The speaker (audio::DeviceSpeaker) opens
// it on the first queued note and closes it after a second of quiet; where it cannot be opened
// the speaker's silent stand-in keeps the same timings.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>

#include "platform/audio/sound_device.h"

namespace zorbley::windows {

// The calls the device makes to the sound output: winmm's in the program, a double in the
// tests. Buffers are handed over in turn and played in the order handed over.
class WaveOutput {
 public:
  virtual ~WaveOutput() = default;
  // Opens the output; false when there is none.
  virtual bool open() = 0;
  // Hands buffer `index` over to be played: `count` samples, left untouched until done.
  virtual void play(std::size_t index, const std::int16_t* samples, std::size_t count) = 0;
  // Whether buffer `index`, handed over, has been played; true once for each play.
  virtual bool done(std::size_t index) = 0;
  // Blocks until a buffer has been played or wakeUp() is called (or for no reason).
  virtual void wait() = 0;
  virtual void wakeUp() = 0;
  // Stops (what was handed over and not yet played is dropped) and closes the output.
  virtual void close() = 0;
};

class WaveOutDevice final : public audio::SoundDevice {
 public:
  static constexpr std::size_t kBuffers = 4;
  static constexpr std::size_t kBufferSamples = 512;  // 10.7 ms each

  explicit WaveOutDevice(std::unique_ptr<WaveOutput> output);
  ~WaveOutDevice() override { close(); }
  bool open(Render render, void* context) override;
  void close() override;

 private:
  void pump();

  std::unique_ptr<WaveOutput> output_;
  std::array<std::array<std::int16_t, kBufferSamples>, kBuffers> buffers_{};
  Render render_ = nullptr;
  void* context_ = nullptr;
  std::atomic<bool> stop_{false};
  bool open_ = false;
  std::thread thread_;
};

// The system's default sound output, through winmm.
std::unique_ptr<WaveOutput> makeWinmmOutput();
std::unique_ptr<audio::SoundDevice> makeWaveOutDevice();

}  // namespace zorbley::windows
