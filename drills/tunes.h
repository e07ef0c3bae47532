// SPDX-License-Identifier: GPL-2.0-or-later
// The game's tunes: constant lists of notes, queued to the speaker so the game goes on while
// they sound.
#pragma once

#include <array>
#include <span>

#include "console/services.h"

namespace zorbley {

struct TuneNote {
  int frequency;  // hertz
  double ticks;   // clock ticks of about 1/18.2 second
};

using Tune = std::span<const TuneNote>;

// One phrase of the question chirp (6 ticks).
extern const std::array<TuneNote, 20> ChirpPhrase;
extern const std::array<TuneNote, 5> RightTune;     // 32 ticks
extern const std::array<TuneNote, 4> WrongTune;     // 37 ticks
extern const std::array<TuneNote, 5> GameOverTune;  // 40 ticks

// The division drill's search beep: one note of random pitch.
struct RandomPitchNote {
  double lowest;  // hertz for a random value of 0
  double spread;  // added hertz per unit of the random value
  double ticks;
};
extern const RandomPitchNote ThinkingBeep;

// Plays the notes of `tune` in order.
void playTune(Services& io, Tune tune);
// The chirp before a question: 2 phrases for one player, 4 for a two-player turn.
void playQuestionChirp(Services& io, int phrases);
// ThinkingBeep with its pitch from the next random value, rounded to whole hertz.
void playThinkingBeep(Services& io);

}  // namespace zorbley
