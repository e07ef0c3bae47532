// SPDX-License-Identifier: GPL-2.0-or-later
// The page's side of the web platform (web/zorbley.js, reached as Module.host): the canvas, the
// keyboard events, the sound clock and the speaker worklet. Times are in periods of the 1193182 Hz
// timer on the page's sound clock: the audio sample clock once sound runs, the page's own
// monotonic clock before that, joined so the count never jumps or goes back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zorbley::web::host {

// The sound clock now, in timer periods.
std::int64_t now();
// Seconds since local midnight, from the page's time of day.
double secondsSinceMidnight();
// Yields to the browser until the sound clock reaches `until` (negative: no limit), a key is
// pressed, or wake() is called; returns at once when a key or a wake-up is already pending.
void wait(std::int64_t until);
// Ends the wait in progress, or the next one.
void wake();

// The next key event the page took, if any: KeyboardEvent.key and .code (UTF-8, cut to `size`
// bytes) and whether Shift was held. False when none is waiting.
bool nextKey(char* key, char* code, std::size_t size, bool& shift);

// What the game waits for now (console/platform.h's KeyRequest::Kind as 0 to 3), for the
// page's own keys: the letters that answer a single key (ASCII, upper case), and whether any
// other key goes on too.
void expect(int kind, const std::string& choices, bool anyKey);

// The speaker changes at timer period `at` of the sound clock: to the tone of `divisor`, or
// silent for 0. Changes come in order of time.
void tone(std::int64_t at, std::uint32_t divisor);

// Shows the frame (RGBA rows of `width` pixels) on the canvas, redrawing only the rectangle
// given, and tells the page the border colour (0xRRGGBB).
void draw(const std::uint32_t* pixels, int width, int height, int x, int y, int w, int h,
          std::uint32_t border);
// The cells the screen now shows (80 x 25 pairs of glyph and attribute bytes), for the page's
// test hook, and where the cursor is.
void cells(const std::uint8_t* cells, int cursorRow, int cursorColumn, bool cursorShown);

// The game is over: `status` 0 after End The Session, else the failure report line.
void ended(int status, const std::string& report);

}  // namespace zorbley::web::host
