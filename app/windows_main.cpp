// SPDX-License-Identifier: GPL-2.0-or-later
// The Windows program: options, the console and the speaker, then the game. The options and
// the exit statuses are those of the Linux program; the window is not part of this build.
#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/services.h"
#include "game/screens.h"
#include "platform/windows/windows_platform.h"

namespace {

#define ZORBLEY_USAGE                      \
  "Usage: zorbley [--mute] [--terminal]\n" \
  "       zorbley --help | --version\n"
constexpr std::string_view kUsage = ZORBLEY_USAGE;
constexpr std::string_view kHelp = ZORBLEY_USAGE
    "Zorbley, an arithmetic practice game for one or two players, on an 80 x 25 text screen.\n"
    "\n"
    "  -h, --help         show this help and exit\n"
    "  -V, --version      show the version and exit\n"
    "      --mute         play no sound (every timing stays the same)\n"
    "      --terminal     play in the console (the only way in this build)\n"
    "\n"
    "The window (--window, --font, --square-pixels) is not part of the Windows build.\n"
    "\n"
    "Choose from the menus with a letter key; type numbers and names, then press Enter.\n"
    "Ctrl-C ends the game at once. The console window must be at least 80 x 25.\n";
constexpr std::string_view kVersion =
    "zorbley " ZORBLEY_VERSION
    "\n"
    "Licensed under the GNU GPL, version 2 or later (GPL-2.0-or-later); there is no warranty.\n";

void write(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

// --help and --version: the text on standard output, and 0 only when all of it was written.
int answer(std::string_view text) {
  write(stdout, text);
  if (std::ferror(stdout) != 0) {
    write(stderr,
          std::string("zorbley: cannot write to standard output: ") + std::strerror(errno) + "\n");
    return 1;
  }
  return 0;
}

// A wrong command line: what is wrong, the usage, and status 2.
int wrongArguments(const std::string& why) {
  write(stderr, "zorbley: " + why + "\n");
  write(stderr, kUsage);
  return 2;
}

// What getopt_long found wrong with `argument`, in the words the Linux program's library uses
// (mingw-w64's own messages would name the program by its full path).
std::string badOption(std::string_view argument) {
  if (argument.substr(0, 2) != "--") {
    return "invalid option -- '" + std::string(1, static_cast<char>(optopt)) + "'";
  }
  const std::string_view name = argument.substr(0, argument.find('='));
  if (name == "--font" && name.size() == argument.size()) {
    return "option '--font' requires an argument";
  }
  for (std::string_view flag :
       {"--help", "--version", "--mute", "--window", "--terminal", "--square-pixels"}) {
    if (name == flag && name.size() < argument.size()) {
      return "option '" + std::string(name) + "' doesn't allow an argument";
    }
  }
  return "unrecognized option '" + std::string(argument) + "'";
}

}  // namespace

int main(int argc, char** argv) {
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
  std::string windowOption;  // the first option of the window's, if any
  std::vector<char*> arguments(argv, argv + argc);
  opterr = 0;  // the messages are ours (badOption)
  arguments.push_back(nullptr);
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
      case kTerminal:
        break;
      case kWindow:
      case kFont:
      case kSquarePixels:
        if (windowOption.empty()) {
          windowOption = choice == kWindow ? "--window"
                         : choice == kFont ? "--font"
                                           : "--square-pixels";
        }
        break;
      default:  // an option it does not know, or one that lacks its value
        return wrongArguments(badOption(arguments[optind - 1]));
    }
  }
  if (optind < argc) {
    return wrongArguments("unexpected argument '" + std::string(arguments[optind]) + "'");
  }
  if (!windowOption.empty()) {
    write(stderr, "zorbley: " + windowOption +
                      ": the window is not part of the Windows build; the game plays in the "
                      "console, or as a web page in a browser\n");
    return 2;
  }
  if (!zorbley::windows::haveConsole()) {
    write(stderr, "zorbley: standard input and output must be a console\n");
    return 2;
  }

  zorbley::windows::WindowsPlatform real(mute);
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
