// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/command_line.h"

#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace zorbley::app {
namespace {

// Turns argv into a CommandLine with getopt_long and one option table, then turns a line that is
// not for playing into printed text and an exit status. Reading ends at the first help, version or
// faulty option; an operand left over makes the line wrong. The reader works through getopt's
// process-wide variables and starts from wherever optind stands, so a process reads one command
// line. Options without a letter count from 256, above any character getopt_long can return for a
// short option.
enum Option { kMute = 256, kWindow, kTerminal, kFont, kSquarePixels };
const option kOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"mute", no_argument, nullptr, kMute},
    {"window", no_argument, nullptr, kWindow},
    {"terminal", no_argument, nullptr, kTerminal},
    {"font", required_argument, nullptr, kFont},
    {"square-pixels", no_argument, nullptr, kSquarePixels},
    {nullptr, 0, nullptr, 0},
};

// What getopt_long found wrong with `argument`, in the words of the GNU C library.
std::string badOption(std::string_view argument) {
  // A short option has no name to look up: getopt_long leaves the letter it refused in optopt.
  if (argument.substr(0, 2) != "--") {
    return "invalid option -- '" + std::string(1, static_cast<char>(optopt)) + "'";
  }
  // Without '=', find gives npos and the name is the whole argument. "--mute=3" gives the name
  // "--mute", 6 characters of 8, so it has a value; "--font=" counts as having one too, though
  // empty.
  const std::string_view name = argument.substr(0, argument.find('='));
  const bool withValue = name.size() < argument.size();
  for (const option* known = kOptions; known->name != nullptr; ++known) {
    if (name.substr(2) != known->name) continue;
    if (known->has_arg == required_argument && !withValue) {
      return "option '" + std::string(name) + "' requires an argument";
    }
    if (known->has_arg == no_argument && withValue) {
      return "option '" + std::string(name) + "' doesn't allow an argument";
    }
  }
  // The argument is quoted with its value: "--colour=3" is reported whole, not as "--colour".
  return "unrecognized option '" + std::string(argument) + "'";
}

constexpr std::string_view kVersionText =
    "zorbley " ZORBLEY_VERSION
    "\n"
    "Licensed under the GNU GPL, version 2 or later (GPL-2.0-or-later); there is no warranty.\n";

// `text` on `stream`, at once.
void write(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

// --help and --version: the text on standard output, and 0 only when all of it was written.
int answer(std::string_view text) {
  write(stdout, text);
  // write drops its results, so the stream is asked here. A failed flush may discard the buffer
  // and let this second one succeed, but the error flag stays set, hence both tests.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    write(stderr,
          std::string("zorbley: cannot write to standard output: ") + std::strerror(errno) + "\n");
    return 1;
  }
  return 0;
}

// A wrong command line: what is wrong (nothing when `why` is empty), the usage, and status 2.
int wrongArguments(const std::string& why, std::string_view usage) {
  if (!why.empty()) write(stderr, "zorbley: " + why + "\n");
  write(stderr, usage);
  return 2;
}

}  // namespace

CommandLine readCommandLine(int argc, char** argv, OptionMessages messages) {
  CommandLine line;
  // getopt_long's own messages begin with argv[0]: "zorbley", as every other message does,
  // however the program was started. "+": stop at the first operand (reported below).
  std::vector<char*> arguments(argv, argv + argc);
  // The array getopt_long gets ends in a null pointer, like argv. Pushing it first also gives the
  // assignment to element 0 a place when argc is 0.
  arguments.push_back(nullptr);
  char programName[] = "zorbley";
  arguments[0] = programName;
  opterr = messages == OptionMessages::kLibrary ? 1 : 0;
  for (int choice;
       (choice = getopt_long(argc, arguments.data(), "+hV", kOptions, nullptr)) != -1;) {
    switch (choice) {
      case 'h':
        line.action = CommandLine::Action::kHelp;
        // Later options are not even checked: "--help --nonsense" shows the help, while
        // "--nonsense --help" is wrong.
        return line;
      case 'V':
        line.action = CommandLine::Action::kVersion;
        return line;
      case kMute:
        line.mute = true;
        break;
      case kWindow:
      case kTerminal:
        // The later option overwrites the earlier: "--window --terminal" leaves false. With
        // neither, the value stays unset and the caller picks the default.
        line.inWindow = choice == kWindow;
        break;
      case kFont:
        line.font = optarg;
        break;
      case kSquarePixels:
        line.squarePixels = true;
        break;
      default:  // an option it does not know, or one that lacks its value
        line.action = CommandLine::Action::kWrong;
        if (messages == OptionMessages::kOwn) line.why = badOption(arguments[optind - 1]);
        return line;
    }
    // Only options that concern a window count, and a name once stored stays: "--terminal --font=a
    // --window" keeps "--font". Help, version and errors have returned by now, so the last branch
    // can only be --square-pixels.
    if (line.firstWindowOption.empty() && choice != kMute && choice != kTerminal) {
      line.firstWindowOption = choice == kWindow ? "--window"
                               : choice == kFont ? "--font"
                                                 : "--square-pixels";
    }
  }
  // optind now indexes the first argument left unread. For "--mute extra more" it is 2, and only
  // 'extra' is named. getopt_long prints nothing about operands, so the reason is set whoever
  // words the option errors.
  if (optind < argc) {
    line.action = CommandLine::Action::kWrong;
    line.why = "unexpected argument '" + std::string(arguments[optind]) + "'";
  }
  return line;
}

std::string helpText(std::string_view usage, std::string_view options, std::string_view notes,
                     std::string_view screen) {
  std::string text(usage);
  text +=
      "Zorbley, an arithmetic practice game for one or two players, on an 80 x 25 text screen.\n"
      "\n"
      "  -h, --help         show this help and exit\n"
      "  -V, --version      show the version and exit\n"
      "      --mute         play no sound (every timing stays the same)\n";
  text += options;
  text += "\n";
  text += notes;
  text +=
      "\n"
      "Choose from the menus with a letter key; type numbers and names, then press Enter.\n"
      "Ctrl-C ends the game at once. The ";
  // Put in mid-sentence, so `screen` is a bare noun such as "terminal", without article or line
  // end.
  text += screen;
  text += " must be at least 80 x 25.\n";
  return text;
}

int fail(const std::string& why) {
  write(stderr, "zorbley: " + why + "\n");
  return 2;
}

std::optional<int> answerWithoutPlaying(const CommandLine& line, std::string_view usage,
                                        std::string_view help) {
  switch (line.action) {
    case CommandLine::Action::kHelp:
      return answer(help);
    case CommandLine::Action::kVersion:
      return answer(kVersionText);
    case CommandLine::Action::kWrong:
      return wrongArguments(line.why, usage);
    case CommandLine::Action::kPlay:
      break;
  }
  return std::nullopt;
}

}  // namespace zorbley::app
