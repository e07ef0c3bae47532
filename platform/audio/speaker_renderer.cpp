// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/audio/speaker_renderer.h"

#include <algorithm>

namespace zorbley::audio {

void SpeakerRenderer::apply(const std::optional<ToneChange>& change) {
  if (!change) return;
  synth_.setTone(change->divisor);
  if (changed_) changed_(*change, sample_);
}

void SpeakerRenderer::startUnit() {
  if (started_) {
    // The unit just ended: the player moves one unit on.
    units_.advance();
    if (player_ != nullptr) {
      // A change made during the unit that ended is reported first, without running the
      // player: it takes effect now, so a note started by it gets all of its units here.
      std::optional<ToneChange> change;
      player_->run(1, change);
      apply(change);
    }
  }
  started_ = true;
  // A note queued or stopped since: it starts (or stops) with this unit.
  if (player_ != nullptr) {
    std::optional<ToneChange> change;
    player_->run(0, change);
    apply(change);
  }
  leftInUnit_ = units_.length();
}

template <typename Sample>
void SpeakerRenderer::renderAny(Sample* out, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    if (leftInUnit_ == 0) startUnit();
    const auto n = static_cast<std::size_t>(
        std::min<std::uint64_t>(leftInUnit_, static_cast<std::uint64_t>(count - done)));
    synth_.render(out + done, n);
    done += n;
    leftInUnit_ -= n;
    sample_ += n;
  }
}

void SpeakerRenderer::render(std::int16_t* out, std::size_t count) { renderAny(out, count); }
void SpeakerRenderer::render(float* out, std::size_t count) { renderAny(out, count); }

}  // namespace zorbley::audio
