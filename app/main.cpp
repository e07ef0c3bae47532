// The program: options, the real terminal and speaker, then the game.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "console/services.h"
#include "platform/real_platform.h"
#include "platform/sdl_module.h"
#include "platform/window/window_game.h"
#include "game/screens.h"

namespace {

#define ZORBLEY_USAGE                                              \
  "Usage: zorbley [--mute] [--window | --terminal] [--font FILE] [--square-pixels]\n" \
  "       zorbley --help | --version\n"
constexpr std::string_view kUsage = ZORBLEY_USAGE;
constexpr std::string_view kHelp =
    ZORBLEY_USAGE
    "Zorbley, an arithmetic practice game for one or two players, on an 80 x 25 text screen.\n"
    "\n"
    "  --mute      play no sound (every timing stays the same)\n"
    "  --help      show this help and exit\n"
    "  --version   show the version and exit\n"
    "  --window    play in a window of its own (the default when started without a terminal)\n"
    "  --terminal  play in the terminal, never in a window\n"
    "  --font FILE take the window's glyphs from FILE, a GNU Unifont .hex file\n"
    "  --square-pixels  show the window's text unstretched, not as on a 4:3 monitor\n"
    "\n"
    "In the window: F11 or Alt+Enter full screen, Alt+P square pixels, Alt+F4 closes it.\n"
    "\n"
    "Choose from the menus with a letter key; type numbers and names, then press Enter.\n"
    "Ctrl-C ends the game at once. The terminal must be at least 80 x 25.\n";

void write(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace

int main(int argc, char** argv) {
  bool mute = false;
  std::optional<bool> inWindow;  // none: the window only when started without a terminal
  std::optional<std::string> font;
  bool squarePixels = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help") {
      write(stdout, kHelp);
      return 0;
    }
    if (argument == "--version") {
      write(stdout, "zorbley " ZORBLEY_VERSION "\n");
      return 0;
    }
    if (argument == "--mute") {
      mute = true;
      continue;
    }
    if (argument == "--window" || argument == "--terminal") {
      inWindow = argument == "--window";
      continue;
    }
    if (argument == "--square-pixels") {
      squarePixels = true;
      continue;
    }
    if (argument == "--font" && i + 1 < argc) {
      font = argv[++i];
      continue;
    }
    write(stderr, "zorbley: unknown argument '" + std::string(argument) + "'\n");
    write(stderr, kUsage);
    return 2;
  }
  if (inWindow.value_or(zorbley::window::windowByItself())) {
    zorbley::window::WindowOptions options;
    options.mute = mute;
    options.fontFile = font;
    options.squarePixels = squarePixels;
    std::string whyNot;
    const zorbley::platform::SdlModule* sdl = zorbley::platform::loadSdlModule(whyNot);
    if (sdl == nullptr) {
      write(stderr, "zorbley: cannot open a window: " + whyNot + "\n");
      return 2;
    }
    return sdl->runWindowGame(options);
  }
  if (!zorbley::terminal::haveTerminal()) {
    write(stderr, "zorbley: standard input and output must be a terminal\n");
    return 2;
  }

  zorbley::platform::RealPlatform real(mute);
  std::string whyNot;
  if (!real.start(whyNot)) {
    write(stderr, "zorbley: " + whyNot + "\n");
    return 2;
  }
  zorbley::Services io(real.platform());
  io.setTerminate([&real](int status, const std::string& report) { real.finish(status, report); });
  zorbley::playGame(io);
  return 0;
}
