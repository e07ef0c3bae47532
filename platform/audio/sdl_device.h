// SPDX-License-Identifier: GPL-2.0-or-later
// The SDL audio device (audio subsystem only): 48 kHz, mono, signed 16-bit, for the speaker
// (audio::SpeakerTone), which opens it only while there is something to play. The sound queue's
// player runs in the device's callback on the sample clock. Built into the SDL module
// (platform/sdl_module.h), never into the program itself.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/sound_device.h"

namespace zorbley::audio {

// The default SDL audio device. Each open starts SDL's audio subsystem and each close ends
// it, so that no thread of SDL's (its drivers watch for devices coming and going) outlives a
// tune.
class SdlDevice final : public SoundDevice {
 public:
  ~SdlDevice() override { close(); }
  bool open(Render render, void* context) override;
  void close() override;
  void threadEnding() override;

 private:
  static void callback(void* self, std::uint8_t* stream, int length);
  std::uint32_t device_ = 0;
  bool initialised_ = false;
  Render render_ = nullptr;
  void* context_ = nullptr;
};

// The one place an SDL device is made: for the window's speaker directly, for the terminal's
// through the module.
std::unique_ptr<SoundDevice> makeSdlDevice();

}  // namespace zorbley::audio
