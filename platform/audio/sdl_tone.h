// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker on an SDL audio device (audio subsystem only): 48 kHz, mono, signed 16-bit. The
// sound queue's player runs in the device's callback on the sample clock. Without a device
// (or muted) drive() declines, and the console runs the player on its clock, silently. Built
// into the SDL module (platform/sdl_module.h), never into the program itself.
#pragma once

#include <atomic>
#include <cstdint>

#include "console/platform.h"
#include "platform/audio/sound_output.h"
#include "platform/audio/speaker_renderer.h"

namespace zorbley::audio {

class SdlTone final : public SoundCard {
 public:
  explicit SdlTone(bool mute) : mute_(mute) {}
  ~SdlTone() override;
  SdlTone(const SdlTone&) = delete;
  SdlTone& operator=(const SdlTone&) = delete;

  bool drive(SoundQueue& player, Clock& clock) override;
  void toneChanged(const ToneChange&) override {}
  // Lets the last tone fade out (a few milliseconds at most), then closes the device.
  void detach() override;
  // Closes the device at once (the program is ending on a signal).
  void close() override;
  bool open() const { return device_ != 0; }

 private:
  static void callback(void* self, std::uint8_t* stream, int length);

  bool mute_;
  std::uint32_t device_ = 0;
  bool initialised_ = false;
  Clock* clock_ = nullptr;
  std::atomic<bool> quiet_{true};
  std::atomic<bool> sounded_{false};
  SpeakerRenderer renderer_{[this](const ToneChange&, std::uint64_t) {
    sounded_.store(true, std::memory_order_release);
    if (clock_ != nullptr) clock_->wake();
  }};
};

}  // namespace zorbley::audio
