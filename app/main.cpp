// SPDX-License-Identifier: GPL-2.0-or-later
// The program: options, the real terminal and speaker, then the game.
#include <optional>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "console/services.h"
#include "game/screens.h"
#include "platform/real_platform.h"
#include "platform/sdl_module.h"
#include "platform/window/window_game.h"

namespace {

// Plays the game in a window or in the terminal, as the command line asks. Help, version and wrong
// options are answered before either is touched. The window path hands its options to a loaded
// module and returns that module's status; the terminal path starts the real platform, then plays
// on it. A failure to get started ends through fail, with status 2.
constexpr std::string_view kUsage =
    "Usage: zorbley [--mute] [--window | --terminal] [--font FILE] [--square-pixels]\n"
    "       zorbley --help | --version\n";
constexpr std::string_view kWindowOptions =
    "      --window       play in a window of its own\n"
    "                     (the default when started without a terminal)\n"
    "      --terminal     play in the terminal, never in a window\n"
    "      --font=FILE    take the window's glyphs from FILE, a GNU Unifont .hex file\n"
    "      --square-pixels\n"
    "                     show the window's text unstretched, not as on a 4:3 monitor\n";
constexpr std::string_view kWindowKeys =
    "In the window: F11 or Alt+Enter full screen, Alt+P square pixels, Alt+F4 closes it.\n";

}  // namespace

int main(int argc, char** argv) {
  using zorbley::app::CommandLine;
  // Comes before anything is printed or loaded: a newly opened file takes the lowest free
  // descriptor, which could be 0, 1 or 2.
  zorbley::platform::openClosedStandardDescriptors();
  const CommandLine line =
      zorbley::app::readCommandLine(argc, argv, zorbley::app::OptionMessages::kLibrary);
  // Tests that there is a status, not its value: --help gives 0 and must still end here.
  if (const std::optional<int> status = zorbley::app::answerWithoutPlaying(
          line, kUsage, zorbley::app::helpText(kUsage, kWindowOptions, kWindowKeys, "terminal"))) {
    return *status;
  }
  // Without --window or --terminal: the window only when started without a terminal.
  if (line.inWindow.value_or(zorbley::window::windowByItself())) {
    zorbley::window::WindowOptions options;
    options.mute = line.mute;
    options.fontFile = line.font;
    options.squarePixels = line.squarePixels;
    std::string whyNot;
    const zorbley::platform::SdlModule* sdl = zorbley::platform::loadSdlModule(whyNot);
    if (sdl == nullptr) return zorbley::app::fail("cannot open a window: " + whyNot);
    return zorbley::platform::runModuleWindowGame(*sdl, options);
  }
  if (!zorbley::terminal::haveTerminal()) {
    return zorbley::app::fail("standard input and output must be a terminal");
  }

  // Declared before `io`, so it is destroyed after it; the terminate handler below keeps a
  // reference to it.
  zorbley::platform::RealPlatform real(line.mute);
  std::string whyNot;
  if (!real.start(whyNot)) return zorbley::app::fail(whyNot);
  zorbley::Services io(real.platform());
  io.setTerminate([&real](int status, const std::string& report) { real.finish(status, report); });
  zorbley::playGame(io);
  return 0;
}
