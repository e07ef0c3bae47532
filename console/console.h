// SPDX-License-Identifier: GPL-2.0-or-later
// The 80 x 25 text screen: cells, cursor, colours and the character writer.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

namespace zorbley {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
inline constexpr int kScrollRows = 24;  // row 25 never scrolls

// Error numbers of the failure report.
inline constexpr int kErrorIllegalCall = 5;
inline constexpr int kErrorOverflow = 6;
inline constexpr int kErrorDivisionByZero = 11;
inline constexpr int kErrorTypeMismatch = 13;

struct Cell {
  std::uint8_t glyph = ' ';
  std::uint8_t attribute = 7;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// What the screen needs from the rest of the console: the bell and the failure report.
class ConsoleHooks {
 public:
  virtual ~ConsoleHooks() = default;
  virtual void bell() = 0;  // code 7: queue 800 Hz for 4.5 ticks
  [[noreturn]] virtual void fail(int error, int place) = 0;
};

// Everything the screen model holds: what a test or a fuzzer may start it from.
struct ScreenState {
  std::array<std::array<Cell, kColumns>, kRows> cells{};
  int cursorRow = 1;
  int cursorColumn = 1;
  bool wrapPending = false;  // a byte went into column 80 of row 24: the scroll waits
  std::uint8_t attribute = 7;
  int borderColour = 0;
  bool keyLineShown = false;
  bool blackAndWhite = false;
};

// The screen model. Rows and columns count from 1, as the game's positions do. Its state
// changes only through its operations.
class Console {
 public:
  explicit Console(ConsoleHooks& hooks, const ScreenState& start = {})
      : state_(start), hooks_(&hooks) {}

  const ScreenState& state() const { return state_; }
  const std::array<std::array<Cell, kColumns>, kRows>& cells() const { return state_.cells; }
  int cursorRow() const { return state_.cursorRow; }
  int cursorColumn() const { return state_.cursorColumn; }
  bool wrapPending() const { return state_.wrapPending; }
  std::uint8_t attribute() const { return state_.attribute; }
  int borderColour() const { return state_.borderColour; }
  bool keyLineShown() const { return state_.keyLineShown; }
  bool blackAndWhite() const { return state_.blackAndWhite; }

  const Cell& at(int row, int column) const { return state_.cells[row - 1][column - 1]; }
  // The glyphs of a row from `column` on, `length` of them (to the row's end by default).
  std::string rowText(int row, int column = 1, int length = kColumns) const;

  void clearScreen();
  void locate(std::optional<int> row, std::optional<int> column = std::nullopt,
              std::source_location where = std::source_location::current());
  void setColour(std::optional<int> foreground, std::optional<int> background = std::nullopt,
                 std::optional<int> border = std::nullopt,
                 std::source_location where = std::source_location::current());
  void setTextMode();
  void hideKeyLine();
  void printText(std::string_view text);
  void endLine();
  void nextZone();
  void writeChars(std::string_view text);
  // Sets one cell as writing to the display's memory does: no control code is acted on and the
  // cursor stays. The game never does this; test programs use it to show every glyph.
  void poke(int row, int column, Cell cell) { cellAt(row, column) = cell; }
  // White on black for what follows (the failure report is written so).
  void useNormalText();
  // Back from the black-and-white text mode to the colour one, which clears the screen in
  // white on black with a black border; nothing when the colour mode is on.
  void leaveBlackAndWhite();

  ConsoleHooks& hooks() { return *hooks_; }

 private:
  Cell& cellAt(int row, int column) { return state_.cells[row - 1][column - 1]; }
  void scrollUp();
  void blankRow(int row);
  void writeByte(std::uint8_t byte, bool moreFollow);
  ScreenState state_;
  ConsoleHooks* hooks_;
};

// Place number for the failure report: the source line that made the failing call.
inline int placeOf(const std::source_location& where) { return static_cast<int>(where.line()); }

}  // namespace zorbley
