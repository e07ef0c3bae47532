// SPDX-License-Identifier: GPL-2.0-or-later
// The tune the probe plays for the sound test: pitches across the game's range, the game's
// short notes (0.1, 0.5 and 0.9 ticks) and more notes than the queue holds.
#pragma once

#include <array>

namespace zorbley::test {

struct ProbeNote {
  int frequency;
  double ticks;
};

inline constexpr std::array<ProbeNote, 8> kProbePhrase = {
    {{440, 2}, {880, 1}, {660, 0.5}, {523, 0.1}, {1000, 3}, {10000, 1}, {300, 0.9}, {2000, 0.5}}};
inline constexpr int kProbeRepeats = 5;  // 40 notes, about 3 seconds

}  // namespace zorbley::test
