// SPDX-License-Identifier: GPL-2.0-or-later
// The program: options, the real terminal and speaker, then the game.
#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/services.h"
#include "game/screens.h"
#include "platform/real_platform.h"
#include "platform/sdl_module.h"
#include "platform/window/window_game.h"

namespace {

#define ZORBLEY_USAGE                                                                 \
  "Usage: zorbley [--mute] [--window | --terminal] [--font FILE] [--square-pixels]\n" \
  "       zorbley --help | --version\n"
constexpr std::string_view kUsage = ZORBLEY_USAGE;
constexpr std::string_view kHelp = ZORBLEY_USAGE
    "Zorbley, an arithmetic practice game for one or two players, on an 80 x 25 text screen.\n"
    "\n"
    "  -h, --help         show this help and exit\n"
    "  -V, --version      show the version and exit\n"
    "      --mute         play no sound (every timing stays the same)\n"
    "      --window       play in a window of its own\n"
    "                     (the default when started without a terminal)\n"
    "      --terminal     play in the terminal, never in a window\n"
    "      --font=FILE    take the window's glyphs from FILE, a GNU Unifont .hex file\n"
    "      --square-pixels\n"
    "                     show the window's text unstretched, not as on a 4:3 monitor\n"
    "\n"
    "In the window: F11 or Alt+Enter full screen, Alt+P square pixels, Alt+F4 closes it.\n"
    "\n"
    "Choose from the menus with a letter key; type numbers and names, then press Enter.\n"
    "Ctrl-C ends the game at once. The terminal must be at least 80 x 25.\n";
constexpr std::string_view kVersion =
    "zorbley " ZORBLEY_VERSION
    "\n"
    "Licensed under the GNU GPL, version 2 or later (GPL-2.0-or-later); there is no warranty.\n";

void write(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

// --help and --version: the text on standard output, and 0 only when all of it was written.
int answer(std::string_view text) {
  write(stdout, text);
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    write(stderr,
          std::string("zorbley: cannot write to standard output: ") + std::strerror(errno) + "\n");
    return 1;
  }
  return 0;
}

// A wrong command line: what is wrong (getopt_long has said it when `why` is empty), the usage,
// and status 2.
int wrongArguments(const std::string& why) {
  if (!why.empty()) write(stderr, "zorbley: " + why + "\n");
  write(stderr, kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  zorbley::platform::openClosedStandardDescriptors();
  enum Option { kMute = 256, kWindow, kTerminal, kFont, kSquarePixels };
  static const option kOptions[] = {
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {"mute", no_argument, nullptr, kMute},
      {"window", no_argument, nullptr, kWindow},
      {"terminal", no_argument, nullptr, kTerminal},
      {"font", required_argument, nullptr, kFont},
      {"square-pixels", no_argument, nullptr, kSquarePixels},
      {nullptr, 0, nullptr, 0},
  };
  bool mute = false;
  std::optional<bool> inWindow;  // none: the window only when started without a terminal
  std::optional<std::string> font;
  bool squarePixels = false;
  // getopt_long's own messages begin with argv[0]: "zorbley", as every other message does,
  // however the program was started. "+": stop at the first operand (reported below).
  std::vector<char*> arguments(argv, argv + argc);
  arguments.push_back(nullptr);
  char programName[] = "zorbley";
  arguments[0] = programName;
  for (int choice;
       (choice = getopt_long(argc, arguments.data(), "+hV", kOptions, nullptr)) != -1;) {
    switch (choice) {
      case 'h':
        return answer(kHelp);
      case 'V':
        return answer(kVersion);
      case kMute:
        mute = true;
        break;
      case kWindow:
      case kTerminal:
        inWindow = choice == kWindow;
        break;
      case kFont:
        font = optarg;
        break;
      case kSquarePixels:
        squarePixels = true;
        break;
      default:  // getopt_long has named the option it does not know or that lacks its value
        return wrongArguments("");
    }
  }
  if (optind < argc) {
    return wrongArguments("unexpected argument '" + std::string(arguments[optind]) + "'");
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
