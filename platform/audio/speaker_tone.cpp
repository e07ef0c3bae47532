#include "platform/audio/speaker_tone.h"

#include <string>

#include "platform/sdl_module.h"

namespace zorbley::audio {

bool SpeakerTone::drive(SoundQueue& player, Clock& clock) {
  if (mute_ || !soundMayExist()) return false;
  if (card_ == nullptr) {
    std::string whyNot;
    const platform::SdlModule* sdl = platform::loadSdlModule(whyNot);
    if (sdl == nullptr) return false;
    card_ = sdl->openSoundCard();
  }
  return card_->drive(player, clock);
}

void SpeakerTone::detach() {
  if (card_ != nullptr) card_->detach();
}

void SpeakerTone::close() {
  if (card_ != nullptr) card_->close();
}

}  // namespace zorbley::audio
