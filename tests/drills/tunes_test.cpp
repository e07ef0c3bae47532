// SPDX-License-Identifier: GPL-2.0-or-later
// The tunes as the speaker plays them: notes, lengths in units, and the chirp's phrases.
#include "drills/tunes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/headless/headless.h"

namespace zorbley {
namespace {

// Compares what the headless speaker recorded with the notes each tune should give. A test queues
// sound through the game's services, playedOut waits until the queue is empty, and the recorded
// notes come back as pairs of frequency and length that can be compared as whole lists. Lengths
// are counted in units of a 32nd of a tick, so 288 units are 9 ticks. The tests of the chirp and
// the thinking beep also cover repeated phrases, how long the caller is held, and the use of
// random values.
struct Played {
  int frequency;
  std::uint64_t units;
  friend bool operator==(const Played&, const Played&) = default;
};

// GoogleTest finds this by its name and argument type, so a failed comparison prints "960 Hz x288"
// instead of raw bytes.
void PrintTo(const Played& p, std::ostream* os) { *os << p.frequency << " Hz x" << p.units; }

class Tunes : public ::testing::Test {
 protected:
  headless::Headless h;

  // Lets the queued notes play out, then lists them; each starts where the one before ended.
  std::vector<Played> playedOut() {
    // The notes are read only once the queue is idle; read earlier, the list could lack those
    // still waiting.
    h.io.wait([this] { return h.io.soundQueue().idle(); });
    std::vector<Played> played;
    const auto& notes = h.tone.notes();
    for (std::size_t i = 0; i < notes.size(); ++i) {
      if (i > 0) {
        EXPECT_EQ(notes[i].start, notes[i - 1].end) << "gap before note " << i;
      }
      played.push_back({notes[i].frequency, notes[i].units()});
    }
    return played;
  }
};

struct TuneCase {
  const char* name;
  Tune tune;
  std::vector<Played> expected;  // 32 units a tick
};

class EachTune : public Tunes, public ::testing::WithParamInterface<TuneCase> {};

TEST_P(EachTune, PlaysItsNotesInOrder) {
  playTune(h.io, GetParam().tune);
  EXPECT_EQ(playedOut(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    AllTunes, EachTune,
    ::testing::Values(
        TuneCase{"Right", RightTune, {{960, 288}, {775, 128}, {800, 192}, {630, 128}, {530, 288}}},
        TuneCase{"Wrong", WrongTune, {{530, 320}, {600, 224}, {630, 320}, {530, 320}}},
        TuneCase{
            "GameOver", GameOverTune, {{960, 224}, {850, 224}, {800, 224}, {720, 224}, {635, 384}}},
        TuneCase{"ChirpPhrase",
                 ChirpPhrase,
                 {{2500, 3}, {2600, 3}, {2700, 3}, {2800, 3}, {2900, 3}, {2550, 3}, {2650, 3},
                  {2750, 3}, {2850, 3}, {2950, 3}, {500, 16}, {600, 16}, {700, 16}, {800, 16},
                  {900, 16}, {550, 16}, {650, 16}, {750, 16}, {850, 16}, {950, 16}}}),
    [](const ::testing::TestParamInfo<TuneCase>& param) { return param.param.name; });

TEST_F(Tunes, QuestionChirpPlaysTheGivenNumberOfPhrases) {
  for (int phrases : {2, 4}) {
    SCOPED_TRACE(phrases);
    // Both rounds share one recorder, so without this the 40 notes of the first round would be
    // counted again in the second.
    h.tone.clear();
    playQuestionChirp(h.io, phrases);
    const std::vector<Played> played = playedOut();
    ASSERT_EQ(played.size(), 20u * static_cast<unsigned>(phrases));
    for (std::size_t i = 0; i < played.size(); ++i) {
      // The phrase has 20 notes, so note 20 must be 2500 Hz again, like note 0.
      EXPECT_EQ(played[i].frequency, ChirpPhrase[i % 20].frequency) << "note " << i;
    }
  }
}

TEST_F(Tunes, LongChirpHoldsTheGameOnlyUntilItsLastNoteIsQueued) {
  const Instant before = h.clock.now();
  playQuestionChirp(h.io, 4);
  // 80 notes, 33 of them queued or sounding when the call returns: the game went on before the
  // chirp ended.
  EXPECT_EQ(h.io.soundQueue().waiting(), 32u);
  EXPECT_GT(h.clock.now(), before);
}

TEST_F(Tunes, ThinkingBeepTakesItsPitchFromTheRandomSource) {
  h.io.random().state = 0x1234567u;
  RandomSource replica;
  // The same state in both sources makes replica give the values the beeps draw, provided that
  // each beep takes exactly one.
  replica.state = 0x1234567u;
  for (int i = 0; i < 5; ++i) playThinkingBeep(h.io);
  const std::vector<Played> played = playedOut();
  ASSERT_EQ(played.size(), 5u);
  for (const Played& note : played) {
    // A random value of 0.5 gives 1000 + 4500 = 5500 Hz.
    const auto expected = static_cast<int>(std::round(1000 + 9000 * replica.rnd()));
    EXPECT_EQ(note.frequency, expected);
    EXPECT_GE(note.frequency, 1000);
    EXPECT_LE(note.frequency, 10000);
    // 0.9 of 32 units is 28.8, which rounds to 29.
    EXPECT_EQ(note.units, 29u);  // 0.9 tick
  }
}

}  // namespace
}  // namespace zorbley
