// SPDX-License-Identifier: GPL-2.0-or-later
// What the program asks of the game in a window (the SDL module's runWindowGame, declared in
// app/window_game.h and passed through platform/sdl_module.h), the exit statuses the window
// ends with, and whether the program opens its window without being asked.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace zorbley::window {

struct WindowOptions {
  bool mute = false;
  bool fullScreen = false;
  std::optional<std::string> fontFile;  // --font FILE; none: the built-in glyphs
  bool squarePixels = false;            // --square-pixels: the text area unstretched
};

// Exit status when the player presses Ctrl-C in the window: as an interrupt in the terminal.
// Closing the window ends the game with 0, as the desktop expects of a program closed.
inline constexpr int kInterruptedStatus = 128 + 2;
// Exit status when the display went away under the window (the X server ended or the
// connection to it broke).
inline constexpr int kDisplayLostStatus = 3;

// Whether the program should open its window without being asked: no terminal on standard
// input, and a display to open it on ($DISPLAY or $WAYLAND_DISPLAY set).
inline bool windowByItself() {
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  return isatty(STDIN_FILENO) != 1 && (set("DISPLAY") || set("WAYLAND_DISPLAY"));
}

}  // namespace zorbley::window
