// SPDX-License-Identifier: GPL-2.0-or-later
// Speed of the character writer (with scrolling) and of the picture form of numbers.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/number_format.h"

namespace zorbley {
namespace {

class NullHooks : public ConsoleHooks {
 public:
  void bell() override {}
  [[noreturn]] void fail(int, int) override { std::abort(); }
};

// Lines of 79 characters and a line end, all written on row 24: every line scrolls the screen.
void BM_WriteLinesScrolling(benchmark::State& state) {
  NullHooks hooks;
  Console console(hooks);
  console.clearScreen();
  console.locate(24, 1);
  const std::string line(79, 'x');
  for (auto _ : state) {
    console.writeChars(line);
    console.endLine();
    benchmark::DoNotOptimize(console.cells());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size() + 1));
}
BENCHMARK(BM_WriteLinesScrolling);

// One long text wrapping across many rows from row 24: a scroll every 80 bytes.
void BM_WriteWrappingText(benchmark::State& state) {
  NullHooks hooks;
  Console console(hooks);
  console.clearScreen();
  console.locate(24, 1);
  const std::string text(static_cast<std::size_t>(state.range(0)), 'y');
  for (auto _ : state) {
    console.writeChars(text);
    benchmark::DoNotOptimize(console.cells());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteWrappingText)->Arg(80 * 25)->Arg(80 * 250);

// The game's question line on a screen that does not scroll.
void BM_PrintQuestionLine(benchmark::State& state) {
  NullHooks hooks;
  Console console(hooks);
  for (auto _ : state) {
    console.locate(8, 1);
    console.printText("This is question number ");
    console.printText(formatNumber(3).text);
    console.printText(" of ");
    console.printText(formatNumber(10).text);
    console.endLine();
    benchmark::DoNotOptimize(console.cells());
  }
}
BENCHMARK(BM_PrintQuestionLine);

void BM_FormatNumber(benchmark::State& state) {
  const double values[] = {7, 100.0 / 3, 0.05, 1234567.25};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(formatNumber(values[i++ % 4]));
  }
}
BENCHMARK(BM_FormatNumber);

// The game's four pictures, each with a value of the kind it shows.
void BM_FormatUsingGamePictures(benchmark::State& state) {
  struct Use {
    const char* picture;
    double value;
  };
  const Use uses[] = {
      {"Your total time is #####.## seconds", 123.456},
      {"Your total time is ####.## seconds", 57.25},
      {"Your total time is #####.###### seconds", 100.0 / 3},
      {"You rate ###.# percentile", 200.0 / 3},
  };
  std::size_t i = 0;
  for (auto _ : state) {
    const Use& use = uses[i++ % 4];
    benchmark::DoNotOptimize(formatUsing(use.picture, use.value));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatUsingGamePictures);

}  // namespace
}  // namespace zorbley
