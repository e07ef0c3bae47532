// SPDX-License-Identifier: GPL-2.0-or-later
// Whole games and the output paths behind them:
//   - a 100-question game of each drill from the program's start, on the headless platform's
//     virtual clock (so the game's own waits cost nothing): time per question;
//   - the speaker's renderer: samples per second while a tune plays;
//   - the terminal's screen writer against a captured output buffer: a full redraw and a typed
//     digit, bytes written and time;
//   - the window's frame for one blink of the cursor and of blinking text: the frame renderer
//     and the sharp stretch of what changed.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/keyboard.h"
#include "game/screens.h"
#include "platform/audio/speaker_renderer.h"
#include "platform/headless/headless.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/screen_image.h"
#include "platform/render/sharp_scaler.h"
#include "platform/terminal/screen_writer.h"
#include "tests/support/pattern_font.h"

namespace zorbley {
namespace {

// --- Whole games ------------------------------------------------------------------------

// From the colour question to the end of a one-player game of 100 questions at level B, every
// answer 0 and typed at once (each then waits out the six-second pause, on the virtual clock),
// then the key after the report; the script ends at the drill's level menu.
void wholeGame(benchmark::State& state, char drill) {
  std::uint64_t presents = 0;
  for (auto _ : state) {
    headless::Headless h;
    h.io.random().state = 0x2F6B1u;
    h.keys.type("Y").line("1").line("Ann");
    h.keys.type(std::string(1, drill)).type("B").line("100");
    for (int i = 0; i < 100; ++i) h.keys.line("0");
    h.keys.press(keys::kEnter);
    Game game{h.io, Session{}};
    try {
      runScreens(game, Screen{startGame});
    } catch (const headless::ScriptEnded&) {
    }
    if (!h.keys.exhausted()) state.SkipWithError("the game ended before its script");
    presents += h.display.presents();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 100);
  state.counters["per_question"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 100,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["presents_per_game"] =
      static_cast<double>(presents) / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(wholeGame, addition, 'A')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholeGame, subtraction, 'S')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholeGame, multiplication, 'M')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholeGame, division, 'D')->Unit(benchmark::kMillisecond);

// --- The speaker ------------------------------------------------------------------------

// A tune of short and long notes over the whole audible range, rendered in the device's
// buffers of 512 samples; the queue is topped up as it plays.
void speakerRenderer(benchmark::State& state) {
  SoundQueue queue;
  audio::SpeakerRenderer renderer;
  renderer.attach(&queue);
  const std::array<Note, 6> tune = {
      {{523, 3}, {659, 16}, {784, 29}, {1047, 3}, {37, 32}, {8000, 16}}};
  std::size_t next = 0;
  std::vector<std::int16_t> buffer(512);
  for (auto _ : state) {
    while (queue.waiting() < 8) queue.tryPush(tune[next++ % tune.size()]);
    renderer.render(buffer.data(), buffer.size());
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["samples_per_second"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * 512, benchmark::Counter::kIsRate);
}
BENCHMARK(speakerRenderer);

// --- The terminal's screen writer -------------------------------------------------------

class NullHooks final : public ConsoleHooks {
  void bell() override {}
  void fail(int, int) override {}
};

// The main menu's look: colours, a border, text on most rows.
void fillMenu(Console& console) {
  console.setColour(14, 1, 1);
  console.clearScreen();
  for (int row = 2; row <= 22; row += 2) {
    console.locate(row, 18);
    console.setColour(row % 7 + 9, 1, 1);
    console.printText("[A] d d   S u b t r a c t   M u l t i p l y");
  }
}

const terminal::Capabilities& xterm() {
  static const terminal::Capabilities caps = terminal::Capabilities::ofType("xterm-256color");
  return caps;
}

// A full redraw (a resize, a continue after a stop) of the menu in a terminal of the size
// given, in bytes and time.
void terminalFullRedraw(benchmark::State& state) {
  if (xterm().cursorAddress.empty()) {
    state.SkipWithError("no xterm-256color in the terminfo data base");
    return;
  }
  const auto height = static_cast<int>(state.range(0));
  const auto width = static_cast<int>(state.range(1));
  NullHooks hooks;
  Console console(hooks);
  fillMenu(console);
  terminal::ScreenWriter writer(xterm());
  writer.setSize(height, width);
  std::size_t bytes = 0;
  for (auto _ : state) {
    writer.forget();
    writer.draw(console, false, true);
    bytes = writer.out().size();
    writer.out().clear();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(terminalFullRedraw)->Args({25, 80})->Args({50, 132})->Args({200, 500});

// A digit typed into a line entry, then a Backspace: what each adds to the output.
void terminalTypedDigit(benchmark::State& state) {
  if (xterm().cursorAddress.empty()) {
    state.SkipWithError("no xterm-256color in the terminfo data base");
    return;
  }
  const bool backspace = state.range(0) != 0;
  NullHooks hooks;
  Console console(hooks);
  fillMenu(console);
  console.locate(24, 1);
  console.printText("Type: ");
  terminal::ScreenWriter writer(xterm());
  writer.setSize(25, 80);
  writer.draw(console, true, true);
  writer.out().clear();
  std::size_t bytes = 0;
  const std::uint8_t attribute = console.at(24, 7).attribute;
  for (auto _ : state) {
    console.poke(24, 7, Cell{'7', attribute});
    console.locate(24, 8);
    writer.draw(console, true, false);
    if (!backspace) bytes = writer.out().size();
    writer.out().clear();
    console.poke(24, 7, Cell{' ', attribute});
    console.locate(24, 7);
    writer.draw(console, true, false);
    if (backspace) bytes = writer.out().size();
    writer.out().clear();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(terminalTypedDigit)->ArgName("backspace")->Arg(0)->Arg(1);

// --- The window's frame -----------------------------------------------------------------

using test::patternFont;

// One blink: the frame brought from one blink phase to the other, then the changed part
// stretched to a window of 1000 x 750 (not a whole multiple: the sharp stretch's two stages).
// Argument 0: the cursor in a line entry; 1: a blinking word besides.
void windowBlinkFrame(benchmark::State& state) {
  NullHooks hooks;
  Console console(hooks);
  fillMenu(console);
  if (state.range(0) != 0) {
    console.setColour(30, 1, 1);
    console.locate(12, 36);
    console.printText("BLINK");
  }
  console.locate(24, 7);
  const render::ScreenImage image = render::ScreenImage::of(console, true);
  render::FrameRenderer renderer(patternFont());
  renderer.draw(image, render::BlinkPhase{true, true});
  const render::SharpScaler scaler(render::kFrameWidth, render::kFrameHeight, 1000, 750);
  std::vector<std::uint32_t> window(1000 * 750);
  bool visible = false;
  double pixels = 0;
  double shown = 0;
  for (auto _ : state) {
    const auto changed = renderer.draw(image, render::BlinkPhase{visible, visible});
    if (changed) {
      const render::PixelRect part = scaler.targetOf(*changed);
      scaler.scale(renderer.pixels(), render::kFrameWidth, window.data(), 1000, part);
      pixels = static_cast<double>(changed->width) * changed->height;
      shown = static_cast<double>(part.width) * part.height;
    }
    visible = !visible;
    benchmark::DoNotOptimize(window.data());
  }
  state.counters["changed_pixels"] = pixels;
  state.counters["window_pixels"] = shown;
}
BENCHMARK(windowBlinkFrame)->ArgName("blinking_text")->Arg(0)->Arg(1);

}  // namespace
}  // namespace zorbley
