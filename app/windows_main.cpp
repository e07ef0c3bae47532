// SPDX-License-Identifier: GPL-2.0-or-later
// The Windows program: options, the console and the speaker, then the game. The options and
// the exit statuses are those of the Linux program; the window is not part of this build.
#include <optional>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "console/services.h"
#include "game/screens.h"
#include "platform/windows/windows_platform.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: zorbley [--mute] [--terminal]\n"
    "       zorbley --help | --version\n";
constexpr std::string_view kConsoleOption =
    "      --terminal     play in the console (the only way in this build)\n";
constexpr std::string_view kNoWindow =
    "The window (--window, --font, --square-pixels) is not part of the Windows build.\n";

}  // namespace

int main(int argc, char** argv) {
  using zorbley::app::CommandLine;
  // mingw-w64's getopt_long has messages of its own: these are the Linux program's.
  const CommandLine line =
      zorbley::app::readCommandLine(argc, argv, zorbley::app::OptionMessages::kOwn);
  if (const std::optional<int> status = zorbley::app::answerWithoutPlaying(
          line, kUsage,
          zorbley::app::helpText(kUsage, kConsoleOption, kNoWindow, "console window"))) {
    return *status;
  }
  if (!line.firstWindowOption.empty()) {
    return zorbley::app::fail(line.firstWindowOption +
                              ": the window is not part of the Windows build; the game plays in "
                              "the console, or as a web page in a browser");
  }
  if (!zorbley::windows::haveConsole()) {
    return zorbley::app::fail("standard input and output must be a console");
  }

  zorbley::windows::WindowsPlatform real(line.mute);
  std::string whyNot;
  if (!real.start(whyNot)) return zorbley::app::fail(whyNot);
  zorbley::Services io(real.platform());
  io.setTerminate([&real](int status, const std::string& report) { real.finish(status, report); });
  zorbley::playGame(io);
  return 0;
}
