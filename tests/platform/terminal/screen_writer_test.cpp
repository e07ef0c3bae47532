// SPDX-License-Identifier: GPL-2.0-or-later
// The screen writer's bytes, read back through libvterm (a real terminal emulator): what they
// draw, and how many they take for a Backspace and for the margins of a large terminal.
#include "platform/terminal/screen_writer.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <memory>
#include <string>

#include "console/console.h"
#include "platform/terminal/palette.h"

namespace zorbley::terminal {
namespace {

// The xterm-256color entry of the terminfo data base: the terminal the game meets most.
Capabilities xterm() {
  static const Capabilities caps = Capabilities::ofType("xterm-256color");
  EXPECT_FALSE(caps.cursorAddress.empty()) << "no xterm-256color in the terminfo data base";
  return caps;
}

class NullHooks final : public ConsoleHooks {
  void bell() override {}
  void fail(int, int) override {}
};

// A terminal emulator of `rows` x `width` fed with everything the writer writes.
class Emulator {
 public:
  Emulator(int rows, int width) : vt_(vterm_new(rows, width), &vterm_free) {
    vterm_set_utf8(vt_.get(), 1);
    screen_ = vterm_obtain_screen(vt_.get());
    vterm_screen_reset(screen_, 1);
  }
  void feed(const std::string& bytes) {
    vterm_input_write(vt_.get(), bytes.data(), bytes.size());
    fed_ += bytes.size();
  }
  VTermScreenCell cell(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    return cell;
  }
  char32_t character(int row, int column) const {
    const VTermScreenCell c = cell(row, column);
    return c.chars[0] == 0 ? U' ' : c.chars[0];
  }
  int background(int row, int column) const {
    VTermScreenCell c = cell(row, column);
    if (VTERM_COLOR_IS_DEFAULT_BG(&c.bg)) return -1;
    vterm_state_convert_color_to_rgb(vterm_obtain_state(vt_.get()), &c.bg);
    return c.bg.rgb.red << 16 | c.bg.rgb.green << 8 | c.bg.rgb.blue;
  }
  VTermPos cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &pos);
    return pos;
  }

 private:
  std::unique_ptr<VTerm, void (*)(VTerm*)> vt_;
  VTermScreen* screen_ = nullptr;
  std::size_t fed_ = 0;
};

// The RGB the emulator shows for terminal colour `index`.
int rgbOf(int index) {
  Emulator e(1, 1);
  const std::string set = std::string("\x1b[48;5;") + std::to_string(index) + "m \x1b[m";
  e.feed(set);
  return e.background(0, 0);
}

struct Rig {
  Rig(int height, int width, Capabilities caps = xterm())
      : writer(std::move(caps)), emulator(height, width) {
    writer.setSize(height, width);
  }
  // Draws and feeds the emulator; returns the bytes written.
  std::size_t draw(bool cursorShown, bool full = false) {
    writer.draw(console, cursorShown, full);
    const std::size_t bytes = writer.out().size();
    emulator.feed(writer.out());
    writer.out().clear();
    return bytes;
  }
  NullHooks hooks;
  Console console{hooks};
  ScreenWriter writer;
  Emulator emulator;
};

// The line entry as the game shows it: typed text at row 20 and the cursor after it.
void typeAt(Console& console, int column, char glyph) {
  console.poke(20, column,
               Cell{static_cast<std::uint8_t>(glyph), console.at(20, column).attribute});
  console.locate(20, glyph == ' ' ? column : column + 1);
}

TEST(ScreenWriter, ABackspaceTakesAFewBytesWhereTheTerminalHasCursorLeft) {
  struct Case {
    const char* terminal;
    bool cursorLeft;
    std::size_t most;  // bytes for the Backspace
  };
  for (const Case& c : {Case{"with cub1", true, 5}, Case{"without cub1", false, 40}}) {
    SCOPED_TRACE(c.terminal);
    Capabilities caps = xterm();
    ASSERT_FALSE(caps.cursorLeft.empty());
    if (!c.cursorLeft) caps.cursorLeft.clear();
    Rig rig(25, 80, caps);
    rig.console.clearScreen();
    rig.console.locate(20, 1);
    rig.console.printText("Type: ");
    typeAt(rig.console, 7, ' ');
    rig.draw(true);
    for (int column = 7; column < 12; ++column) {
      typeAt(rig.console, column, '7');
      EXPECT_LE(rig.draw(true), 3u) << "a typed digit";
    }
    for (int column = 11; column >= 7; --column) {
      typeAt(rig.console, column, ' ');
      EXPECT_LE(rig.draw(true), c.most) << "a Backspace to column " << column;
      // What the terminal shows: the digit gone and the cursor on its cell.
      EXPECT_EQ(rig.emulator.character(19, column - 1), U' ');
      EXPECT_EQ(rig.emulator.character(19, column - 2), column == 7 ? U' ' : U'7');
      EXPECT_EQ(rig.emulator.cursor().row, 19);
      EXPECT_EQ(rig.emulator.cursor().col, column - 1);
    }
  }
}

// The margins of a terminal larger than the screen take the border colour. Where the terminal
// erases in the background colour a full redraw, or a change of the border, costs bytes by
// the row, not by the cell; elsewhere the margins are still painted, cell by cell.
TEST(ScreenWriter, MarginsTakeTheBorderColourAtACostByTheRow) {
  const auto run = [](int height, int width, bool bce, std::size_t& full, std::size_t& change) {
    Capabilities caps = xterm();
    ASSERT_TRUE(caps.backColourErase);
    caps.backColourErase = bce;
    Rig rig(height, width, caps);
    rig.console.setColour(14, 1, 4);  // yellow on blue, red border
    rig.console.clearScreen();
    rig.console.locate(12, 30);
    rig.console.printText("Hello");
    full = rig.draw(false, true);
    rig.console.setColour(std::nullopt, std::nullopt, 2);  // the border alone goes green
    change = rig.draw(false);
    const int green = rgbOf(terminalColour(ColourDepth::Cube256, 2));
    const int blue = rgbOf(terminalColour(ColourDepth::Cube256, 1));
    const int top = (height - kRows) / 2;
    const int left = (width - kColumns) / 2;
    // Every corner and edge of the margins, and the screen inside them.
    for (int y : {0, top - 1, top, top + kRows - 1, top + kRows, height - 1}) {
      for (int x : {0, left - 1, left, left + kColumns - 1, left + kColumns, width - 1}) {
        const bool inside = y >= top && y < top + kRows && x >= left && x < left + kColumns;
        if (inside || y < 0 || x < 0 || y >= height || x >= width) continue;
        if (x == width - 1 && y == height - 1 && caps.lastCellScrolls) continue;
        EXPECT_EQ(rig.emulator.background(y, x), green) << "margin cell " << y << "," << x;
      }
    }
    for (int y : {0, 24}) {
      for (int x : {0, 79}) {
        EXPECT_EQ(rig.emulator.background(top + y, left + x), blue) << "screen " << y << "," << x;
      }
    }
    EXPECT_EQ(rig.emulator.character(top + 11, left + 29), U'H');
  };
  std::size_t fullSmall = 0, changeSmall = 0, fullWide = 0, changeWide = 0, fullLarge = 0,
              changeLarge = 0;
  run(25, 80, true, fullSmall, changeSmall);
  run(200, 250, true, fullWide, changeWide);
  run(200, 500, true, fullLarge, changeLarge);
  // Doubling the width adds at most a digit to each row's cursor address; the margins of 175
  // more rows add nothing to a full redraw and a few bytes a row to a border change.
  EXPECT_LE(fullLarge, fullWide + kRows);
  EXPECT_LE(changeLarge, changeWide + 200);
  EXPECT_LT(fullLarge, fullSmall + 4 * kRows + 16) << "a full redraw with margins";
  EXPECT_LT(changeLarge, 200u * 24) << "a border change";

  std::size_t fullNoBce = 0, changeNoBce = 0;
  run(40, 100, false, fullNoBce, changeNoBce);
  EXPECT_GT(changeNoBce, static_cast<std::size_t>(40 * 100 - 80 * 25));  // a byte a cell at least
}

// Relative moves and skipped cells must still put every cell where it belongs: the emulated
// screen matches the console after a run of scattered changes.
TEST(ScreenWriter, ScatteredChangesDrawTheConsoleExactly) {
  Rig rig(30, 90);
  rig.console.setColour(7, 0, 0);
  rig.console.clearScreen();
  rig.draw(false, true);
  unsigned seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fff;
  };
  for (int round = 0; round < 200; ++round) {
    const int changes = 1 + static_cast<int>(next() % 6);
    for (int i = 0; i < changes; ++i) {
      const int row = 1 + static_cast<int>(next() % kRows);
      const int column = 1 + static_cast<int>(next() % kColumns);
      rig.console.poke(row, column, Cell{static_cast<std::uint8_t>('A' + next() % 26), 7});
    }
    rig.console.locate(1 + static_cast<int>(next() % kRows),
                       1 + static_cast<int>(next() % kColumns));
    rig.draw(next() % 2 == 0);
  }
  const int top = (30 - kRows) / 2;
  const int left = (90 - kColumns) / 2;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      ASSERT_EQ(rig.emulator.character(top + r, left + c),
                static_cast<char32_t>(rig.console.cells()[r][c].glyph))
          << "row " << r + 1 << " column " << c + 1;
    }
  }
}

// A terminal that paces the output itself (xon) gets no padding but the mandatory kind, as
// curses sends it; what only looks like a padding mark is sent as it stands.
TEST(ScreenWriter, ATerminalThatPacesItselfGetsItsControlsWithoutPadding) {
  struct Case {
    const char* control;
    const char* sent;
  };
  const Case cases[] = {
      {"\x1b[m\x0f$<2>", "\x1b[m\x0f"},  // vt100's sgr0
      {"\x1b[3;4H$<5>", "\x1b[3;4H"},    // its cup, parameters in
      {"\x1b[K$<3>", "\x1b[K"},          // its el
      {"a$<1.5*>b", "ab"},               // per line affected
      {"a$<>b", "a$<>b"},                // no delay: not a mark
      {"a$<x>b", "a$<x>b"},
      {"a$<5", "a$<5"},  // unclosed
      {"$$<2>$", "$$"},
  };
  Capabilities caps;
  caps.pacesItself = true;
  for (const Case& c : cases) {
    ScreenWriter writer(caps);
    writer.control(c.control);
    EXPECT_EQ(writer.out(), c.sent) << c.control;
  }
}

}  // namespace
}  // namespace zorbley::terminal
