// SPDX-License-Identifier: GPL-2.0-or-later
// The command line of the Linux and the Windows program: one table of options, what they
// choose, and the texts and messages both programs print. What each does with the window's
// options is its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorbley::app {

// What the command line asks for.
struct CommandLine {
  enum class Action { kPlay, kHelp, kVersion, kWrong };
  Action action = Action::kPlay;
  bool mute = false;
  std::optional<bool> inWindow;  // the last of --window and --terminal; none: neither given
  std::optional<std::string> font;
  bool squarePixels = false;
  std::string firstWindowOption;  // "--window", "--font" or "--square-pixels", the first given
  std::string why;                // kWrong: what is wrong; empty when getopt_long has said it
};

// Who tells what is wrong with an option: getopt_long itself, or this program in the words of
// the GNU C library's getopt_long (where the library at hand words its messages otherwise).
enum class OptionMessages { kLibrary, kOwn };

// Reads the options up to the first operand, which is wrong; the first --help or --version
// ends the reading.
CommandLine readCommandLine(int argc, char** argv, OptionMessages messages);

// The help: the usage, the options every build has and then `options`, the `notes`, and how to
// play on a `screen` of 80 x 25.
std::string helpText(std::string_view usage, std::string_view options, std::string_view notes,
                     std::string_view screen);

// --help, --version (the same in every build) or a wrong command line: its answer printed, and
// the status to end with; none when the game is to be played.
std::optional<int> answerWithoutPlaying(const CommandLine& line, std::string_view usage,
                                        std::string_view help);

// A failure: "zorbley: " and `why` on standard error, and status 2.
int fail(const std::string& why);

}  // namespace zorbley::app
