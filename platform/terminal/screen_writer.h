// SPDX-License-Identifier: GPL-2.0-or-later
// The bytes that draw the game's screen on a text terminal: only the cells that changed since
// the last draw, with the terminal's own control strings, the cursor moved the shortest known
// way, and the margins of a larger terminal erased a row at a time where the terminal erases
// in the current background colour. Everything goes to a buffer; the caller writes it out.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "platform/terminal/palette.h"

namespace zorbley::terminal {

// The control strings and flags of a terminal type (terminfo names in comments).
struct Capabilities {
  std::string cursorAddress;     // cup
  std::string cursorLeft;        // cub1
  std::string resetAttributes;   // sgr0
  std::string setForeground;     // setaf
  std::string setBackground;     // setab
  std::string bold;              // bold
  std::string blink;             // blink
  std::string reverse;           // rev
  std::string hideCursor;        // civis
  std::string showCursor;        // cnorm
  std::string clearScreen;       // clear
  std::string clearToEnd;        // el
  std::string clearToStart;      // el1
  bool lastCellScrolls = false;  // am without xenl: writing the last cell scrolls
  bool backColourErase = false;  // bce: erasing paints the current background colour
  bool pacesItself = false;      // xon: flow control paces the output, padding is not needed
  ColourDepth depth = ColourDepth::Mono;

  // Those of the terminal the terminfo library has set up (setupterm).
  static Capabilities fromTerminfo();
  // Those of terminal type `name` in the terminfo data base, with no terminal at hand (for
  // measuring and testing the writer); set up for the terminfo library as well. Empty
  // (no cursorAddress) when the type is unknown.
  static Capabilities ofType(const char* name);
};

class ScreenWriter {
 public:
  explicit ScreenWriter(Capabilities capabilities) : caps_(std::move(capabilities)) {}

  const Capabilities& capabilities() const { return caps_; }
  void setSize(int lines, int columns);
  int lines() const { return lines_; }
  int columns() const { return columns_; }

  // Draws `console` centred, with the cursor shown or hidden: what changed since the last
  // draw, or everything when `full`. A terminal smaller than the screen gets a notice instead.
  void draw(const Console& console, bool cursorShown, bool full);
  // What the terminal shows is no longer known (it was resized, or given to another program):
  // the next draw draws everything.
  void forget();
  // The pen back to the terminal's default and the cursor shown: before the terminal is left.
  void leave();
  // The cursor to the start of the last line, where the shell goes on after the program.
  void park();

  // Appends a control string of the terminal's (through tputs, for the padding of older
  // terminals; only the mandatory padding where the terminal paces itself, as curses sends it);
  // none when null or empty.
  void control(const char* text);

  // The bytes waiting to be written; the caller writes and clears them.
  std::string& out() { return out_; }

 private:
  struct Pen {
    int foreground = -1;  // terminal colour; -1: the terminal's default
    int background = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    friend bool operator==(const Pen&, const Pen&) = default;
  };

  void drawNotice();
  void fillMargins(int border, bool afterClear);
  void clearAll(const Pen& pen);
  Pen penFor(std::uint8_t attribute) const;
  Pen borderPen(int border) const;
  void usePen(const Pen& pen);
  void put(int row, int column, const Pen& pen, char32_t glyph);
  void moveTo(int row, int column);
  void showCursor(bool shown);
  void emitParameter(const std::string& capability, int value);

  Capabilities caps_;
  std::string out_;
  int lines_ = kRows;
  int columns_ = kColumns;
  // What the terminal shows, as far as this class knows.
  Pen pen_;
  bool penKnown_ = false;
  int atRow_ = -1;  // the terminal's cursor, from 0; -1: not known
  int atColumn_ = -1;
  int cursorVisible_ = -1;  // -1: not known
  std::array<std::array<Cell, kColumns>, kRows> shown_{};
  bool shownValid_ = false;
  int shownBorder_ = -1;
  bool noticeShown_ = false;
};

}  // namespace zorbley::terminal
