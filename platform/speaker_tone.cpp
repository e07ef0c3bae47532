#include "platform/speaker_tone.h"

#include <string>

#include "platform/sdl_module.h"

namespace zorbley::platform {

bool SpeakerTone::drive(SoundQueue& player, Clock& clock) {
  if (mute_ || !audio::soundMayExist()) return false;
  if (card_ == nullptr) {
    std::string whyNot;
    const SdlModule* sdl = loadSdlModule(whyNot);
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

}  // namespace zorbley::platform
