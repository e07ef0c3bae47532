// SPDX-License-Identifier: GPL-2.0-or-later
// The console window's cells for the game's screen: centred, the margins in the border colour,
// code page 437 glyphs as Unicode, the blink drawn, the notice when the window is too small.
#include "platform/windows/console_frame.h"

#include <gtest/gtest.h>

#include <string>

namespace zorbley::windows {
namespace {

// Positions are 1-based row and column, as on a text screen, so {25, 80} lands in cells[24][79]; a
// 0 would index before the array.
render::ScreenImage screenWith(std::initializer_list<std::pair<std::pair<int, int>, Cell>> cells,
                               int border = 0) {
  render::ScreenImage image;
  // Unlisted cells get a known attribute, 0x17, which differs from the margin's 0x11 when the
  // border is 1, so the centring test can tell screen from margin.
  for (auto& row : image.cells) row.fill(Cell{' ', 0x17});
  for (const auto& [at, cell] : cells) image.cells[at.first - 1][at.second - 1] = cell;
  image.borderColour = border;
  return image;
}

// Drops the attributes and keeps one line's characters; lines and columns count from 0 here.
std::u16string lineText(const ConsoleFrame& frame, int line) {
  std::u16string text;
  for (int c = 0; c < frame.columns; ++c) text += frame.at(line, c).character;
  return text;
}

TEST(ConsoleFrame, TheScreenCentredInALargerWindowWithTheBorderColourAround) {
  const render::ScreenImage image = screenWith({{{1, 1}, {'A', 0x1E}}, {{25, 80}, {'Z', 0x4F}}}, 1);
  struct Case {
    int columns, lines, left, top;
  };
  // Each margin is half the spare space, rounded down: 100 - 80 leaves 10 on the left and 30 - 25
  // leaves 2 above. With 81 x 26 the one spare column and line go to the right and the bottom, so
  // the screen starts at 0, 0.
  for (const Case& c :
       {Case{80, 25, 0, 0}, Case{100, 30, 10, 2}, Case{81, 26, 0, 0}, Case{120, 40, 20, 7}}) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.lines));
    const ConsoleFrame frame = composeFrame(image, true, c.columns, c.lines);
    ASSERT_EQ(frame.cells.size(), static_cast<std::size_t>(c.columns * c.lines));
    EXPECT_EQ(frame.at(c.top, c.left), (ConsoleCell{u'A', 0x1E}));
    EXPECT_EQ(frame.at(c.top + 24, c.left + 79), (ConsoleCell{u'Z', 0x4F}));
    EXPECT_EQ(frame.at(c.top + 12, c.left + 40), (ConsoleCell{u' ', 0x17}));
    // Every cell outside the screen: a blank in the border colour, blue on blue.
    for (int line = 0; line < c.lines; ++line) {
      for (int column = 0; column < c.columns; ++column) {
        const bool inside =
            line >= c.top && line < c.top + 25 && column >= c.left && column < c.left + 80;
        if (!inside) {
          // ASSERT stops at the first wrong cell; the 120 x 40 window alone has 2800 margin cells
          // that could each report.
          ASSERT_EQ(frame.at(line, column), (ConsoleCell{u' ', 0x11}));
        }
      }
    }
  }
  // A bright border brightens the console's background (the top bit of its attribute).
  EXPECT_EQ(composeFrame(screenWith({}, 14), true, 82, 25).at(0, 0), (ConsoleCell{u' ', 0xEE}));
}

TEST(ConsoleFrame, GlyphsAreCodePage437sPictures) {
  struct Case {
    std::uint8_t byte;
    char16_t character;
  };
  // Control codes such as 1 and 13 have pictures of their own, while 0 and 0xFF both come out as
  // blanks.
  const Case cases[] = {{'A', u'A'},       {0, u' '},         {1, u'\u263A'},    {13, u'\u266A'},
                        {127, u'\u2302'},  {0x82, u'\u00E9'}, {0xB0, u'\u2591'}, {0xC9, u'\u2554'},
                        {0xDB, u'\u2588'}, {0xE1, u'\u00DF'}, {0xFE, u'\u25A0'}, {0xFF, u' '}};
  for (const Case& c : cases) {
    const ConsoleFrame frame = composeFrame(screenWith({{{3, 4}, {c.byte, 0x07}}}), true, 80, 25);
    // A std::uint8_t would print as a character, hence the int.
    EXPECT_EQ(frame.at(2, 3).character, c.character) << int(c.byte);
  }
}

TEST(ConsoleFrame, BlinkingCellsAreBlankInTheSecondHalfOfTheBlinkAndNeverBrightenTheBack) {
  // 0x9E is 0x1E with the blink bit 0x80 set. That bit must not reach the console, where it means
  // a bright background; '+' has no such bit and stays in both halves.
  const render::ScreenImage image = screenWith({{{5, 10}, {'*', 0x9E}}, {{5, 11}, {'+', 0x1E}}});
  const ConsoleFrame shown = composeFrame(image, true, 80, 25);
  const ConsoleFrame hidden = composeFrame(image, false, 80, 25);
  EXPECT_EQ(shown.at(4, 9), (ConsoleCell{u'*', 0x1E}));
  // Only the character goes: the attribute stays 0x1E, so the background does not flicker.
  EXPECT_EQ(hidden.at(4, 9), (ConsoleCell{u' ', 0x1E}));
  EXPECT_EQ(shown.at(4, 10), (ConsoleCell{u'+', 0x1E}));
  EXPECT_EQ(hidden.at(4, 10), (ConsoleCell{u'+', 0x1E}));
}

TEST(ConsoleFrame, TheCursorIsPlacedOnTheScreenOrHidden) {
  render::ScreenImage image = screenWith({});
  image.cursorShown = true;
  image.cursorRow = 12;
  image.cursorColumn = 57;
  const ConsoleFrame frame = composeFrame(image, true, 100, 30);
  // The top margin of 2 plus row 12 counted from 0; the column works likewise, giving 66.
  EXPECT_EQ(frame.cursorLine, 2 + 11);
  EXPECT_EQ(frame.cursorColumn, 10 + 56);
  // Row and column stay set, so the flag alone must hide the cursor.
  image.cursorShown = false;
  EXPECT_FALSE(composeFrame(image, true, 100, 30).cursorLine.has_value());
}

TEST(ConsoleFrame, AWindowTooSmallShowsTheNoticeWithItsSize) {
  const render::ScreenImage image = screenWith({{{1, 1}, {'Q', 0x1E}}}, 4);
  // Too narrow, too low, and both: one short dimension is enough for the notice.
  for (const auto& [columns, lines] : {std::pair{79, 25}, std::pair{120, 24}, std::pair{60, 10}}) {
    const ConsoleFrame frame = composeFrame(image, true, columns, lines);
    EXPECT_TRUE(frame.tooSmall());
    EXPECT_FALSE(frame.cursorLine.has_value());
    std::u16string all;
    // The line breaks keep a match from running across two lines, so each phrase looked for below
    // must fit whole on one line, even at 60 columns.
    for (int line = 0; line < lines; ++line) all += lineText(frame, line) + u"\n";
    const std::string size = std::to_string(columns) + " x " + std::to_string(lines);
    const std::u16string expected(size.begin(), size.end());
    EXPECT_NE(all.find(u"80 x 25"), std::u16string::npos) << size;
    EXPECT_NE(all.find(u"This one is " + expected + u"."), std::u16string::npos) << size;
    EXPECT_EQ(all.find(u'Q'), std::u16string::npos) << "the game shows through";
    // The border colour 4 must not show either; the notice fills the whole window with 0x07.
    for (const ConsoleCell& cell : frame.cells) ASSERT_EQ(cell.attribute, 0x07);
  }
}

TEST(ConsoleFrame, TheConsoleColoursAreTheTextScreens) {
  // 0x00BBGGRR: brown, not dark yellow; the bright ones a third lighter.
  EXPECT_EQ(consoleColour(0), 0x000000u);
  EXPECT_EQ(consoleColour(1), 0xAA0000u);
  EXPECT_EQ(consoleColour(4), 0x0000AAu);
  // Colour 6 has its green at 0x55 where the regular pattern would give 0xAA.
  EXPECT_EQ(consoleColour(6), 0x0055AAu);
  EXPECT_EQ(consoleColour(7), 0xAAAAAAu);
  // Bright colours add 0x55 to each part: blue goes from 0xAA to 0xFF, green and red from 0 to
  // 0x55.
  EXPECT_EQ(consoleColour(9), 0xFF5555u);
  EXPECT_EQ(consoleColour(14), 0x55FFFFu);
  EXPECT_EQ(consoleColour(15), 0xFFFFFFu);
}

}  // namespace
}  // namespace zorbley::windows
