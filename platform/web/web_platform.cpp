// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/web_platform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/clock/time_math.h"
#include "platform/web/host.h"
#include "platform/web/web_keys.h"

namespace zorbley::web {

namespace {

// The mask keeps the palette index within 0 to 15, so 17 reads entry 1. Red 0xAA, green 0x55 and
// blue 0 pack to 0xAA5500.
std::uint32_t rgbOf(int colour) {
  const render::Rgb& rgb = render::kPalette[static_cast<std::size_t>(colour & 15)];
  return (static_cast<std::uint32_t>(rgb.red) << 16) |
         (static_cast<std::uint32_t>(rgb.green) << 8) | rgb.blue;
}

// An empty time means no limit, so the other one wins; the result is empty only when both are.
std::optional<Instant> earlier(std::optional<Instant> a, std::optional<Instant> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

}  // namespace

// --- Display ------------------------------------------------------------------------------

void WebDisplay::present(const Console& console, bool cursorShown) {
  render::ScreenImage image = render::ScreenImage::of(console, cursorShown);
  // Without presented_, a first screen equal to the default image_ would never be drawn.
  if (presented_ && image == image_) return;
  image_ = image;
  presented_ = true;
  // draw() reads image_, so the new image has to be stored first.
  draw(clock_.now());
  host::cells(&image_.cells[0][0].glyph, image_.cursorRow, image_.cursorColumn, image_.cursorShown);
}

// Called from WebClock::waitUntil before each wait; the time returned cuts that wait short so the
// next blink is drawn when due.
std::optional<Instant> WebDisplay::refresh(Instant now) {
  if (!presented_ || !image_.blinks()) return std::nullopt;
  draw(now);
  return render::nextBlinkChange(image_, now);
}

void WebDisplay::draw(Instant now) {
  const std::optional<render::PixelRect> changed =
      renderer_.draw(image_, render::blinkPhaseAt(now));
  // The renderer reports no rectangle when no pixel needs redrawing, and then the page is not
  // called.
  if (!changed) return;
  host::draw(renderer_.pixels(), render::kFrameWidth, render::kFrameHeight, changed->x, changed->y,
             changed->width, changed->height, rgbOf(image_.borderColour));
}

// --- Keys ---------------------------------------------------------------------------------

std::optional<Key> WebKeys::pollKey() {
  // Room for the closing zero included; the longest names in the key tables have 14 characters.
  constexpr std::size_t kSize = 32;
  std::array<char, kSize> key{};
  std::array<char, kSize> code{};
  bool shift = false;
  // Events that mean nothing to the game are skipped, so an empty result says that no event is
  // left, not that the last one was unusable.
  while (host::nextKey(key.data(), code.data(), kSize, shift)) {
    if (std::optional<Key> mapped = keyFromBrowser({key.data(), code.data(), shift})) {
      return mapped;
    }
  }
  return std::nullopt;
}

void WebKeys::expect(const KeyRequest& request) {
  host::expect(static_cast<int>(request.kind), std::string(request.choices), request.anyKey);
}

// --- Speaker ------------------------------------------------------------------------------

bool WebTone::drive(SoundQueue&, Clock& clock) {
  // Must be set before the first toneChanged, which counts its units from here.
  epoch_ = clock.now();
  return false;  // the console runs the player on the sound clock and reports each change
}

void WebTone::toneChanged(const ToneChange& change) {
  // The cast comes before the multiplication, so the product is worked out in Instant's type.
  host::tone(epoch_ + static_cast<Instant>(change.unit) * kPeriodsPerUnit, change.divisor);
}

// --- Clock --------------------------------------------------------------------------------

Instant WebClock::now() {
  // Keeps the largest time seen, so callers never see the clock go back.
  last_ = std::max(last_, host::now());
  return last_;
}

std::int64_t WebClock::ticksSinceMidnight() {
  const double seconds = host::secondsSinceMidnight();
  // Rounded to the nearest nanosecond: 1.5 seconds become 1500000000.
  const auto ns = static_cast<std::int64_t>(std::llround(seconds * 1e9));
  return clock::ticksFromTimeOfDay(ns);
}

void WebClock::waitUntil(std::optional<Instant> deadline) {
  std::optional<Instant> until = deadline;
  // Besides giving a time, refresh() draws the blink that is due. With a deadline of 1000 and a
  // blink change at 700 the wait ends at 700, so a return does not mean that the deadline has
  // come.
  if (display_ != nullptr) until = earlier(until, display_->refresh(now()));
  host::wait(until ? *until : -1);
}

void WebClock::wake() { host::wake(); }

}  // namespace zorbley::web
