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

// The screen model. Rows and columns count from 1, as the game's positions do.
class Console {
 public:
  explicit Console(ConsoleHooks& hooks) : hooks_(&hooks) {}

  std::array<std::array<Cell, kColumns>, kRows> cells{};
  int cursorRow = 1;
  int cursorColumn = 1;
  bool wrapPending = false;
  std::uint8_t attribute = 7;
  int borderColour = 0;
  bool keyLineShown = false;
  bool blackAndWhite = false;

  Cell& at(int row, int column) { return cells[row - 1][column - 1]; }
  const Cell& at(int row, int column) const { return cells[row - 1][column - 1]; }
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

  ConsoleHooks& hooks() { return *hooks_; }

 private:
  void scrollUp();
  void blankRow(int row);
  void writeByte(std::uint8_t byte, bool moreFollow);
  ConsoleHooks* hooks_;
};

// Place number for the failure report: the source line that made the failing call.
inline int placeOf(const std::source_location& where) { return static_cast<int>(where.line()); }

}  // namespace zorbley
