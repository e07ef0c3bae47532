// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker on the waveOut device, over an output double that records every sample handed to
// it: the samples are those the speaker renders, in order, none lost or repeated across the
// ring of buffers; the device opens on the first note and closes after a quiet second.
#include "platform/windows/wave_out.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/audio/device_speaker.h"
#include "platform/audio/speaker_renderer.h"

namespace zorbley::windows {
namespace {

using audio::DeviceSpeaker;

// Plays each buffer at once (it is done as soon as handed over) and keeps its samples, up to a
// budget; then waits until the device stops.
struct Recording {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::int16_t> samples;
  std::vector<std::size_t> order;  // the buffers handed over, by index
  std::size_t budget = 4 * 48000;
  int opens = 0;
  int closes = 0;
  bool failOpen = false;
  bool woken = false;
};

class RecordingOutput final : public WaveOutput {
 public:
  explicit RecordingOutput(Recording& log) : log_(log) {}
  bool open() override {
    std::lock_guard lock(log_.mutex);
    if (log_.failOpen) return false;
    ++log_.opens;
    return true;
  }
  void play(std::size_t index, const std::int16_t* samples, std::size_t count) override {
    std::lock_guard lock(log_.mutex);
    log_.samples.insert(log_.samples.end(), samples, samples + count);
    log_.order.push_back(index);
    done_[index] = true;
    log_.changed.notify_all();
  }
  bool done(std::size_t index) override {
    std::lock_guard lock(log_.mutex);
    if (!done_[index] || log_.samples.size() >= log_.budget) return false;
    done_[index] = false;
    return true;
  }
  void wait() override {
    std::unique_lock lock(log_.mutex);
    log_.changed.wait(
        lock, [this] { return log_.woken || (log_.samples.size() < log_.budget && anyDone()); });
    log_.woken = false;
  }
  void wakeUp() override {
    std::lock_guard lock(log_.mutex);
    log_.woken = true;
    log_.changed.notify_all();
  }
  void close() override {
    std::lock_guard lock(log_.mutex);
    ++log_.closes;
  }

 private:
  bool anyDone() const {
    for (bool d : done_) {
      if (d) return true;
    }
    return false;
  }
  Recording& log_;
  bool done_[WaveOutDevice::kBuffers] = {};
};

class QuietClock final : public Clock {
 public:
  Instant now() override { return 0; }
  std::int64_t ticksSinceMidnight() override { return 0; }
  void waitUntil(std::optional<Instant>) override {}
  void wake() override {}
};

class WaveOutSpeaker : public ::testing::Test {
 protected:
  WaveOutSpeaker() { EXPECT_TRUE(speaker.drive(player, clock)); }

  // Waits (for the device's own thread) until `done` holds; false after ten seconds.
  template <typename Done>
  bool waitFor(Done done) {
    std::unique_lock lock(log.mutex);
    return log.changed.wait_for(lock, std::chrono::seconds(10), [&] { return done(); });
  }

  Recording log;
  SoundQueue player;
  QuietClock clock;
  DeviceSpeaker speaker{
      [this] { return std::make_unique<WaveOutDevice>(std::make_unique<RecordingOutput>(log)); },
      true, false};
};

TEST_F(WaveOutSpeaker, TheNotesReachTheOutputSampleForSampleThenTheDeviceClosesAfterAQuietSecond) {
  const std::vector<Note> tune = {{523, 3}, {659, 16}, {37, 1}, {880, 32}, {1047, 5}};
  for (const Note& note : tune) ASSERT_TRUE(player.tryPush(note));
  speaker.queued();
  speaker.step();
  ASSERT_EQ(speaker.state(), DeviceSpeaker::State::Open);
  ASSERT_FALSE(speaker.silent());
  // The tune (57 units, under two ticks), its fade, and the quiet second before the close.
  ASSERT_TRUE(waitFor([&] { return speaker.state() == DeviceSpeaker::State::Closing; }))
      << log.samples.size() << " samples played";
  speaker.step();
  EXPECT_EQ(speaker.state(), DeviceSpeaker::State::Closed);

  std::lock_guard lock(log.mutex);
  EXPECT_EQ(log.opens, 1);
  EXPECT_EQ(log.closes, 1);
  // Whole buffers, handed over in turn around the ring.
  ASSERT_EQ(log.samples.size() % WaveOutDevice::kBufferSamples, 0u);
  for (std::size_t i = 0; i < log.order.size(); ++i) {
    ASSERT_EQ(log.order[i], i % WaveOutDevice::kBuffers) << "buffer " << i;
  }
  EXPECT_GE(log.samples.size(), static_cast<std::size_t>(48000));
  // What the speaker renders for the same tune at one go.
  SoundQueue same;
  for (const Note& note : tune) ASSERT_TRUE(same.tryPush(note));
  audio::SpeakerRenderer renderer;
  renderer.attach(&same);
  std::vector<std::int16_t> expected(log.samples.size());
  renderer.render(expected.data(), expected.size());
  std::size_t sounding = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(log.samples[i], expected[i]) << "sample " << i;
    if (expected[i] != 0) sounding = i;
  }
  EXPECT_GT(sounding, static_cast<std::size_t>(57 * 82)) << "the tune is not all there";
}

TEST_F(WaveOutSpeaker, AnOutputThatDoesNotOpenLeavesTheSilentStandIn) {
  log.failOpen = true;
  ASSERT_TRUE(player.tryPush({440, 2}));
  speaker.queued();
  speaker.step();
  EXPECT_EQ(speaker.state(), DeviceSpeaker::State::Open);
  EXPECT_TRUE(speaker.silent());
  speaker.close();
  std::lock_guard lock(log.mutex);
  EXPECT_EQ(log.opens, 0);
  EXPECT_TRUE(log.samples.empty());
}

}  // namespace
}  // namespace zorbley::windows
