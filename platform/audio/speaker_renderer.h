// SPDX-License-Identifier: GPL-2.0-or-later
// Runs the sound queue's player on the sample clock and renders the speaker: each unit starts
// at its own sample (see UnitClock) and a change of tone takes effect on that sample.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "console/speaker.h"
#include "platform/audio/sample_clock.h"
#include "platform/audio/square_synth.h"

namespace zorbley::audio {

class SpeakerRenderer {
 public:
  // `changed` is called (from the rendering thread) after every change of tone.
  using Changed = std::function<void(const ToneChange& change, std::uint64_t sample)>;

  explicit SpeakerRenderer(Changed changed = {}) : changed_(std::move(changed)) {}

  // The player to run; none: the speaker only fades out what it sounds.
  void attach(SoundQueue* player) { player_ = player; }
  void render(std::int16_t* out, std::size_t count);
  void render(float* out, std::size_t count);
  // Silent, the player idle or gone, and the last tone faded out.
  bool quiet() const { return synth_.quiet() && (player_ == nullptr || player_->idle()); }
  std::uint64_t sample() const { return sample_; }
  const UnitClock& units() const { return units_; }

 private:
  template <typename Sample>
  void renderAny(Sample* out, std::size_t count);
  void startUnit();
  void apply(const std::optional<ToneChange>& change);

  Changed changed_;
  SoundQueue* player_ = nullptr;
  UnitClock units_;
  SquareSynth synth_;
  std::uint64_t sample_ = 0;
  std::uint64_t leftInUnit_ = 0;
  bool started_ = false;
};

}  // namespace zorbley::audio
