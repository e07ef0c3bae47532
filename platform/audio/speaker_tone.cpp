// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/audio/speaker_tone.h"

#include <utility>

#include "platform/audio/sound_output.h"

namespace zorbley::audio {

// Settles at construction whether sound is possible; muting short-circuits the probe, so no path
// is then checked.
SpeakerTone::SpeakerTone(bool mute, MakeDevice makeDevice)
    : DeviceSpeaker(std::move(makeDevice), !mute && soundMayExist()) {}

}  // namespace zorbley::audio
