// SPDX-License-Identifier: GPL-2.0-or-later
// The real platform: the terminal for screen, keyboard and clock, and SDL audio (from the SDL
// module, loaded only when sound could be heard) for the speaker, with one way out that always
// leaves the terminal as it was found.
#pragma once

#include <string>

#include "console/platform.h"
#include "platform/audio/speaker_tone.h"
#include "platform/terminal/terminal.h"

namespace zorbley::platform {

// Opens each of standard input, output and error that is closed on /dev/null, so that no
// descriptor the program makes later (a pipe, a file) takes its number and gets what is meant
// for it. First thing in main, before any other descriptor is made.
void openClosedStandardDescriptors();

class RealPlatform {
 public:
  explicit RealPlatform(bool mute);
  ~RealPlatform();
  RealPlatform(const RealPlatform&) = delete;
  RealPlatform& operator=(const RealPlatform&) = delete;

  // Takes the terminal over; false, with a one-line reason, when it cannot.
  bool start(std::string& whyNot);
  Platform platform() { return Platform{terminal_, terminal_, tone_, terminal_}; }
  // Leaves at once: the speaker closed, the terminal restored, then `report` (when not empty)
  // on standard error, and the exit status.
  [[noreturn]] void finish(int status, const std::string& report);

  terminal::Terminal& terminal() { return terminal_; }
  audio::SpeakerTone& tone() { return tone_; }

 private:
  terminal::Terminal terminal_;
  audio::SpeakerTone tone_;
};

}  // namespace zorbley::platform
