// SPDX-License-Identifier: GPL-2.0-or-later
// The game in a web page: the four platform interfaces over the page's canvas, keyboard events,
// sound clock and speaker worklet (host.h). The game's waits yield to the browser (Asyncify), so
// the game keeps its single thread of control.
#pragma once

#include <cstdint>
#include <optional>

#include "console/platform.h"
#include "platform/render/font.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/screen_image.h"

namespace zorbley::web {

// Draws the screen through the shared frame renderer into the page's canvas.
class WebDisplay final : public Display {
 public:
  WebDisplay(const render::Font& font, Clock& clock) : renderer_(font), clock_(clock) {}
  void present(const Console& console, bool cursorShown) override;
  // Draws again where the blink changed the picture; returns when it next changes, if ever.
  std::optional<Instant> refresh(Instant now);

 private:
  void draw(Instant now);
  render::FrameRenderer renderer_;
  Clock& clock_;
  render::ScreenImage image_;
  bool presented_ = false;
};

// The keys the page took from its keyboard events, in order.
class WebKeys final : public KeySource {
 public:
  std::optional<Key> pollKey() override;
  // Tells the page, whose touch keys follow it.
  void expect(const KeyRequest& request) override;
};

// The speaker: every change of tone goes to the page's worklet, placed on the audio sample clock
// at the exact period the player reached it.
class WebTone final : public ToneGenerator {
 public:
  bool drive(SoundQueue& player, Clock& clock) override;
  void toneChanged(const ToneChange& change) override;

 private:
  Instant epoch_ = 0;  // the sound clock when the player started: its unit 0
};

// Time on the page's sound clock; waits yield to the browser and redraw blinking cells.
class WebClock final : public Clock {
 public:
  void setDisplay(WebDisplay* display) { display_ = display; }
  Instant now() override;
  std::int64_t ticksSinceMidnight() override;
  void waitUntil(std::optional<Instant> deadline) override;
  void wake() override;

 private:
  WebDisplay* display_ = nullptr;
  Instant last_ = 0;
};

}  // namespace zorbley::web
