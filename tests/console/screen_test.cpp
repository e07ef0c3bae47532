// SPDX-License-Identifier: GPL-2.0-or-later
// The screen model: where bytes land, when the screen scrolls, positioning and colours.
#include <gtest/gtest.h>

#include <optional>
#include <source_location>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/number_format.h"

namespace zorbley {
namespace {

// Carries a console error out of the failing call as an exception. The place is the source line of
// the call, as the locate test checks.
struct ConsoleFailure {
  int error;
  int place;
};

// Replaces the console's outside effects with ones a test can observe: beeps are counted and
// failures become exceptions.
class TestHooks : public ConsoleHooks {
 public:
  int bells = 0;
  void bell() override { ++bells; }
  // The function may not return, so throwing is what hands control back to the test; failureOf
  // catches it.
  [[noreturn]] void fail(int error, int place) override { throw ConsoleFailure{error, place}; }
};

// Column 40 of every row holds a marker letter ('a' on row 1 ... 'y' on row 25), so a test can
// tell how far the screen scrolled.
constexpr int kMarkerColumn = 40;
// Valid for rows 1 to 25 only. Row 24 gives 'x', and no marker is a blank, so a blank in this
// column means a cleared or newly scrolled-in row.
char markerOf(int row) { return static_cast<char>('a' + row - 1); }

// Each test starts on a cleared screen with the cursor at row 1, column 1, attribute 7 and the
// markers in place. The helpers change cells through poke, which leaves the cursor where it was,
// so markers can be set without disturbing a test's position.
class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() : console(hooks) {
    // Clearing must come before marking, or it would wipe the markers.
    console.clearScreen();
    markRows();
  }

  // One glyph changed, its colours kept.
  void put(int row, int column, char glyph) {
    // The whole cell is read first because poke replaces glyph and attribute together.
    Cell cell = console.at(row, column);
    cell.glyph = static_cast<std::uint8_t>(glyph);
    console.poke(row, column, cell);
  }
  // The marker letters in column 40, the rest of the screen as it stands.
  void markRows() {
    for (int row = 1; row <= kRows; ++row) put(row, kMarkerColumn, markerOf(row));
  }
  // The function key line shown on row 25.
  void showKeyLine() {
    // The flag is changed in a copy of the state and the console is rebuilt from that copy, so
    // cells, cursor and colours carry over. The marker on row 25 is still there afterwards.
    ScreenState state = console.state();
    state.keyLineShown = true;
    console = Console(hooks, state);
  }

  // Rows 1 to 24 moved up `scrolls` times; row 25 never moves.
  void expectScrolled(int scrolls) {
    // After two scrolls rows 1 to 22 hold the letters of rows 3 to 24, so row 22 shows 'x'.
    for (int row = 1; row <= kScrollRows - scrolls; ++row) {
      EXPECT_EQ(console.at(row, kMarkerColumn).glyph, markerOf(row + scrolls)) << "row " << row;
    }
    // The rows freed at the bottom must be blank: with two scrolls, rows 23 and 24. With none,
    // this loop has no passes.
    for (int row = kScrollRows - scrolls + 1; row <= kScrollRows; ++row) {
      EXPECT_EQ(console.at(row, kMarkerColumn).glyph, ' ') << "row " << row;
    }
    EXPECT_EQ(console.at(kRows, kMarkerColumn).glyph, markerOf(kRows));
  }

  void expectCursor(int row, int column) {
    EXPECT_EQ(console.cursorRow(), row);
    EXPECT_EQ(console.cursorColumn(), column);
  }

  // The failure a call raises, or nothing.
  template <typename Call>
  std::optional<ConsoleFailure> failureOf(Call call) {
    // Only the console's own failure is turned into a value; another exception type passes through
    // and fails the test.
    try {
      call();
    } catch (const ConsoleFailure& failure) {
      return failure;
    }
    return std::nullopt;
  }

  // Must be declared before the console, because members are built in declaration order and the
  // console's constructor receives the hooks.
  TestHooks hooks;
  Console console;
};

// A run of bytes expected on one row, starting at the given column.
struct Placed {
  int row;
  int column;
  std::string text;
};

// Start position, bytes written, and the full outcome. The wrapPending flag marks the state after
// column 80 of row 24 or 25 is filled: the cursor already reads row 24, column 1, but the scroll
// is postponed until something needs the new row.
struct WriteCase {
  const char* name;
  int row;
  int column;
  std::vector<std::string> writes;  // one writeChars call each
  int scrolls;
  int cursorRow;
  int cursorColumn;
  bool wrapPending;
  std::vector<Placed> placed;
};

// A postponed scroll is an addition to what follows: "A" in the last column of row 24 and then a
// carriage return scroll twice, leaving "A" on row 22. Cursor up makes the waiting scroll first as
// well. Row 25 itself stays in place and wraps back to row 24. A tab writes blanks up to the next
// of columns 1, 9, 17 and so on, so from column 74 it fills seven cells and wraps. Cursor moves
// stop at the corners instead of scrolling. The strings with "\x00" give their length, since a
// plain literal would end at the zero byte.
const WriteCase kWriteCases[] = {
    {"wrap from column 80", 10, 80, {"AB"}, 0, 11, 2, false, {{10, 80, "A"}, {11, 1, "B"}}},
    {"last byte in column 80", 10, 80, {"A"}, 0, 11, 1, false, {{10, 80, "A"}}},
    {"row 23 wraps to row 24", 23, 80, {"A"}, 0, 24, 1, false, {{23, 80, "A"}}},
    {"row 24 full: scroll waits", 24, 80, {"A"}, 0, 24, 1, true, {{24, 80, "A"}}},
    {"row 24 wrap inside a text", 24, 80, {"AB"}, 1, 24, 2, false, {{23, 80, "A"}, {24, 1, "B"}}},
    {"waiting scroll made by the next text",
     24,
     80,
     {"A", "B"},
     1,
     24,
     2,
     false,
     {{23, 80, "A"}, {24, 1, "B"}}},
    {"row 25 wrap scrolls rows 1 to 24",
     25,
     80,
     {"AB"},
     1,
     24,
     2,
     false,
     {{25, 80, "A"}, {24, 1, "B"}}},
    {"row 25 full: scroll waits", 25, 80, {"A"}, 0, 24, 1, true, {{25, 80, "A"}}},
    {"waiting scroll, then a line end", 24, 80, {"A", "\r"}, 2, 24, 1, false, {{22, 80, "A"}}},
    {"waiting scroll, then cursor up", 24, 80, {"A", "\x1e"}, 1, 23, 1, false, {{23, 80, "A"}}},
    {"tab from column 1", 5, 1, {"\tX"}, 0, 5, 10, false, {{5, 1, "        X"}}},
    {"tab from column 8", 5, 8, {"\tX"}, 0, 5, 10, false, {{5, 8, " X"}}},
    {"tab from column 9", 5, 9, {"\tX"}, 0, 5, 18, false, {{5, 9, "        X"}}},
    {"tab from column 74 wraps", 5, 74, {"\tX"}, 0, 6, 2, false, {{5, 74, "       "}, {6, 1, "X"}}},
    {"tab from column 80", 5, 80, {"\tX"}, 0, 6, 2, false, {{5, 80, " "}, {6, 1, "X"}}},
    {"tab filling row 24 waits", 24, 80, {"\t"}, 0, 24, 1, true, {{24, 80, " "}}},
    {"carriage return", 5, 30, {"\rX"}, 0, 6, 2, false, {{6, 1, "X"}}},
    {"line feed", 5, 30, {"\nX"}, 0, 6, 2, false, {{6, 1, "X"}}},
    {"carriage return on row 24", 24, 30, {"\r"}, 1, 24, 1, false, {}},
    {"carriage return on row 25", 25, 30, {"\r"}, 1, 24, 1, false, {}},
    {"line feed on row 24", 24, 1, {"\n"}, 1, 24, 1, false, {}},
    {"home", 12, 30, {"\x0bX"}, 0, 1, 2, false, {{1, 1, "X"}}},
    {"right", 10, 5, {"\x1c"}, 0, 10, 6, false, {}},
    {"right past column 80", 10, 80, {"\x1c"}, 0, 11, 1, false, {}},
    {"right at row 24 column 80 stays", 24, 80, {"\x1c"}, 0, 24, 80, false, {}},
    {"right at row 25 column 80 stays", 25, 80, {"\x1c"}, 0, 25, 80, false, {}},
    {"left", 10, 5, {"\x1d"}, 0, 10, 4, false, {}},
    {"left from column 1", 10, 1, {"\x1d"}, 0, 9, 80, false, {}},
    {"left at row 1 column 1 stays", 1, 1, {"\x1d"}, 0, 1, 1, false, {}},
    {"up", 10, 5, {"\x1e"}, 0, 9, 5, false, {}},
    {"up at row 1 stays", 1, 5, {"\x1e"}, 0, 1, 5, false, {}},
    {"down", 10, 5, {"\x1f"}, 0, 11, 5, false, {}},
    {"down at row 24 stays", 24, 5, {"\x1f"}, 0, 24, 5, false, {}},
    {"down at row 25 stays", 25, 5, {"\x1f"}, 0, 25, 5, false, {}},
    {"backspace and other codes are glyphs",
     3,
     1,
     {std::string("\x08\x01\x1b\x00", 4)},
     0,
     3,
     5,
     false,
     {{3, 1, std::string("\x08\x01\x1b\x00", 4)}}},
    {"division sign", 3, 1, {"\xf6"}, 0, 3, 2, false, {{3, 1, "\xf6"}}},
};

TEST_F(ScreenTest, WriteCharsPlacesBytesAndScrolls) {
  for (const WriteCase& c : kWriteCases) {
    SCOPED_TRACE(c.name);
    // Needed for every case: it removes the previous case's text and any scroll still waiting, and
    // it wipes the markers, which are then set again.
    console.clearScreen();
    markRows();
    console.locate(c.row, c.column);
    // Separate calls matter here, because a waiting scroll has to survive from one call to the
    // next.
    for (const std::string& text : c.writes) console.writeChars(text);
    expectScrolled(c.scrolls);
    expectCursor(c.cursorRow, c.cursorColumn);
    EXPECT_EQ(console.wrapPending(), c.wrapPending);
    for (const Placed& p : c.placed) {
      EXPECT_EQ(console.rowText(p.row, p.column, static_cast<int>(p.text.size())), p.text)
          << "row " << p.row << " column " << p.column;
    }
  }
}

// The carriage return on row 24 scrolls, so both words are then read from row 23. "old" keeps
// attribute 7 and "new" has 0x1E, that is background 1 times 16 plus foreground 14. The blank row
// that appears takes the colour in force at the scroll, not that of the text above it.
TEST_F(ScreenTest, WrittenCellsAndScrolledRowTakeTheCurrentAttribute) {
  console.locate(24, 1);
  console.writeChars("old");
  console.setColour(14, 1, 1);
  console.writeChars("new\r");
  EXPECT_EQ(console.at(23, 1), (Cell{'o', 7}));
  EXPECT_EQ(console.at(23, 4), (Cell{'n', 0x1E}));
  for (int column = 1; column <= kColumns; ++column) {
    EXPECT_EQ(console.at(24, column), (Cell{' ', 0x1E})) << column;
  }
}

// The control byte reaches the hook once for each occurrence and uses no cell.
TEST_F(ScreenTest, BellBeepsWithoutMovingOrWriting) {
  console.locate(5, 10);
  console.writeChars("\a\a");
  EXPECT_EQ(hooks.bells, 2);
  expectCursor(5, 10);
  EXPECT_EQ(console.rowText(5, 10, 2), "  ");
}

TEST_F(ScreenTest, FormFeedClearsTheScreen) {
  // Starting in the last column makes "A" leave a scroll waiting, so the test also shows that the
  // form feed drops it.
  console.locate(24, 80);
  console.setColour(2, 1);
  console.writeChars("A\x0c");
  expectCursor(1, 1);
  EXPECT_FALSE(console.wrapPending());
  EXPECT_EQ(console.at(1, kMarkerColumn), (Cell{' ', 0x12}));
  EXPECT_EQ(console.at(25, kMarkerColumn), (Cell{' ', 0x12}));
}

// Two blanks stand before and after "of", because the plain form brings its own leading and
// trailing blank and printText adds or removes nothing.
TEST_F(ScreenTest, QuestionNumberLine) {
  console.locate(8);
  console.printText("This is question number ");
  console.printText(formatNumber(3).text);
  console.printText(" of ");
  console.printText(formatNumber(10).text);
  console.endLine();
  EXPECT_EQ(console.rowText(8, 1, 35), "This is question number  3  of  10 ");
  expectCursor(9, 1);
}

// After 79 characters the cursor is still on row 3, in column 80, so the line end moves down just
// once.
TEST_F(ScreenTest, LineOf79CharactersThenLineEndGoesToTheNextRow) {
  console.locate(3, 1);
  console.printText(std::string(79, '-'));
  console.endLine();
  expectCursor(4, 1);
}

// The 80th character already wraps to row 4, and the line end then moves on to row 5. Only 39
// columns are compared because column 40 of row 4 still holds its marker.
TEST_F(ScreenTest, LineOf80CharactersThenLineEndLeavesAnEmptyRow) {
  console.locate(3, 1);
  console.printText(std::string(80, '-'));
  console.endLine();
  expectCursor(5, 1);
  EXPECT_EQ(console.rowText(4, 1, 39), std::string(39, ' '));
}

// The text is put on row 24 in both passes, so its disappearance from there shows the scroll even
// when the line end comes from row 25.
TEST_F(ScreenTest, LineEndOnTheBottomRowsScrollsRows1To24) {
  for (int row : {24, 25}) {
    SCOPED_TRACE(row);
    console.clearScreen();
    markRows();
    console.locate(24, 1);
    console.writeChars("bottom");
    console.locate(row, 1);
    console.endLine();
    expectScrolled(1);
    EXPECT_EQ(console.rowText(24), std::string(80, ' '));
    expectCursor(24, 1);
  }
}

// Locating cancels the waiting scroll instead of making it. If it were merely kept, the next print
// would move the screen, and the markers on rows 1 and 23 would show other letters.
TEST_F(ScreenTest, ExactFillOfRow24ThenLocateDoesNotScroll) {
  console.locate(24, 1);
  console.printText(std::string(80, '='));
  EXPECT_TRUE(console.wrapPending());
  console.locate(5, 1);
  EXPECT_FALSE(console.wrapPending());
  console.printText("next");
  EXPECT_EQ(console.at(1, kMarkerColumn).glyph, markerOf(1));
  EXPECT_EQ(console.at(23, kMarkerColumn).glyph, markerOf(23));
  EXPECT_EQ(console.rowText(24), std::string(80, '='));
  EXPECT_EQ(console.rowText(5, 1, 4), "next");
}

// Clearing cancels the waiting scroll too, so the next byte lands at row 1, column 1.
TEST_F(ScreenTest, ExactFillOfRow24ThenClearScreenDoesNotScroll) {
  console.locate(24, 1);
  console.writeChars(std::string(80, '='));
  console.clearScreen();
  EXPECT_FALSE(console.wrapPending());
  console.writeChars("A");
  expectCursor(1, 2);
}

// The start position is where the first character should land, and the cursor position is where
// printing should end.
struct FitCase {
  int column;
  int length;
  int startRow;
  int startColumn;
  int cursorRow;
  int cursorColumn;
};

TEST_F(ScreenTest, PrintTextMovesToANewLineWhenTheTextDoesNotFit) {
  // The text moves to a new row when it is longer than the space left but not longer than a row.
  // From column 50, 31 columns remain: 31 characters stay, 35 move. A text of 100 could not fit on
  // any row, so it starts in place, with 31 characters on row 10 and 69 on row 11, ending at
  // column 70.
  const FitCase cases[] = {
      {50, 35, 11, 1, 11, 36},    // does not fit: next row
      {50, 31, 10, 50, 11, 1},    // ends exactly in column 80
      {50, 100, 10, 50, 11, 70},  // longer than a row: written in place, wraps
      {2, 80, 11, 1, 12, 1},      // a full row fits only from column 1
      {2, 81, 10, 2, 11, 3},     {50, 0, 10, 50, 10, 50},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " at column " << c.column);
    console.clearScreen();
    console.locate(10, c.column);
    const std::string text = std::string(static_cast<std::size_t>(c.length), '*');
    console.printText(text);
    // An empty text leaves no glyph to look for; the cursor must simply stay.
    if (c.length > 0) {
      EXPECT_EQ(console.at(c.startRow, c.startColumn).glyph, '*');
    }
    // A blank to the left proves that the text did not start earlier. Column 1 has no such
    // neighbour.
    if (c.startColumn > 1) {
      EXPECT_EQ(console.at(c.startRow, c.startColumn - 1).glyph, ' ');
    }
    expectCursor(c.cursorRow, c.cursorColumn);
  }
}

// In contrast to printText, the 35 bytes split where the row ends: 31 stay on row 10 and four go
// to row 11, so the cursor stops at column 5.
TEST_F(ScreenTest, WriteCharsMakesNoFitCheck) {
  console.locate(10, 50);
  console.writeChars(std::string(35, '*'));
  EXPECT_EQ(console.rowText(10, 50, 31), std::string(31, '*'));
  expectCursor(11, 5);
}

// Zones start every 14 columns, at 1, 15, 29, 43 and 57. A cursor already on a zone start moves a
// whole zone, so 15 leads to 29. From column 57 onward the next zone is column 1 of the following
// row; column 71 is not a zone start.
TEST_F(ScreenTest, NextZone) {
  struct ZoneCase {
    int column;
    int cursorRow;
    int cursorColumn;
  };
  const ZoneCase cases[] = {
      {1, 10, 15},  {2, 10, 15}, {14, 10, 15}, {15, 10, 29}, {43, 10, 57}, {44, 10, 57},
      {56, 10, 57}, {57, 11, 1}, {70, 11, 1},  {71, 11, 1},  {80, 11, 1},
  };
  for (const ZoneCase& c : cases) {
    SCOPED_TRACE(c.column);
    console.locate(10, c.column);
    console.nextZone();
    expectCursor(c.cursorRow, c.cursorColumn);
  }
}

// The text has 22 characters, so it ends with the cursor in column 44.
TEST_F(ScreenTest, CorrectAnswerLandsInColumn57) {
  console.locate(21, 22);
  console.printText("The correct answer is ");
  expectCursor(21, 44);
  // Planted in the gap to show that nextZone writes blanks over the cells it passes and does not
  // just move the cursor.
  put(21, 50, '?');
  console.nextZone();
  EXPECT_EQ(console.rowText(21, 44, 13), std::string(13, ' '));
  console.printText(formatNumber(1234).text);
  EXPECT_EQ(console.rowText(21, 57, 6), " 1234 ");
}

// Every cell, row 25 included, takes the current attribute, 0x1B here, and the border colour stays
// as set.
TEST_F(ScreenTest, ClearScreenBlanksInTheCurrentAttribute) {
  console.setColour(11, 1, 1);
  console.locate(7, 7);
  console.clearScreen();
  expectCursor(1, 1);
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      ASSERT_EQ(console.at(row, column), (Cell{' ', 0x1B})) << row << "," << column;
    }
  }
  EXPECT_EQ(console.borderColour(), 1);
}

// With the key line shown, clearing covers rows 1 to 24 only.
TEST_F(ScreenTest, ClearScreenKeepsAShownKeyLine) {
  showKeyLine();
  console.clearScreen();
  EXPECT_EQ(console.at(25, kMarkerColumn).glyph, markerOf(25));
  EXPECT_EQ(console.at(24, kMarkerColumn).glyph, ' ');
}

// An omitted argument keeps the current coordinate. Row 25 is accepted here because the key line
// is not shown.
TEST_F(ScreenTest, LocateKeepsAnOmittedRowOrColumn) {
  console.locate(12, 34);
  console.locate(std::nullopt, 5);
  expectCursor(12, 5);
  console.locate(20);
  expectCursor(20, 5);
  console.locate(25, 1);
  expectCursor(25, 1);
  console.locate(1, 80);
  expectCursor(1, 80);
}

// Both arguments are checked before the cursor moves, so a bad column with a good row must leave
// the old position. One bad value is enough, even if the other is omitted.
TEST_F(ScreenTest, LocateOutOfRangeFailsWithError5AtTheCallersLine) {
  struct BadPosition {
    std::optional<int> row;
    std::optional<int> column;
  };
  const BadPosition cases[] = {
      {0, 1}, {26, 1}, {1, 0}, {1, 81}, {-1, std::nullopt}, {std::nullopt, 81}};
  for (const BadPosition& c : cases) {
    console.locate(3, 4);
    // Captured and passed explicitly so that the test knows which line the failure should report.
    const std::source_location where = std::source_location::current();
    const auto failure = failureOf([&] { console.locate(c.row, c.column, where); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->error, kErrorIllegalCall);
    EXPECT_EQ(failure->place, static_cast<int>(where.line()));
    expectCursor(3, 4);
  }
}

TEST_F(ScreenTest, LocateRefusesRow25WhileTheKeyLineIsShown) {
  showKeyLine();
  const auto failure = failureOf([&] { console.locate(25, 1); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->error, kErrorIllegalCall);
}

// An empty optional stands for an omitted argument, which is different from passing 0. The
// out-of-range test reuses this type and does not read the last two fields.
struct ColourCase {
  std::optional<int> foreground;
  std::optional<int> background;
  std::optional<int> border;
  std::uint8_t attribute;
  int borderColour;
};

// The attribute packs blink into 0x80, the background's low three bits into the next three, and
// the foreground's low four bits at the bottom. Foreground 30 is 16 plus 14, so on background 1 it
// gives 0x80 + 0x10 + 0x0E = 0x9E. Background 15 is reduced to 7, hence 0x76 with foreground 6.
TEST_F(ScreenTest, SetColour) {
  // Each starts from attribute 0x9E (blinking yellow on blue) and border 1.
  const ColourCase cases[] = {
      {30, 1, 1, 0x9E, 1},
      {14, 9, 0, 0x1E, 0},  // background 9 is blue, as 1
      {11, 1, 1, 0x1B, 1},
      {15, 0, 0, 0x0F, 0},  // the blink goes with a foreground below 16
      {31, 0, 0, 0x8F, 0},
      {6, 15, 15, 0x76, 15},
      {0, 0, 0, 0x00, 0},
      {std::nullopt, 4, std::nullopt, 0xCE, 1},  // foreground and blink kept
      {2, std::nullopt, std::nullopt, 0x12, 1},  // background kept, blink cleared
      {std::nullopt, std::nullopt, 9, 0x9E, 9},
  };
  for (const ColourCase& c : cases) {
    // Reset for each case, since omitted arguments keep whatever was set before.
    console.setColour(30, 1, 1);
    console.setColour(c.foreground, c.background, c.border);
    // The attribute is a byte type that would print as a character, so the message converts it to
    // a number.
    EXPECT_EQ(console.attribute(), c.attribute) << int{c.attribute};
    EXPECT_EQ(console.borderColour(), c.borderColour);
  }
}

// Foreground runs from 0 to 31, background and border from 0 to 15. Each row breaks one limit,
// just above or just below.
TEST_F(ScreenTest, SetColourOutOfRangeFailsWithError5) {
  const ColourCase cases[] = {
      {32, 0, 0, 0, 0}, {-1, 0, 0, 0, 0}, {7, 16, 0, 0, 0},
      {7, -1, 0, 0, 0}, {7, 0, 16, 0, 0}, {7, 0, -1, 0, 0},
  };
  for (const ColourCase& c : cases) {
    const auto failure =
        failureOf([&] { console.setColour(c.foreground, c.background, c.border); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->error, kErrorIllegalCall);
  }
}

// The attribute is stored with a cell when it is written; a later colour change affects new cells
// only.
TEST_F(ScreenTest, SetColourLeavesCellsOnScreenAlone) {
  console.writeChars("A");
  console.setColour(14, 1, 1);
  console.writeChars("B");
  EXPECT_EQ(console.at(1, 1).attribute, 7);
  EXPECT_EQ(console.at(1, 2).attribute, 0x1E);
}

// The first call resets colours and border, clears all 25 rows and homes the cursor. Once the
// console is in black and white, a second call changes nothing, so text and colours set in between
// survive.
TEST_F(ScreenTest, SetTextModeSwitchesOnce) {
  console.setColour(14, 1, 1);
  console.locate(9, 9);
  console.setTextMode();
  EXPECT_TRUE(console.blackAndWhite());
  EXPECT_EQ(console.attribute(), 7);
  EXPECT_EQ(console.borderColour(), 0);
  expectCursor(1, 1);
  EXPECT_EQ(console.at(25, kMarkerColumn), (Cell{' ', 7}));

  console.setColour(15, 0, 1);
  console.locate(9, 9);
  console.writeChars("kept");
  console.setTextMode();
  EXPECT_EQ(console.attribute(), 0x0F);
  EXPECT_EQ(console.borderColour(), 1);
  expectCursor(9, 13);
  EXPECT_EQ(console.rowText(9, 9, 4), "kept");
}

// Without a shown key line the call does nothing, and row 25 keeps its marker. When the line is
// shown, row 25 is blanked in the current attribute while the other rows and the cursor stay.
TEST_F(ScreenTest, HideKeyLine) {
  console.locate(7, 7);
  console.hideKeyLine();
  EXPECT_EQ(console.at(25, kMarkerColumn).glyph, markerOf(25));

  showKeyLine();
  console.setColour(2, 1);
  console.hideKeyLine();
  EXPECT_FALSE(console.keyLineShown());
  EXPECT_EQ(console.at(25, kMarkerColumn), (Cell{' ', 0x12}));
  EXPECT_EQ(console.at(24, kMarkerColumn).glyph, markerOf(24));
  expectCursor(7, 7);
}

// An omitted length means up to column 80, and a length reaching past it is cut rather than
// continued on the next row.
TEST_F(ScreenTest, RowTextStopsAtTheRowEnd) {
  console.locate(2, 78);
  console.writeChars("xyz");
  EXPECT_EQ(console.rowText(2, 78), "xyz");
  EXPECT_EQ(console.rowText(2, 78, 10), "xyz");
  EXPECT_EQ(console.rowText(2).size(), 80u);
}

}  // namespace
}  // namespace zorbley
