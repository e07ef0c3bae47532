// SPDX-License-Identifier: GPL-2.0-or-later
// The sound device opened for notes and closed after a quiet second, on a device the test
// drives sample by sample: the samples rendered are the clock, so nothing here waits.
#include "platform/audio/device_speaker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/headless/headless.h"

namespace zorbley::audio {
namespace {

constexpr std::uint64_t kNumerator = 48000 * 2048;
constexpr std::uint64_t kDenominator = 1193182;

// The sample unit k of the speaker starts on (independent of the renderer's own bookkeeping).
std::uint64_t unitStart(std::uint64_t unit) { return unit * kNumerator / kDenominator; }

struct Log {
  int opens = 0;
  int closes = 0;
  bool failOpen = false;
  SoundDevice::Render render = nullptr;
  void* context = nullptr;
};

class FakeDevice final : public SoundDevice {
 public:
  explicit FakeDevice(Log& log) : log_(log) {}
  bool open(Render render, void* context) override {
    if (log_.failOpen) return false;
    ++log_.opens;
    log_.render = render;
    log_.context = context;
    return true;
  }
  void close() override {
    ++log_.closes;
    log_.render = nullptr;
  }

 private:
  Log& log_;
};

// A change of tone: the sample of the speaker's clock it took effect on (the speaker wakes the
// game at each one).
struct Change {
  std::uint64_t sample;
  int frequency;  // 0: silent
};

class RecordingClock final : public Clock {
 public:
  Instant now() override { return 0; }
  std::int64_t ticksSinceMidnight() override { return 0; }
  void waitUntil(std::optional<Instant>) override {}
  void wake() override {
    const std::optional<Note> note = player->sounding();
    changes.push_back({speaker->samplesRendered(), note ? note->frequency : 0});
  }
  const SoundQueue* player = nullptr;
  const DeviceSpeaker* speaker = nullptr;
  std::vector<Change> changes;
};

class DeviceSpeakerTest : public ::testing::Test {
 protected:
  DeviceSpeakerTest() {
    clock.player = &player;
    clock.speaker = &speaker;
    EXPECT_TRUE(speaker.drive(player, clock));
  }

  // The device's thread asking for `count` samples, one at a time so that every change of
  // tone is seen on its own sample. Samples only pass while the device is open.
  std::vector<std::int16_t> pump(std::uint64_t count) {
    std::vector<std::int16_t> out;
    for (std::uint64_t i = 0; i < count && log.render != nullptr; ++i) {
      std::int16_t value = 0;
      log.render(log.context, &value, 1);
      out.push_back(value);
      ++sample;
    }
    return out;
  }

  void queue(Note note) {
    ASSERT_TRUE(player.tryPush(note));
    speaker.queued();
  }

  // The notes heard from `from` on: each must start on a unit's first sample and last exactly
  // its units in samples; returns their frequencies in order.
  std::vector<int> wholeNotes(std::size_t from, const std::vector<Note>& expected) {
    std::vector<int> heard;
    for (std::size_t i = from; i + 1 < clock.changes.size(); ++i) {
      const Change& change = clock.changes[i];
      if (change.frequency == 0) continue;
      heard.push_back(change.frequency);
      const std::size_t n = heard.size() - 1;
      if (n >= expected.size()) break;
      std::uint64_t unit = change.sample * kDenominator / kNumerator;
      while (unitStart(unit) < change.sample) ++unit;
      EXPECT_EQ(unitStart(unit), change.sample) << "note " << n << " starts inside a unit";
      EXPECT_EQ(clock.changes[i + 1].sample, unitStart(unit + expected[n].units))
          << "note " << n << " is not " << expected[n].units << " units long";
    }
    return heard;
  }

  Log log;
  SoundQueue player;
  std::uint64_t sample = 0;
  RecordingClock clock;
  DeviceSpeaker speaker{[this] { return std::make_unique<FakeDevice>(log); }, true, false};
};

using State = DeviceSpeaker::State;

TEST_F(DeviceSpeakerTest, ClosedUntilANoteThenClosedAgainAfterAQuietSecond) {
  EXPECT_EQ(speaker.state(), State::Closed);
  speaker.step();
  EXPECT_EQ(log.opens, 0) << "the device opened with nothing to play";

  queue({440, 32});
  EXPECT_EQ(speaker.state(), State::Opening);
  speaker.step();
  EXPECT_EQ(speaker.state(), State::Open);
  EXPECT_EQ(log.opens, 1);

  // The note (32 units, 1 tick), its fade, then just short of the quiet second.
  pump(unitStart(33) + 200);
  ASSERT_TRUE(player.idle());
  const std::uint64_t quietFrom = sample;
  pump(DeviceSpeaker::kIdleSamples - 300);
  EXPECT_EQ(speaker.state(), State::Open) << "closed before a second of quiet";
  pump(400);
  EXPECT_EQ(speaker.state(), State::Closing);
  // Asked to close, the device gets silence: nothing is taken from the player.
  const std::vector<std::int16_t> tail = pump(1000);
  for (std::int16_t value : tail) ASSERT_EQ(value, 0);
  speaker.step();
  EXPECT_EQ(speaker.state(), State::Closed);
  EXPECT_EQ(log.closes, 1);
  EXPECT_GE(sample - quietFrom, static_cast<std::uint64_t>(48000));
}

TEST_F(DeviceSpeakerTest, ASoundingNoteOrAWaitingOneKeepsTheDeviceOpen) {
  queue({440, 64 * 32});  // 64 ticks: about 3.5 seconds
  speaker.step();
  pump(3 * 48000);
  EXPECT_EQ(speaker.state(), State::Open);
  EXPECT_FALSE(player.idle());
}

// Notes queued while the device is closed, or while it is closing, all sound once it is
// open again: each whole, to the sample, and in the order queued.
TEST_F(DeviceSpeakerTest, NotesQueuedWhileClosedOrClosingSoundWholeAndInOrder) {
  struct Case {
    const char* when;
    bool beforeClose;  // queued after the device asked to close, before it closed
    bool tellSpeaker;  // the queue told the speaker (a note may land just before it closes)
  };
  const Case cases[] = {
      {"while closed", false, true},
      {"while closing", true, true},
      {"while closing, unannounced", true, false},
  };
  const std::vector<Note> tune = {{523, 3}, {659, 16}, {784, 29}, {1047, 3}, {37, 1}, {880, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    queue({300, 5});
    speaker.step();
    pump(unitStart(6) + DeviceSpeaker::kIdleSamples + 1000);
    ASSERT_EQ(speaker.state(), State::Closing);
    if (!c.beforeClose) {
      speaker.step();
      ASSERT_EQ(speaker.state(), State::Closed);
    }
    const int opensBefore = log.opens;
    const std::size_t from = clock.changes.size();
    for (const Note& note : tune) {
      ASSERT_TRUE(player.tryPush(note));
      if (c.tellSpeaker) speaker.queued();
    }
    // A device asked to close may go on asking for samples until it is closed: they stay
    // silent, and the player does not move (what it gave now would be lost in the close).
    for (std::int16_t value : pump(500)) ASSERT_EQ(value, 0);
    EXPECT_EQ(clock.changes.size(), from);
    speaker.step();
    ASSERT_EQ(speaker.state(), State::Open);
    EXPECT_EQ(log.opens, opensBefore + 1);
    pump(unitStart(200) + 1000);
    EXPECT_EQ(wholeNotes(from, tune), (std::vector<int>{523, 659, 784, 1047, 37, 880}));
    EXPECT_TRUE(player.idle());
    // Back to closed for the next case.
    pump(DeviceSpeaker::kIdleSamples + 1000);
    speaker.step();
    ASSERT_EQ(speaker.state(), State::Closed);
  }
}

TEST_F(DeviceSpeakerTest, AFailedOpenPlaysOnTheSilentStandIn) {
  log.failOpen = true;
  queue({440, 3});
  speaker.step();
  EXPECT_EQ(speaker.state(), State::Open);
  EXPECT_TRUE(speaker.silent());
  speaker.close();
  EXPECT_EQ(speaker.state(), State::Closed);
}

// Notes left waiting by a note of duration 0 sound only when something sets them going; the
// program's end does, and the device must be asked for them though none was queued.
TEST(DeviceSpeaker, NotesLeftWaitingByAStopAskForTheDeviceAtTheEnd) {
  Log log;
  DeviceSpeaker speaker([&log] { return std::make_unique<FakeDevice>(log); }, true, false);
  headless::Headless h(speaker);
  Services& io = h.io;
  io.sound(440, 1);
  io.sound(660, 1);
  io.sound(880, 0);  // the sounding note stops; the 660 Hz one waits
  speaker.step();
  ASSERT_EQ(speaker.state(), State::Open);
  for (int i = 0; i < 60000 && log.render != nullptr; ++i) {
    std::int16_t value = 0;
    log.render(log.context, &value, 1);
  }
  speaker.step();
  ASSERT_EQ(speaker.state(), State::Closed) << "a stopped queue held the device open";
  ASSERT_EQ(io.soundQueue().waiting(), 1u);
  // The end sets the waiting note going and waits for it: here nothing renders, so the wait
  // runs out of script, but the device has been asked for.
  EXPECT_THROW(io.endProgram(), headless::ScriptEnded);
  EXPECT_EQ(speaker.state(), State::Opening);
  EXPECT_FALSE(io.soundQueue().idle());
}

TEST(DeviceSpeaker, DisabledLeavesThePlayerToTheConsole) {
  Log log;
  DeviceSpeaker speaker([&log] { return std::make_unique<FakeDevice>(log); }, false, false);
  SoundQueue player;
  RecordingClock clock;
  EXPECT_FALSE(speaker.drive(player, clock));
}

// The game on the virtual clock with the device speaker: sound() asks for the device, and
// the six-second pause goes by the game's clock while the device has not rendered a sample.
TEST(DeviceSpeaker, TheGameAsksForTheDeviceAndWaitsByItsOwnClock) {
  Log log;
  DeviceSpeaker speaker([&log] { return std::make_unique<FakeDevice>(log); }, true, false);
  headless::Headless h(speaker);
  Services& io = h.io;
  EXPECT_EQ(speaker.state(), State::Closed);
  io.sound(440, 2);
  EXPECT_EQ(speaker.state(), State::Opening);
  const double start = io.monotonicSeconds();
  io.waitUntilMonotonic(start, 6);
  EXPECT_GE(io.monotonicSeconds() - start, 6.0);
  EXPECT_LT(io.monotonicSeconds() - start, 6.06);
  EXPECT_EQ(log.opens, 0);
  speaker.close();
}

}  // namespace
}  // namespace zorbley::audio
