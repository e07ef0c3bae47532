// SPDX-License-Identifier: GPL-2.0-or-later
// A small program on the real platform for the end-to-end tests and the benchmarks, with a
// few test screens instead of the game. Usage: zorbley_platform_probe MODE [--mute]
//   screen  colours, all 256 glyphs, then line entries echoed back
//   keys    shows the code and scan code of every key (and, with ZORBLEY_PROBE_KEYS=FILE,
//           appends them to FILE, a line each, for terminals the tests cannot read back)
//   tune    plays the probe tune, then ends
//   fail    a failing locate: the failure report
//   pause   a long pause on the monotonic clock
//   held    a key wait timed on the game's clock, then a two-second pause, then a key wait
//   segv    the test screen's first line, then a write through a null pointer
//   abort   the test screen's first line, then abort()
//   beep    one bell note, then a long pause
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/services.h"
#include "platform/real_platform.h"
#include "tests/platform/terminal/probe_tune.h"

namespace {

using zorbley::Services;

void screen(Services& io) {
  io.hideKeyLine();
  io.setColour(7, 0, 1);
  io.clearScreen();
  io.locate(1, 1);
  io.printText("Probe ready");
  for (int colour = 0; colour < 16; ++colour) {
    io.setColour(colour, colour == 0 ? 7 : 0, 1);
    io.locate(3, 1 + 2 * colour);
    io.printText("X");
  }
  io.setColour(30, 1, 1);  // blinking yellow on blue
  io.locate(3, 40);
  io.printText("BLINK");
  io.setColour(7, 0, 1);
  for (int byte = 0; byte < 256; ++byte) {
    io.console().poke(5 + byte / 32, 1 + byte % 32,
                      zorbley::Cell{static_cast<std::uint8_t>(byte), 0x1F});
  }
  for (int entry = 1;; ++entry) {
    io.locate(20, 1);
    const std::string line = io.inputText("Type: ");
    io.locate(22, 1);
    io.printText("Got " + std::to_string(entry) + ": [" + line + "]      ");
  }
}

void keys(Services& io) {
  io.clearScreen();
  io.locate(1, 1);
  io.printText("Keys");
  const char* logName = std::getenv("ZORBLEY_PROBE_KEYS");
  for (int count = 1;; ++count) {
    const zorbley::Key key = io.waitKey();
    if (logName != nullptr) {
      if (std::FILE* log = std::fopen(logName, "a")) {
        std::fprintf(log, "%d/%d\n", key.code, key.scan);
        std::fclose(log);
      }
    }
    io.locate(2, 1);
    io.printText("Key " + std::to_string(count) + ": " + std::to_string(key.code) + " " +
                 std::to_string(key.scan) + "        ");
  }
}

void tune(Services& io) {
  io.clearScreen();
  io.locate(1, 1);
  io.printText("Tune");
  for (int i = 0; i < zorbley::test::kProbeRepeats; ++i) {
    for (const auto& note : zorbley::test::kProbePhrase) io.sound(note.frequency, note.ticks);
  }
  io.locate(2, 1);
  io.printText("Queued");
  io.endProgram();
}

void pause(Services& io) {
  io.clearScreen();
  io.locate(1, 1);
  io.printText("Pausing");
  io.waitUntilMonotonic(io.monotonicSeconds(), 3600);
}

void held(Services& io) {
  io.clearScreen();
  io.locate(1, 1);
  io.printText("Holding");
  const double shown = io.monotonicSeconds();
  const zorbley::Key key = io.waitKey();
  char took[64];
  std::snprintf(took, sizeof took, "Key %d after %.2f", key.code, io.monotonicSeconds() - shown);
  io.locate(2, 1);
  io.printText(took);
  io.locate(3, 1);
  io.printText("Pausing");
  io.waitUntilMonotonic(io.monotonicSeconds(), 2);
  io.locate(3, 1);
  io.printText("Paused ");
  for (;;) {
    const zorbley::Key next = io.waitKey();
    io.locate(4, 1);
    io.printText("Then " + std::to_string(next.code) + "   ");
  }
}

void beep(Services& io) {
  io.clearScreen();
  io.locate(1, 1);
  io.printText("Beeped");
  io.sound(800, 4.5);
  io.waitUntilMonotonic(io.monotonicSeconds(), 3600);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "screen";
  const bool mute = argc > 2 && std::string_view(argv[2]) == "--mute";
  if (!zorbley::terminal::haveTerminal()) {
    std::fputs("probe: not a terminal\n", stderr);
    return 2;
  }
  zorbley::platform::RealPlatform real(mute);
  std::string whyNot;
  if (!real.start(whyNot)) {
    std::fprintf(stderr, "probe: %s\n", whyNot.c_str());
    return 2;
  }
  Services io(real.platform());
  io.setTerminate([&real](int status, const std::string& report) { real.finish(status, report); });
  if (mode == "screen") screen(io);
  if (mode == "keys") keys(io);
  if (mode == "tune") tune(io);
  if (mode == "pause") pause(io);
  if (mode == "held") held(io);
  if (mode == "beep") beep(io);
  if (mode == "fail") io.locate(26, 1);
  if (mode == "segv" || mode == "abort") {
    io.clearScreen();
    io.locate(1, 1);
    io.printText("Crashing");
    io.waitKey();  // the test has seen the screen
    if (mode == "abort") std::abort();
    static volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
  }
  return 0;
}
