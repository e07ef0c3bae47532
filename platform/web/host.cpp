// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/host.h"

#include <emscripten.h>

#include <cmath>

// clang-format off
EM_JS(double, zorbley_host_now, (), { return Module.host.now(); });
// Built from the local wall-clock fields, with the milliseconds as a fraction: 01:02:03.500 gives
// 3723.5.
EM_JS(double, zorbley_host_seconds_since_midnight, (), {
  const d = new Date();
  return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() + d.getMilliseconds() / 1000;
});
// The C++ stack is suspended while the promise is pending and resumes once it settles, so to the
// caller this looks like an ordinary blocking call.
EM_ASYNC_JS(void, zorbley_host_wait, (double until), { await Module.host.wait(until); });
EM_JS(void, zorbley_host_wake, (), { Module.host.wake(); });
// One int carries three outcomes: -1 for no event, 0 for an event without Shift, 1 for one with
// it. stringToUTF8 counts the closing zero within `size`, so both buffers end up terminated.
EM_JS(int, zorbley_host_next_key, (char* key, char* code, int size), {
  const event = Module.host.nextKey();
  if (!event) return -1;
  stringToUTF8(event.key, key, size);
  stringToUTF8(event.code, code, size);
  return event.shift ? 1 : 0;
});
EM_JS(void, zorbley_host_expect, (int kind, const char* choices, int anyKey), {
  Module.host.expect(kind, UTF8ToString(choices), anyKey !== 0);
});
EM_JS(void, zorbley_host_tone, (double at, int divisor), { Module.host.tone(at, divisor); });
// A pointer arrives as a byte offset into the heap, and four bytes a pixel give the end of the
// range. subarray makes a view, not a copy: it shows whatever the memory holds when it is read.
EM_JS(void, zorbley_host_draw, (const void* pixels, int width, int height, int x, int y, int w,
                                int h, int border), {
  Module.host.draw(HEAPU8.subarray(pixels, pixels + width * height * 4), width, height,
                   x, y, w, h, border);
});
// 4000 bytes are 80 x 25 cells of two bytes each; the view shares the game's memory, as in the
// draw call above.
EM_JS(void, zorbley_host_cells, (const void* cells, int row, int column, int shown), {
  Module.host.cells(HEAPU8.subarray(cells, cells + 4000), row, column, shown !== 0);
});
EM_JS(void, zorbley_host_ended, (int status, const char* report), {
  Module.host.ended(status, UTF8ToString(report));
});
// clang-format on

namespace zorbley::web::host {

// A double holds whole numbers exactly up to 2^53, which at 1193182 periods a second is over two
// centuries; the cast drops any fraction of a period.
std::int64_t now() { return static_cast<std::int64_t>(zorbley_host_now()); }

double secondsSinceMidnight() { return zorbley_host_seconds_since_midnight(); }

void wait(std::int64_t until) { zorbley_host_wait(static_cast<double>(until)); }

void wake() { zorbley_host_wake(); }

bool nextKey(char* key, char* code, std::size_t size, bool& shift) {
  // On -1 the buffers and `shift` keep what they held, so a caller may read them only after true.
  const int result = zorbley_host_next_key(key, code, static_cast<int>(size));
  if (result < 0) return false;
  shift = result == 1;
  return true;
}

void expect(int kind, const std::string& choices, bool anyKey) {
  // UTF8ToString makes a JavaScript string during the call, so the pointer need not outlive it.
  zorbley_host_expect(kind, choices.c_str(), anyKey ? 1 : 0);
}

void tone(std::int64_t at, std::uint32_t divisor) {
  zorbley_host_tone(static_cast<double>(at), static_cast<int>(divisor));
}

void draw(const std::uint32_t* pixels, int width, int height, int x, int y, int w, int h,
          std::uint32_t border) {
  // A 0xRRGGBB colour uses 24 bits, so it stays non-negative as an int.
  zorbley_host_draw(pixels, width, height, x, y, w, h, static_cast<int>(border));
}

void cells(const std::uint8_t* cells, int cursorRow, int cursorColumn, bool cursorShown) {
  zorbley_host_cells(cells, cursorRow, cursorColumn, cursorShown ? 1 : 0);
}

void ended(int status, const std::string& report) { zorbley_host_ended(status, report.c_str()); }

}  // namespace zorbley::web::host
