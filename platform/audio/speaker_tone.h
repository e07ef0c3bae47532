// SPDX-License-Identifier: GPL-2.0-or-later
// The real speaker, the terminal's and the window's: a DeviceSpeaker on the device `makeDevice`
// makes, on first need (on the speaker's own thread, so the first screen waits for nothing).
// Muted or without any sound output, drive() declines and the console runs the player on its
// clock, silently, with the same timings; where no device is made or opened the notes play
// silently on the monotonic clock (see DeviceSpeaker).
#pragma once

#include "platform/audio/device_speaker.h"

namespace zorbley::audio {

class SpeakerTone final : public DeviceSpeaker {
 public:
  SpeakerTone(bool mute, MakeDevice makeDevice);
};

}  // namespace zorbley::audio
