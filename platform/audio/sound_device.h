// SPDX-License-Identifier: GPL-2.0-or-later
// A sound device as the speaker sees it (the SDL module makes the real one).
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorbley::audio {

// A sound stream at kSampleRate, mono, signed 16-bit, opened and closed on demand.
class SoundDevice {
 public:
  using Render = void (*)(void* context, std::int16_t* out, std::size_t count);
  virtual ~SoundDevice() = default;
  // Opens the device; from then on its own thread calls render for every buffer it needs.
  // False when it cannot be opened.
  virtual bool open(Render render, void* context) = 0;
  // Stops the calls of render (none is under way once this returns) and closes the device.
  virtual void close() = 0;
  // The thread that opened and closed the device is ending: what the sound library keeps for
  // that thread is let go.
  virtual void threadEnding() {}
};

}  // namespace zorbley::audio
