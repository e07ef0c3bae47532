// SPDX-License-Identifier: GPL-2.0-or-later
// The Windows platform: the console for screen, keyboard and clock, and the speaker on the
// system's sound output (waveOut), with one way out that always leaves the console as it was
// found.
#pragma once

#include <string>

#include "console/platform.h"
#include "platform/audio/device_speaker.h"
#include "platform/windows/windows_console.h"

namespace zorbley::windows {

class WindowsPlatform {
 public:
  explicit WindowsPlatform(bool mute);
  ~WindowsPlatform();
  WindowsPlatform(const WindowsPlatform&) = delete;
  WindowsPlatform& operator=(const WindowsPlatform&) = delete;

  // Takes the console over; false, with a one-line reason, when it cannot.
  bool start(std::string& whyNot);
  Platform platform() { return Platform{console_, console_, tone_, console_}; }
  // Leaves at once: the speaker closed, the console restored, then `report` (when not empty)
  // on standard error, and the exit status.
  [[noreturn]] void finish(int status, const std::string& report);

 private:
  WindowsConsole console_;
  audio::DeviceSpeaker tone_;
};

}  // namespace zorbley::windows
