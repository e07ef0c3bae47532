// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker's synthesiser for the page's audio worklet: the same band-limited square wave as
// the desktop audio output, compiled to a small WebAssembly module of its own (the worklet runs
// on the audio thread and shares no memory with the game).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/audio/square_synth.h"

namespace {

constexpr std::size_t kBlock = 128;  // samples rendered a call at most
std::optional<zorbley::audio::SquareSynth> synth;
std::array<float, kBlock> block{};

}  // namespace

extern "C" {

// The samples of the last speakerRender.
__attribute__((export_name("speakerBlock"))) float* speakerBlock() { return block.data(); }

// The step table too, here at the worklet's start rather than in the first note's render.
__attribute__((export_name("speakerStart"))) void speakerStart() {
  zorbley::audio::SquareSynth::prepare();
  synth.emplace();
}

// From the next sample on: the tone of `divisor` (1193182 / divisor Hz), or silence for 0.
__attribute__((export_name("speakerSetTone"))) void speakerSetTone(std::uint32_t divisor) {
  synth->setTone(divisor);
}

// The next `count` samples (at most 128) into the block.
__attribute__((export_name("speakerRender"))) void speakerRender(std::uint32_t count) {
  synth->render(block.data(), count < kBlock ? count : kBlock);
}

}  // extern "C"
