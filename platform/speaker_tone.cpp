// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/speaker_tone.h"

#include <string>

#include "platform/audio/sound_output.h"
#include "platform/sdl_module.h"

namespace zorbley::platform {

namespace {

std::unique_ptr<audio::SoundDevice> moduleDevice() {
  std::string whyNot;
  const SdlModule* sdl = loadSdlModule(whyNot);
  return sdl != nullptr ? sdl->makeSoundDevice() : nullptr;
}

}  // namespace

// The base class gets a function rather than a device, so constructing the speaker does not itself
// load the module. When muted, soundMayExist() is not called.
SpeakerTone::SpeakerTone(bool mute)
    : DeviceSpeaker(&moduleDevice, !mute && audio::soundMayExist()) {}

}  // namespace zorbley::platform
