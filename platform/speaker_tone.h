// The real platform's speaker: the sound card through the SDL module, which is loaded only
// when a player is to be driven where sound could be heard at all. Muted, without any sound
// output, or when the module cannot be loaded, drive() declines and the console runs the
// player on its clock, silently, with the same timings.
#pragma once

#include <memory>

#include "console/platform.h"
#include "platform/audio/sound_output.h"

namespace zorbley::platform {

class SpeakerTone final : public ToneGenerator {
 public:
  explicit SpeakerTone(bool mute) : mute_(mute) {}

  bool drive(SoundQueue& player, Clock& clock) override;
  void toneChanged(const ToneChange&) override {}
  // Lets the last tone fade out, then closes the sound card.
  void detach() override;
  // Closes the sound card at once (the program is ending on a signal).
  void close();

 private:
  bool mute_;
  std::unique_ptr<audio::SoundCard> card_;
};

}  // namespace zorbley::platform
