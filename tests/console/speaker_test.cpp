// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/speaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/headless/headless.h"

namespace zorbley {
namespace {

using headless::Headless;
using headless::ProgramTerminated;

// Checks the speaker from the bottom up: the conversion of ticks to units and of pitch to divisor,
// then the note queue by itself, then sound, bell, clock and key input through the console
// services on a virtual clock. Queue tests push notes and call run, which advances time in units
// and hands back tone changes. Console tests call h.io, then read what sounded from h.tone and how
// long it took from h.clock. A tick is 32 units, so a wait shows up as an exact clock reading. No
// state passes between tests, as each builds its own objects.
TEST(UnitsFor, RoundsHalfToEvenAndNeverGivesZero) {
  struct Case {
    double ticks;
    std::uint32_t units;
  };
  for (const Case& c : std::vector<Case>{{0.1, 3},   // 3.2
                                         {0.5, 16},  // 16
                                         {0.9, 29},  // 28.8
                                         {1, 32},
                                         {4.5, 144},
                                         {0.015625, 1},  // 0.5 -> 0 (even) -> 1
                                         {0.046875, 2},  // 1.5 -> 2
                                         {0.078125, 2},  // 2.5 -> 2
                                         {0.001, 1},
                                         {67108864, 2147483648u}}) {
    EXPECT_EQ(unitsFor(c.ticks), c.units) << c.ticks;
  }
}

// The divisor is 1193182 over the frequency with the fraction dropped, and never less than 36. So
// 1193182 Hz, which would divide to 1, still gives 36.
TEST(DivisorFor, RoundsDownAndStopsAt36) {
  EXPECT_EQ(divisorFor(800), 1491u);  // 1193182 / 800 = 1491.48
  EXPECT_EQ(divisorFor(37), 32248u);
  EXPECT_EQ(divisorFor(32767), 36u);  // 36.41
  EXPECT_EQ(divisorFor(1193182), 36u);
}

TEST(SoundQueue, PlaysNotesBackToBackAndGoesIdle) {
  SoundQueue queue;
  ASSERT_TRUE(queue.tryPush(Note{500, 3}));
  ASSERT_TRUE(queue.tryPush(Note{600, 5}));
  std::vector<ToneChange> changes;
  std::optional<ToneChange> change;
  // A run ends at a tone change even if units are left, so three changes take several calls. The
  // guard makes a queue that never reports them fail the size check below instead of looping for
  // ever.
  for (int guard = 0; guard < 100 && changes.size() < 3; ++guard) {
    queue.run(1000, change);
    if (change) changes.push_back(*change);
  }
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0], (ToneChange{0, 500, divisorFor(500)}));
  // The second note starts at unit 3, where the first ends, with no silent change between them.
  // The silence then comes at 3 + 5 = 8.
  EXPECT_EQ(changes[1], (ToneChange{3, 600, divisorFor(600)}));
  EXPECT_EQ(changes[2], (ToneChange{8, 0, 0}));
  EXPECT_TRUE(queue.idle());
}

TEST(SoundQueue, HoldsThirtyTwoWaitingBesidesTheSoundingNote) {
  SoundQueue queue;
  // The first push goes straight to sounding and takes no waiting place, so 33 pushes fit and the
  // 34th is refused.
  for (int i = 0; i < 33; ++i) ASSERT_TRUE(queue.tryPush(Note{1000 + i, 10})) << i;
  EXPECT_EQ(queue.waiting(), 32u);
  EXPECT_FALSE(queue.tryPush(Note{2000, 10}));
}

TEST(SoundQueue, StopSilencesButKeepsTheWaitingNotes) {
  SoundQueue queue;
  queue.tryPush(Note{500, 100});
  queue.tryPush(Note{600, 100});
  std::optional<ToneChange> change;
  queue.run(0, change);  // collect the start
  queue.run(10, change);
  queue.stop();
  EXPECT_TRUE(queue.idle());
  EXPECT_EQ(queue.waiting(), 1u);
  queue.run(5, change);
  // The silence is stamped 10, the time of the stop, although this run could go on to 15.
  EXPECT_EQ(change, (ToneChange{10, 0, 0}));
  // The next note queued starts the one left waiting first.
  queue.tryPush(Note{700, 100});
  queue.run(0, change);
  EXPECT_EQ(change->frequency, 600);
}

TEST(SoundQueue, AStoppedQueueWithThirtyTwoWaitingTakesTheNextNoteByStartingTheFirst) {
  SoundQueue queue;
  for (int i = 0; i < 33; ++i) ASSERT_TRUE(queue.tryPush(Note{1000 + i, 10}));
  queue.stop();
  ASSERT_TRUE(queue.idle());
  ASSERT_EQ(queue.waiting(), 32u);
  // Note 1001 moves up to sounding and leaves 31 waiting; the new note takes the freed place,
  // which makes 32 again.
  ASSERT_TRUE(queue.tryPush(Note{2000, 10}));
  EXPECT_EQ(queue.sounding(), (Note{1001, 10}));  // the first one left waiting
  EXPECT_EQ(queue.waiting(), 32u);
}

TEST(SoundQueue, ResumeStartsWhatAStopLeftWaitingAndNothingElse) {
  SoundQueue queue;
  queue.resume();
  EXPECT_TRUE(queue.idle());
  queue.tryPush(Note{500, 10});
  queue.tryPush(Note{600, 10});
  queue.stop();
  queue.resume();
  EXPECT_EQ(queue.sounding(), (Note{600, 10}));
  queue.resume();  // already playing: no change
  EXPECT_EQ(queue.sounding(), (Note{600, 10}));
}

// --- The speaker through the console services, on the virtual clock -------------------------

TEST(Sound, NotesGetTheirUnitsAndFollowWithoutGaps) {
  Headless h;
  h.io.sound(500, 0.1);
  h.io.sound(960, 9);
  h.io.sound(530, 0.5);
  h.io.endProgram();  // plays the queue out
  const auto& notes = h.tone.notes();
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].units(), 3u);
  EXPECT_EQ(notes[1].units(), 288u);
  EXPECT_EQ(notes[2].units(), 16u);
  EXPECT_EQ(notes[1].start, notes[0].end);
  EXPECT_EQ(notes[2].start, notes[1].end);
  EXPECT_EQ(notes[0].divisor, 2386u);
  EXPECT_FALSE(h.tone.sounding());
  // The units are 3 + 288 + 16 = 307, and the clock stands exactly there: queuing cost no time,
  // and endProgram returned as the last note ended.
  EXPECT_EQ(h.clock.now(), static_cast<Instant>(notes[2].end) * kPeriodsPerUnit);
}

TEST(Sound, AFullQueueMakesTheGameWaitForTheSoundingNoteToEnd) {
  Headless h;
  for (int i = 0; i < 33; ++i) h.io.sound(1000, 1);  // one sounding, 32 waiting
  EXPECT_EQ(h.clock.now(), 0);
  h.io.sound(2000, 1);
  // Returned once the first note ended and the next one moved up: one tick later.
  EXPECT_EQ(h.clock.now(), kPeriodsPerTick);
  EXPECT_EQ(h.io.soundQueue().waiting(), 32u);
  // The tone log already holds the note now sounding, so it counts two: the finished one and its
  // successor.
  ASSERT_EQ(h.tone.notes().size(), 2u);
  EXPECT_EQ(h.tone.notes()[0].units(), 32u);
}

TEST(Sound, DurationZeroStopsTheNoteWithoutLookingAtTheFrequency) {
  Headless h;
  h.io.sound(500, 10);
  // The note was due to last 320 units; the log must show the 5 it really sounded.
  h.clock.advance(5 * kPeriodsPerUnit);
  h.io.sound(0, 0);
  EXPECT_TRUE(h.io.soundQueue().idle());
  ASSERT_EQ(h.tone.notes().size(), 1u);
  EXPECT_EQ(h.tone.notes()[0].units(), 5u);
}

// A note of duration 0 leaves the waiting notes for the next note queued; with 32 of them the
// next note neither waits for ever nor is lost, and the program's end plays them all.
TEST(Sound, AfterDurationZeroTheNextNoteStartsTheWaitingOnesAtOnce) {
  Headless h;
  for (int i = 0; i < 33; ++i) h.io.sound(1000 + i, 1);
  h.io.sound(0, 0);
  ASSERT_EQ(h.io.soundQueue().waiting(), 32u);
  const Instant before = h.clock.now();
  h.io.sound(2000, 1);
  EXPECT_EQ(h.clock.now(), before);  // returned at once
  h.io.endProgram();
  const auto& notes = h.tone.notes();
  // The 34 are the note cut off at once, the 32 left waiting and the new one, which plays last.
  ASSERT_EQ(notes.size(), 34u);
  EXPECT_EQ(notes[1].frequency, 1001);
  EXPECT_EQ(notes[32].frequency, 1032);
  EXPECT_EQ(notes[33].frequency, 2000);
  EXPECT_EQ(notes[33].units(), 32u);
}

TEST(Sound, TheProgramEndPlaysNotesThatADurationZeroLeftWaiting) {
  Headless h;
  h.io.sound(500, 10);
  h.io.sound(600, 1);
  h.io.sound(700, 2);
  h.io.sound(0, 0);
  h.io.endProgram();
  const auto& notes = h.tone.notes();
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[1].frequency, 600);
  EXPECT_EQ(notes[2].frequency, 700);
  EXPECT_EQ(notes[2].units(), 64u);
  EXPECT_TRUE(h.io.soundQueue().idle());
  EXPECT_EQ(h.io.soundQueue().waiting(), 0u);
}

TEST(Sound, TheFailureReportPlaysNotesThatADurationZeroLeftWaiting) {
  Headless h;
  h.io.sound(500, 10);
  h.io.sound(600, 1);
  h.io.sound(0, 0);
  // Frequency 36 with a duration is an error that ends the program. The waiting 600 Hz note is
  // still played on the way out, and the refused note leaves no entry in the log.
  EXPECT_THROW(h.io.sound(36, 1), ProgramTerminated);
  ASSERT_EQ(h.tone.notes().size(), 2u);
  EXPECT_EQ(h.tone.notes()[1].frequency, 600);
  EXPECT_EQ(h.tone.notes()[1].units(), 32u);
}

TEST(Sound, BadValuesEndTheProgramWithErrorFive) {
  struct Case {
    int frequency;
    double duration;
  };
  // These values lie just outside the limits: frequencies run from 37 to 32767, and 67108864 ticks
  // is the longest duration. NaN needs its own case because it compares false with any limit.
  for (const Case& c :
       std::vector<Case>{{36, 1}, {32768, 1}, {500, -1}, {500, 67108865}, {500, std::nan("")}}) {
    // A new console for each case, since the error ends the program running on the previous one.
    Headless h;
    try {
      h.io.sound(c.frequency, c.duration);
      ADD_FAILURE() << c.frequency << " " << c.duration << " was accepted";
    } catch (const ProgramTerminated& end) {
      EXPECT_EQ(end.status, 1);
      // rfind with position 0 tests for a prefix, so the program counter that follows may be
      // anything.
      EXPECT_EQ(end.report.rfind("Error 5  at pgm-ctr: ", 0), 0u) << end.report;
    }
  }
  Headless h;
  h.io.sound(36, 0);  // no error: nothing sounds, the frequency is not looked at
  h.io.sound(32767, 0.1);
}

TEST(Bell, QueuesAnEightHundredHertzBeepOfFourAndAHalfTicks) {
  Headless h;
  h.io.writeChars("\a");
  h.io.endProgram();
  ASSERT_EQ(h.tone.notes().size(), 1u);
  EXPECT_EQ(h.tone.notes()[0].frequency, 800);
  // 4.5 ticks of 32 units make 144.
  EXPECT_EQ(h.tone.notes()[0].units(), 144u);
  // The bell character makes a sound but prints nothing, so the cursor stays in column 1.
  EXPECT_EQ(h.io.console().cursorColumn(), 1);
}

// --- Clock ---------------------------------------------------------------------------------

TEST(Clock, TimerSecondsCountsTicksSinceMidnightAndWraps) {
  Headless h;
  h.clock.setTicksSinceMidnight(kTicksPerDay - 1);
  EXPECT_NEAR(h.io.timerSeconds(), 86399.95, 0.05);
  EXPECT_LT(h.io.timerSeconds(), 86400.0);
  h.clock.advance(kPeriodsPerTick);
  EXPECT_EQ(h.io.timerSeconds(), 0.0);
  h.clock.advance(kPeriodsPerTick);
  EXPECT_EQ(h.io.timerSeconds(), kSecondsPerTick);
}

TEST(Clock, MonotonicWaitsLastTheirTimeAcrossMidnightAndClockChanges) {
  Headless h;
  h.clock.setTicksSinceMidnight(kTicksPerDay - 20);
  const double start = h.io.monotonicSeconds();
  // The shift is in ticks: 64800 of them, a little under an hour. The wait must not take this for
  // elapsed time.
  h.clock.shiftTimeOfDay(-18 * 3600);
  h.io.waitUntilMonotonic(start, 6);
  const double waited = h.io.monotonicSeconds() - start;
  // The clock moves in ticks, so a wait may run over by less than one tick but must never end
  // early.
  EXPECT_GE(waited, 6.0);
  EXPECT_LT(waited, 6.0 + kSecondsPerTick);
}

TEST(Keys, KeysTypedWhileATuneFillsTheQueueAreKeptInOrder) {
  Headless h;
  h.keys.type("12");
  // The first 33 notes go in at once and the other 7 each wait for a note to end. Keys that arrive
  // during those waits must be kept ahead of the 3 typed later, or the number would not read 123.
  for (int i = 0; i < 40; ++i) h.io.sound(440, 1);  // waits: the keys arrive meanwhile
  h.keys.type("3\r");
  EXPECT_EQ(h.io.inputNumber("? "), 123);
  EXPECT_EQ(h.io.lineBuffer().text, "123");
}

}  // namespace
}  // namespace zorbley
