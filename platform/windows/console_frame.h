// SPDX-License-Identifier: GPL-2.0-or-later
// What the Windows console's window shows for the game's screen: the 80 x 25 cells centred,
// the margins in the border colour, blinking cells blanked in the second half of their blink,
// and a window smaller than the screen given the too-small notice instead. Plain C++: the
// console program writes the rows that changed with WriteConsoleOutputW.
//
// A console cell has the text screen's attribute layout (foreground in the low four bits,
// background in the next four), but its top bit brightens the background: the screen's blink
// bit is drawn here, never handed to the console.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/render/screen_image.h"

namespace zorbley::windows {

struct ConsoleCell {
  char16_t character = u' ';
  std::uint16_t attribute = 7;
  friend bool operator==(const ConsoleCell&, const ConsoleCell&) = default;
};

// A window of the console: its cells row by row.
struct ConsoleFrame {
  int columns = 0;
  int lines = 0;
  std::vector<ConsoleCell> cells;
  // Where the cursor is shown, from 0 in the window; none: hidden.
  std::optional<int> cursorColumn;
  std::optional<int> cursorLine;

  bool tooSmall() const { return columns < kColumns || lines < kRows; }
  const ConsoleCell& at(int line, int column) const {
    return cells[static_cast<std::size_t>(line) * static_cast<std::size_t>(columns) +
                 static_cast<std::size_t>(column)];
  }
  friend bool operator==(const ConsoleFrame&, const ConsoleFrame&) = default;
};

// The frame of `image` in a window of `columns` x `lines`, the blinking cells shown when
// `cellsVisible`.
ConsoleFrame composeFrame(const render::ScreenImage& image, bool cellsVisible, int columns,
                          int lines);

// The console colour table that shows the text screen's 16 colours (0x00BBGGRR each).
std::uint32_t consoleColour(int colour);

}  // namespace zorbley::windows
