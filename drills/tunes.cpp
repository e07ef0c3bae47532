// SPDX-License-Identifier: GPL-2.0-or-later
#include "drills/tunes.h"

#include <cmath>

namespace zorbley {

// Fixed note lists go to the speaker through playTune, one sound call per note in array order. The
// question chirp repeats one list, while the thinking beep works out its single pitch afresh on
// each call.
const std::array<TuneNote, 20> ChirpPhrase{{
    {2500, 0.1}, {2600, 0.1}, {2700, 0.1}, {2800, 0.1}, {2900, 0.1}, {2550, 0.1}, {2650, 0.1},
    {2750, 0.1}, {2850, 0.1}, {2950, 0.1}, {500, 0.5},  {600, 0.5},  {700, 0.5},  {800, 0.5},
    {900, 0.5},  {550, 0.5},  {650, 0.5},  {750, 0.5},  {850, 0.5},  {950, 0.5},
}};

const std::array<TuneNote, 5> RightTune{{{960, 9}, {775, 4}, {800, 6}, {630, 4}, {530, 9}}};

const std::array<TuneNote, 4> WrongTune{{{530, 10}, {600, 7}, {630, 10}, {530, 10}}};

const std::array<TuneNote, 5> GameOverTune{{{960, 7}, {850, 7}, {800, 7}, {720, 7}, {635, 12}}};

const RandomPitchNote ThinkingBeep{1000, 9000, 0.9};

void playTune(Services& io, Tune tune) {
  for (const TuneNote& note : tune) io.sound(note.frequency, note.ticks);
}

// Two phrases send 40 notes lasting 12 ticks; a count of zero or less sends none.
void playQuestionChirp(Services& io, int phrases) {
  // The long chirp is two phrases more in front of the short one.
  for (int i = 0; i < phrases; ++i) playTune(io, ChirpPhrase);
}

void playThinkingBeep(Services& io) {
  // Rounding comes before the cast, which alone would drop the fraction: a random value of 0.3333
  // gives 3999.7, so 4000 and not 3999.
  const double hertz = std::round(ThinkingBeep.lowest + ThinkingBeep.spread * io.rnd());
  io.sound(static_cast<int>(hertz), ThinkingBeep.ticks);
}

}  // namespace zorbley
