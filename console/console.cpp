// SPDX-License-Identifier: GPL-2.0-or-later
// The screen model: the character writer, scrolling, positioning and colours.
#include "console/console.h"

#include <algorithm>

namespace zorbley {

namespace {

// Keeps the screen's cells, cursor and colours up to date as text is written. The printing calls
// pass their text through writeChars to writeByte, which stores a glyph with the current attribute
// or acts on a control code, scrolling rows 1 to 24 at the bottom. A scroll may be held back in
// wrapPending until the next byte; locate and clearScreen cancel it. New colours show only in
// cells written afterwards, so the mode switches set them before clearing.
constexpr std::uint8_t kBlank = ' ';
constexpr int kTabWidth = 8;
constexpr int kZoneWidth = 14;
constexpr int kKeyLineRow = kRows;

// Control codes the writer acts on; every other byte is shown as its glyph.
enum ControlCode : std::uint8_t {
  kBell = 7,
  kTab = 9,
  kLineFeed = 10,
  kHome = 11,
  kFormFeed = 12,
  kCarriageReturn = 13,
  kCursorRight = 28,
  kCursorLeft = 29,
  kCursorUp = 30,
  kCursorDown = 31,
};

// The attribute byte holds the foreground in bits 0 to 3, the background in bits 4 to 6 and
// blinking in bit 7.
constexpr std::uint8_t kForegroundBits = 0x0F;
constexpr std::uint8_t kBackgroundBits = 0x70;
constexpr std::uint8_t kBlinkBit = 0x80;
constexpr int kBackgroundShift = 4;
constexpr int kBlinkingForegrounds = 16;  // 16 to 31: the colour 16 less, blinking
constexpr int kForegroundLimit = 31;
constexpr int kBackgroundLimit = 15;
constexpr int kBackgroundColours = 8;
constexpr int kBorderLimit = 15;
constexpr std::uint8_t kWhiteOnBlack = 7;

}  // namespace

// A start outside the screen or a length below 1 gives an empty string, and a run past column 80
// is cut: column 70 with length 20 gives 11 glyphs.
std::string Console::rowText(int row, int column, int length) const {
  std::string text;
  if (row < 1 || row > kRows || column < 1 || column > kColumns || length <= 0) return text;
  const int end = std::min(kColumns, column + length - 1);
  text.reserve(static_cast<std::size_t>(end - column + 1));
  for (int c = column; c <= end; ++c) text.push_back(static_cast<char>(at(row, c).glyph));
  return text;
}

void Console::blankRow(int row) { state_.cells[row - 1].fill(Cell{kBlank, state_.attribute}); }

// Rows 1 to 24 move up one row; row 24 becomes blank; row 25 stays as it is.
void Console::scrollUp() {
  // The ranges overlap; copying forwards works because each row is read before it is overwritten.
  std::copy(state_.cells.begin() + 1, state_.cells.begin() + kScrollRows, state_.cells.begin());
  blankRow(kScrollRows);
}

void Console::clearScreen() {
  for (int row = 1; row <= kScrollRows; ++row) blankRow(row);
  // A key line on show survives the clearing; otherwise row 25 is blanked too.
  if (!state_.keyLineShown) blankRow(kKeyLineRow);
  state_.wrapPending = false;
  state_.cursorRow = 1;
  state_.cursorColumn = 1;
}

void Console::locate(std::optional<int> row, std::optional<int> column,
                     std::source_location where) {
  const int lastRow = state_.keyLineShown ? kScrollRows : kRows;
  // Both positions are checked before either is stored, so a failing call leaves the cursor where
  // it was. An absent one keeps its present value.
  if (row && (*row < 1 || *row > lastRow)) hooks().fail(kErrorIllegalCall, placeOf(where));
  if (column && (*column < 1 || *column > kColumns)) {
    hooks().fail(kErrorIllegalCall, placeOf(where));
  }
  if (row) state_.cursorRow = *row;
  if (column) state_.cursorColumn = *column;
  // Without this the next byte would scroll the screen and go to row 24, column 1 instead of the
  // place just set.
  state_.wrapPending = false;
}

void Console::setColour(std::optional<int> foreground, std::optional<int> background,
                        std::optional<int> border, std::source_location where) {
  if (foreground) {
    const int f = *foreground;
    if (f < 0 || f > kForegroundLimit) hooks().fail(kErrorIllegalCall, placeOf(where));
    auto bits = static_cast<std::uint8_t>(f & kForegroundBits);
    if (f >= kBlinkingForegrounds) bits = static_cast<std::uint8_t>(bits | kBlinkBit);
    // Only the background is kept, so a foreground below 16 also ends blinking: 0x17 with
    // foreground 30 becomes 0x9E.
    state_.attribute = static_cast<std::uint8_t>((state_.attribute & kBackgroundBits) | bits);
  }
  if (background) {
    const int b = *background;
    if (b < 0 || b > kBackgroundLimit) hooks().fail(kErrorIllegalCall, placeOf(where));
    // Backgrounds wrap at 8, as bit 7 belongs to blinking: 12 becomes 4, stored as 0x40.
    const auto bits = static_cast<std::uint8_t>((b % kBackgroundColours) << kBackgroundShift);
    state_.attribute = static_cast<std::uint8_t>((state_.attribute & ~kBackgroundBits) | bits);
  }
  if (border) {
    const int r = *border;
    if (r < 0 || r > kBorderLimit) hooks().fail(kErrorIllegalCall, placeOf(where));
    state_.borderColour = r;
  }
}

// The switch of display mode blanks the screen in white on black before the game sets its own
// colours.
void Console::setTextMode() {
  if (state_.blackAndWhite) return;
  state_.attribute = kWhiteOnBlack;
  state_.borderColour = 0;
  clearScreen();
  state_.blackAndWhite = true;
}

void Console::leaveBlackAndWhite() {
  if (!state_.blackAndWhite) return;
  state_.blackAndWhite = false;
  state_.attribute = kWhiteOnBlack;
  state_.borderColour = 0;
  clearScreen();
}

void Console::useNormalText() { state_.attribute = kWhiteOnBlack; }

void Console::hideKeyLine() {
  // Blanked here because scrolling never touches row 25; once hidden, locate accepts that row.
  if (state_.keyLineShown) blankRow(kKeyLineRow);
  state_.keyLineShown = false;
}

void Console::printText(std::string_view text) {
  // The cap of 81 keeps a huge size within int and still marks the text as longer than a row.
  const auto length = static_cast<int>(std::min<std::size_t>(text.size(), kColumns + 1));
  // A text that fits in one row is not split: at column 78 three bytes stay, four start a new
  // line. Longer texts start at the cursor and wrap. Control codes count as one byte each.
  if (length <= kColumns && state_.cursorColumn + length - 1 > kColumns) endLine();
  writeChars(text);
}

void Console::endLine() { writeChars("\r"); }

void Console::nextZone() {
  const int c = state_.cursorColumn - 1;
  const int n = kZoneWidth - c % kZoneWidth;
  // c + n is the next zone's start counted from 0. Column 20 gives 19 + 9 = 28, so blanks run up
  // to column 29; from column 57 on, the line ends instead.
  if (c + n + kZoneWidth < kColumns) {
    writeChars(std::string(static_cast<std::size_t>(n), static_cast<char>(kBlank)));
  } else {
    endLine();
  }
}

void Console::writeChars(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    writeByte(static_cast<std::uint8_t>(text[i]), i + 1 < text.size());
  }
}

// One byte of a text; `moreFollow` tells whether more bytes of the same text come after it,
// which decides whether filling the bottom row scrolls now or on the next byte written.
void Console::writeByte(std::uint8_t byte, bool moreFollow) {
  // The held scroll comes before any byte is acted on, even a bell or cursor move. A carriage
  // return here therefore scrolls twice, leaving an empty row.
  if (state_.wrapPending) {
    state_.wrapPending = false;
    scrollUp();
    state_.cursorRow = kScrollRows;
    state_.cursorColumn = 1;
  }
  switch (byte) {
    case kBell:
      hooks().bell();
      return;
    case kTab: {
      const int blanks = kTabWidth - (state_.cursorColumn - 1) % kTabWidth;
      // The last blank passes on moreFollow, so a tab that ends a text at column 80 of row 24
      // holds the scroll back as a glyph would.
      for (int k = 1; k <= blanks; ++k) writeByte(kBlank, k < blanks || moreFollow);
      return;
    }
    case kLineFeed:
    case kCarriageReturn:
      // The test also takes in row 25, from which a line end scrolls the rows above and moves to
      // row 24.
      if (state_.cursorRow >= kScrollRows) {
        scrollUp();
        state_.cursorRow = kScrollRows;
      } else {
        ++state_.cursorRow;
      }
      state_.cursorColumn = 1;
      return;
    case kHome:
      state_.cursorRow = 1;
      state_.cursorColumn = 1;
      return;
    case kFormFeed:
      clearScreen();
      return;
    case kCursorRight:
      if (state_.cursorColumn < kColumns) {
        ++state_.cursorColumn;
      } else if (state_.cursorRow < kScrollRows) {
        ++state_.cursorRow;
        state_.cursorColumn = 1;
      }
      return;
    case kCursorLeft:
      if (state_.cursorColumn > 1) {
        --state_.cursorColumn;
      } else if (state_.cursorRow > 1) {
        --state_.cursorRow;
        state_.cursorColumn = kColumns;
      }
      return;
    case kCursorUp:
      if (state_.cursorRow > 1) --state_.cursorRow;
      return;
    case kCursorDown:
      if (state_.cursorRow < kScrollRows) ++state_.cursorRow;
      return;
    default:
      break;
  }
  cellAt(state_.cursorRow, state_.cursorColumn) = Cell{byte, state_.attribute};
  if (++state_.cursorColumn <= kColumns) return;
  state_.cursorColumn = 1;
  if (state_.cursorRow < kScrollRows) {
    ++state_.cursorRow;
  } else if (moreFollow) {
    scrollUp();
    state_.cursorRow = kScrollRows;
  } else {
    // The scroll waits for the next byte, so a text that fills the bottom row and is followed
    // by a locate leaves the screen still.
    state_.wrapPending = true;
    // The cursor already reads as row 24, column 1 while the scroll waits, also when the row just
    // filled was 25.
    state_.cursorRow = kScrollRows;
  }
}

}  // namespace zorbley
