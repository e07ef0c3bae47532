// The whole game in a window of its own, with the speaker on the sound card.
#pragma once

#include <optional>
#include <string>

namespace zorbley::window {

struct WindowOptions {
  bool mute = false;
  bool fullScreen = false;
  std::optional<std::string> fontFile;  // --font FILE; none: the font search path
};

// Exit status when the player closes the window or presses Ctrl-C in it: as an interrupt.
inline constexpr int kClosedStatus = 128 + 2;

// Whether the program should open its window without being asked: no terminal on standard
// input, and a display to open it on ($DISPLAY or $WAYLAND_DISPLAY set).
bool windowByItself();

// Plays the game in a window until End The Session (0), the window is closed (kClosedStatus)
// or a failure report (1, the report also on standard error). Without a font or a display:
// one line on standard error, and 2.
int runWindowGame(const WindowOptions& options);

}  // namespace zorbley::window
