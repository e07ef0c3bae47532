// SPDX-License-Identifier: GPL-2.0-or-later
// Reading numbers from typed lines: the answers and counts the game reads.
#include <benchmark/benchmark.h>

#include <array>
#include <string_view>

#include "console/keyboard.h"

namespace {

// Times readNumber on a rotation of mixed lines and on single lines of one kind each, so a slow
// kind hidden in the average shows up by itself. The mix holds whole, padded, negative and
// fractional numbers, and a word.
constexpr std::array<std::string_view, 6> kTypicalLines{"42",       "  1234  ", "-7",
                                                        "99999998", "2.5",      "abc"};

void readNumberTypical(benchmark::State& state) {
  std::size_t index = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zorbley::readNumber(kTypicalLines[index]));
    // Wraps from 5 to 0, so the reported time averages the six lines.
    index = (index + 1) % kTypicalLines.size();
  }
}
BENCHMARK(readNumberTypical);

void readNumberLine(benchmark::State& state, std::string_view line) {
  for (auto _ : state) benchmark::DoNotOptimize(zorbley::readNumber(line));
}
BENCHMARK_CAPTURE(readNumberLine, shortWhole, std::string_view("13"));
BENCHMARK_CAPTURE(readNumberLine, eighteenDigits, std::string_view("123456789.012345678"));
BENCHMARK_CAPTURE(readNumberLine, exponent, std::string_view("1.5E-300"));
BENCHMARK_CAPTURE(readNumberLine, hex, std::string_view("&HFFFF"));

}  // namespace
