// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/window_game.h"

#include <cstdio>
#include <stdexcept>

#include "console/services.h"
#include "game/screens.h"
#include "platform/audio/sdl_device.h"
#include "platform/audio/speaker_tone.h"
#include "platform/window/font_file.h"
#include "platform/window/system_time.h"
#include "platform/window/window_platform.h"

namespace zorbley::window {

namespace {

// How a failure report ends the game in the window: out through playGame to the caller.
struct GameFailed {
  int status;
  std::string report;
};

void complain(const std::string& line) { std::fprintf(stderr, "zorbley: %s\n", line.c_str()); }

}  // namespace

int runWindowGame(const WindowOptions& options) {
  const render::FontLoad font = loadFont(options.fontFile);
  if (!font.font) {
    complain(font.error);
    return 2;
  }
  SystemTime time;
  std::optional<WindowPlatform> window;
  try {
    window.emplace(*font.font, time, WindowSettings{options.fullScreen, 0, options.squarePixels});
  } catch (const std::runtime_error& error) {
    complain(error.what());
    return 2;
  }
  audio::SpeakerTone tone(options.mute, &audio::makeSdlDevice);
  int status = 0;
  try {
    Services io(Platform{*window, *window, tone, *window});
    io.setTerminate([](int exitStatus, const std::string& report) {
      throw GameFailed{exitStatus, report};
    });
    playGame(io);
  } catch (const WindowClosed& closed) {
    // Closing the window ends the program at once, a tune cut short.
    status = closed.interrupted ? kInterruptedStatus : 0;
  } catch (const GameFailed& failure) {
    // The report was on the screen, which closes with the window: it stays readable here.
    if (!failure.report.empty()) std::fprintf(stderr, "%s\n", failure.report.c_str());
    status = failure.status;
  }
  tone.close();
  return status;
}

}  // namespace zorbley::window
