#include "platform/audio/speaker_tone.h"

#include <string>

#include "platform/audio/sound_output.h"
#include "platform/sdl_module.h"

namespace zorbley::audio {

namespace {

std::unique_ptr<SoundDevice> moduleDevice() {
  std::string whyNot;
  const platform::SdlModule* sdl = platform::loadSdlModule(whyNot);
  return sdl != nullptr ? sdl->makeSoundDevice() : nullptr;
}

}  // namespace

SpeakerTone::SpeakerTone(bool mute) : DeviceSpeaker(&moduleDevice, !mute && soundMayExist()) {}

}  // namespace zorbley::audio
