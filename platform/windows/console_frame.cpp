// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/windows/console_frame.h"

#include <algorithm>
#include <string>

#include "platform/render/cp437.h"
#include "platform/render/palette.h"
#include "platform/terminal/notice.h"

namespace zorbley::windows {

namespace {

// Lays the game's text screen out as a grid of console cells without calling the console itself.
// Negative window sizes become zero, and the frame is then either the centred too-small notice,
// which returns early and leaves the cursor empty, or the screen inside its margins. Screen glyphs
// go through the code page 437 conversion, while the notice's text is copied byte for byte.
// Colours are packed separately, for the console's colour table.
char16_t glyphOf(std::uint8_t byte) {
  // 255 as a plain blank too: some console fonts draw the no-break space differently. Every
  // code page 437 character is in the Basic Multilingual Plane: one UTF-16 unit.
  return byte == 255 ? u' ' : static_cast<char16_t>(render::cp437Character(byte));
}

}  // namespace

ConsoleFrame composeFrame(const render::ScreenImage& image, bool cellsVisible, int columns,
                          int lines) {
  ConsoleFrame frame;
  frame.columns = std::max(columns, 0);
  frame.lines = std::max(lines, 0);
  frame.cells.assign(static_cast<std::size_t>(frame.columns) * frame.lines, ConsoleCell{});
  const auto cell = [&frame](int line, int column) -> ConsoleCell& {
    return frame.cells[static_cast<std::size_t>(line) * frame.columns + column];
  };
  if (frame.tooSmall()) {
    // The terminal's notice, in the console's default colours, each line centred.
    const std::vector<std::string> notice = terminal::tooSmallNotice(frame.lines, frame.columns);
    const int top = std::max(0, (frame.lines - static_cast<int>(notice.size())) / 2);
    for (std::size_t i = 0; i < notice.size(); ++i) {
      const int line = top + static_cast<int>(i);
      const int width = std::min(static_cast<int>(notice[i].size()), frame.columns);
      const int left = std::max(0, (frame.columns - width) / 2);
      for (int k = 0; k < width; ++k) {
        cell(line, left + k).character = static_cast<char16_t>(notice[i][k]);
      }
    }
    return frame;
  }
  // A window of 100 x 30 leaves 10 columns on the left and 2 lines above; an odd cell left over
  // goes to the right or the bottom.
  const int top = (frame.lines - kRows) / 2;
  const int left = (frame.columns - kColumns) / 2;
  const int border = image.borderColour & 15;
  // Foreground and background are the same colour, so border colour 1 gives attribute 0x11.
  const ConsoleCell margin{u' ', static_cast<std::uint16_t>(border << 4 | border)};
  std::fill(frame.cells.begin(), frame.cells.end(), margin);
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const Cell& in = image.cells[r][c];
      const bool shown = (in.attribute & render::kBlinkBit) == 0 || cellsVisible;
      cell(top + r, left + c) = ConsoleCell{shown ? glyphOf(in.glyph) : u' ',
                                            static_cast<std::uint16_t>(in.attribute & 0x7F)};
    }
  }
  if (image.cursorShown) {
    // The image counts the cursor's row and column from 1, the frame from 0.
    frame.cursorLine = top + image.cursorRow - 1;
    frame.cursorColumn = left + image.cursorColumn - 1;
  }
  return frame;
}

std::uint32_t consoleColour(int colour) {
  // Red goes in the lowest byte: red 1, green 2, blue 3 give 0x00030201.
  const render::Rgb& rgb = render::kPalette[colour & 15];
  return static_cast<std::uint32_t>(rgb.red) | static_cast<std::uint32_t>(rgb.green) << 8 |
         static_cast<std::uint32_t>(rgb.blue) << 16;
}

}  // namespace zorbley::windows
