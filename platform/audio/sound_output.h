// SPDX-License-Identifier: GPL-2.0-or-later
// What the real platform knows of sound output before it loads the sound library: whether any
// could be there, and the speaker on a sound card as the SDL module hands it over.
#pragma once

#include "console/platform.h"

namespace zorbley::audio {

// A speaker on a sound card: a tone generator that can also be closed at once, when the
// program ends on a signal.
class SoundCard : public ToneGenerator {
 public:
  virtual void close() = 0;
};

// Whether any sound output could be there: a sound server's socket, a sound card's device
// files, or a driver named by the user. Without one, starting SDL's audio only costs time and
// memory to find out that there is none.
bool soundMayExist();

}  // namespace zorbley::audio
