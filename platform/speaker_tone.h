// SPDX-License-Identifier: GPL-2.0-or-later
// The real platform's speaker: the sound device through the SDL module, which is loaded only
// when a note is queued where sound could be heard at all, and then on the speaker's own
// thread, so the game draws its first screen (and goes on) without waiting for SDL. Muted or
// without any sound output, drive() declines and the console runs the player on its clock,
// silently, with the same timings; where the module cannot be loaded the notes play silently
// on the monotonic clock (see audio::DeviceSpeaker).
#pragma once

#include "platform/audio/device_speaker.h"

namespace zorbley::platform {

class SpeakerTone final : public audio::DeviceSpeaker {
 public:
  explicit SpeakerTone(bool mute);
};

}  // namespace zorbley::platform
