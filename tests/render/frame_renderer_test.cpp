// SPDX-License-Identifier: GPL-2.0-or-later
// The frame drawn from a text screen: glyph pixels, palette, border, blink, cursor, the changed
// rectangle, and where the frame goes in a window.
#include "platform/render/frame_renderer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/layout.h"
#include "tests/support/pattern_font.h"

namespace zorbley::render {

// GoogleTest finds a PrintTo by argument-dependent lookup, which does not reach into the unnamed
// namespace below, so these three stand outside it. Without them a failed comparison would not
// show its values in this readable form.
void PrintTo(const Placement& p, std::ostream* os) {
  *os << p.width << " x " << p.height << " at " << p.x << "," << p.y;
}
void PrintTo(const PixelRect& r, std::ostream* os) {
  *os << r.width << " x " << r.height << " at " << r.x << "," << r.y;
}
// int{} makes each channel print as a number; a byte-sized one would go to the stream as a
// character.
void PrintTo(const Rgb& c, std::ostream* os) {
  *os << "rgb(" << int{c.red} << "," << int{c.green} << "," << int{c.blue} << ")";
}

namespace {

using test::patternFont;

// GoogleTest builds a new fixture for each test, so each test's first draw() starts from a
// renderer that has drawn nothing yet.
class FrameTest : public ::testing::Test {
 protected:
  FrameTest() : renderer(font) {
    // The low four bits of an attribute are the ink, the next three the paper, and bit 7 is blink:
    // 0x17 is ink 7 on paper 1.
    for (auto& row : image.cells) row.fill(Cell{' ', 0x17});  // white on blue
    // The same colour as the paper of the blank cells, so a test that looks for the border has to
    // choose another one.
    image.borderColour = 1;
  }

  // Every pixel of cell (row, column), 1-based, against its glyph and colours.
  void expectCell(int row, int column, int glyph, int ink, int paper, bool glyphShown = true,
                  bool cursor = false) {
    // Row and column count from 1 here but image.cells counts from 0: cells[11][39] is checked as
    // cell (12, 40).
    const int left = kBorderWidth + (column - 1) * kGlyphWidth;
    const int top = kBorderHeight + (row - 1) * kGlyphHeight;
    for (int y = 0; y < kGlyphHeight; ++y) {
      unsigned bits = glyphShown ? font.glyphs[glyph][y] : 0u;
      // The cursor replaces the glyph's bits, so its rows are solid ink even where the glyph is
      // blank or hidden by blinking.
      if (cursor && y >= kCursorFirstRow) bits = 0xFF;
      for (int x = 0; x < kGlyphWidth; ++x) {
        // Bit 7 is the leftmost pixel: x = 0 tests 0x80 and x = 7 tests 0x01.
        const Rgb expected = kPalette[(bits & (0x80u >> x)) ? ink : paper];
        ASSERT_EQ(renderer.pixel(left + x, top + y), expected)
            << "cell " << row << "," << column << " pixel " << x << "," << y;
      }
    }
  }

  // Members are initialised in the order they are declared, so the font must stay above the
  // renderer that is constructed from it.
  Font font = patternFont();
  FrameRenderer renderer;
  ScreenImage image;
};

TEST_F(FrameTest, CellsShowTheirGlyphsInTheirColours) {
  image.cells[0][0] = Cell{'A', 0x1E};    // yellow on blue, top left
  image.cells[24][79] = Cell{246, 0x4F};  // bright white on red, bottom right
  image.cells[11][39] = Cell{1, 0x06};    // brown on black
  // Ink 0 and paper 7, not 15, because the top bit only means blink. The default BlinkPhase must
  // show blinking glyphs for the check of this cell to hold.
  image.cells[5][5] = Cell{219, 0xF0};    // blink bit and background 7: black on white
  ASSERT_TRUE(renderer.draw(image, BlinkPhase{}));
  expectCell(1, 1, 'A', 14, 1);
  expectCell(25, 80, 246, 15, 4);
  expectCell(12, 40, 1, 6, 0);
  expectCell(6, 6, 219, 0, 7);
  expectCell(2, 2, ' ', 7, 1);
}

TEST_F(FrameTest, PaletteIsTheClassicOne) {
  EXPECT_EQ(kPalette[6], (Rgb{0xAA, 0x55, 0x00}));  // brown, not dark yellow
  EXPECT_EQ(kPalette[8], (Rgb{0x55, 0x55, 0x55}));
  EXPECT_EQ(kPalette[14], (Rgb{0xFF, 0xFF, 0x55}));
  // Every background of 0 to 7 and foreground of 0 to 15 lands in the frame as the palette says.
  for (int attribute = 0; attribute < 128; ++attribute) {
    // Attributes 80 to 127 go round to the first columns again and replace cells drawn earlier.
    // Stopping at 127 keeps the blink bit clear, so attribute >> 4 is the paper alone.
    image.cells[0][attribute % kColumns] = Cell{219, static_cast<std::uint8_t>(attribute)};
    image.cells[1][attribute % kColumns] = Cell{0, static_cast<std::uint8_t>(attribute)};
    renderer.draw(image, BlinkPhase{});
    const int x = kBorderWidth + (attribute % kColumns) * kGlyphWidth;
    EXPECT_EQ(renderer.pixel(x, kBorderHeight), kPalette[(attribute & 15)]) << attribute;
    // Glyph 0 of the pattern font has row 1 = 17: pixel 0 unlit, background.
    EXPECT_EQ(renderer.pixel(x, kBorderHeight + kGlyphHeight + 1), kPalette[attribute >> 4])
        << attribute;
  }
}

TEST_F(FrameTest, PixelBytesAreRedGreenBlueAlpha) {
  image.cells[0][0] = Cell{219, 0x0C};  // light red
  renderer.draw(image, BlinkPhase{});
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(renderer.pixels());
  // Pixels lie row after row, kFrameWidth to a row without padding, four bytes each. Reading
  // through a byte pointer checks the order in memory, whatever the machine's byte order.
  const std::size_t at = (static_cast<std::size_t>(kBorderHeight) * kFrameWidth + kBorderWidth) * 4;
  EXPECT_EQ(bytes[at + 0], 0xFF);
  EXPECT_EQ(bytes[at + 1], 0x55);
  EXPECT_EQ(bytes[at + 2], 0x55);
  EXPECT_EQ(bytes[at + 3], 0xFF);
}

TEST_F(FrameTest, BorderFramesTheTextArea) {
  image.borderColour = 4;
  renderer.draw(image, BlinkPhase{});
  const struct {
    int x, y;
    // The blank cells have ink 7 and paper 1, so a pixel of the text area cannot be colour 4,
    // whether lit or not.
    bool border;
  } points[] = {{0, 0, true},
                {kFrameWidth - 1, kFrameHeight - 1, true},
                {kBorderWidth - 1, kBorderHeight, true},
                {kBorderWidth, kBorderHeight - 1, true},
                {kBorderWidth, kBorderHeight + kTextHeight, true},
                {kBorderWidth + kTextWidth, kBorderHeight + 10, true},
                {kBorderWidth, kBorderHeight + 1, false},
                {kBorderWidth + kTextWidth - 1, kBorderHeight + kTextHeight - 1, false}};
  for (const auto& p : points) {
    EXPECT_EQ(renderer.pixel(p.x, p.y) == kPalette[4], p.border) << p.x << "," << p.y;
  }
  EXPECT_EQ(kFrameWidth * 3, kFrameHeight * 4);
}

TEST_F(FrameTest, BlinkingCellShowsItsGlyphOnlyInTheVisiblePhase) {
  // 0x9F is 0x1F with the blink bit added: the paper stays 1 and does not become 9.
  image.cells[17][26] = Cell{'W', 0x9F};  // blinking bright white on blue
  image.cells[17][27] = Cell{'X', 0x1F};  // the same, not blinking
  renderer.draw(image, BlinkPhase{true, true});
  expectCell(18, 27, 'W', 15, 1, true);
  expectCell(18, 28, 'X', 15, 1, true);
  const auto changed = renderer.draw(image, BlinkPhase{false, true});
  ASSERT_TRUE(changed);
  // The rectangle is one cell in size: the neighbour at index 27 does not blink and must stay out
  // of it.
  EXPECT_EQ(*changed, (PixelRect{kBorderWidth + 26 * 8, kBorderHeight + 17 * 16, 8, 16}));
  expectCell(18, 27, 'W', 15, 1, false);
  expectCell(18, 28, 'X', 15, 1, true);
  // The first flag of BlinkPhase governs cells and the second the cursor, so the glyph returns
  // although the second is now false.
  renderer.draw(image, BlinkPhase{true, false});
  expectCell(18, 27, 'W', 15, 1, true);
}

TEST_F(FrameTest, CursorIsTheBottomTwoRowsOfItsCellWhileVisible) {
  image.cells[13][57] = Cell{'7', 0x1A};
  image.cursorShown = true;
  // The cursor's position counts from 1, so row 14, column 58 is cells[13][57]. It is drawn in
  // that cell's ink, 10 from attribute 0x1A.
  image.cursorRow = 14;
  image.cursorColumn = 58;
  renderer.draw(image, BlinkPhase{true, true});
  expectCell(14, 58, '7', 10, 1, true, true);
  renderer.draw(image, BlinkPhase{true, false});
  expectCell(14, 58, '7', 10, 1, true, false);
  // The phase alone is not enough: with cursorShown false, the visible phase must leave the glyph
  // whole.
  image.cursorShown = false;
  renderer.draw(image, BlinkPhase{true, true});
  expectCell(14, 58, '7', 10, 1, true, false);
}

TEST_F(FrameTest, OnlyChangesAreDrawnAgain) {
  ASSERT_EQ(renderer.draw(image, BlinkPhase{}), (PixelRect{0, 0, kFrameWidth, kFrameHeight}));
  EXPECT_EQ(renderer.draw(image, BlinkPhase{}), std::nullopt);
  // No blinking cell and no cursor: a blink phase changes nothing.
  EXPECT_EQ(renderer.draw(image, BlinkPhase{false, false}), std::nullopt);
  image.cells[2][3].glyph = 'q';
  image.cells[4][10].attribute = 0x12;
  // One rectangle encloses both changes: columns 3 to 10 are 8 cells and rows 2 to 4 are 3, giving
  // 64 x 48 pixels.
  EXPECT_EQ(renderer.draw(image, BlinkPhase{}),
            (PixelRect{kBorderWidth + 3 * 8, kBorderHeight + 2 * 16, 8 * 8, 3 * 16}));
  image.borderColour = 2;
  EXPECT_EQ(renderer.draw(image, BlinkPhase{}), (PixelRect{0, 0, kFrameWidth, kFrameHeight}));
  EXPECT_EQ(renderer.pixel(0, 0), kPalette[2]);
}

TEST(BlinkTiming, CellsBlinkAtTheTextModeRate) {
  // A full blink is two half periods, one shown and one hidden; 1.875 a second makes each about
  // 0.267 seconds.
  const double hertz = static_cast<double>(kTimerHz) / (2.0 * kCellBlinkHalfPeriod);
  EXPECT_NEAR(hertz, 1.875, 0.001);
  EXPECT_EQ(kCellBlinkHalfPeriod, 2 * kCursorBlinkHalfPeriod);
  const struct {
    Instant time;
    BlinkPhase phase;
  } cases[] = {{0, {true, true}},
               {kCursorBlinkHalfPeriod - 1, {true, true}},
               {kCursorBlinkHalfPeriod, {true, false}},
               {kCellBlinkHalfPeriod - 1, {true, false}},
               {kCellBlinkHalfPeriod, {false, true}},
               {3 * kCursorBlinkHalfPeriod, {false, false}},
               {2 * kCellBlinkHalfPeriod, {true, true}}};
  for (const auto& c : cases) EXPECT_EQ(blinkPhaseAt(c.time), c.phase) << c.time;
}

TEST(BlinkTiming, NextChangeOnlyWhenSomethingBlinks) {
  ScreenImage image;
  const Instant t = kCellBlinkHalfPeriod + 5;
  EXPECT_EQ(nextBlinkChange(image, t), std::nullopt);
  image.cells[3][3].attribute = 0x87;
  EXPECT_EQ(nextBlinkChange(image, t), 2 * kCellBlinkHalfPeriod);
  // A time exactly on a boundary gives the following one, so the answer is later than the time
  // asked about.
  EXPECT_EQ(nextBlinkChange(image, 2 * kCellBlinkHalfPeriod), 3 * kCellBlinkHalfPeriod);
  image.cursorShown = true;
  // The earlier of the two changes wins: from just after 2 cursor half periods, the cursor changes
  // at 3 and the cells at 4.
  EXPECT_EQ(nextBlinkChange(image, t), 3 * kCursorBlinkHalfPeriod);
  image.cells[3][3].attribute = 0x07;
  EXPECT_EQ(nextBlinkChange(image, 0), kCursorBlinkHalfPeriod);
}

// Sizes worked out by hand from the monitor's look: the text area 640 x 480 (4:3) or 640 x 400
// (square pixels), a border of a twentieth of it all round, as large as fits, centred.
TEST(Layout, TextAreaAsLargeAsTheShapeAllows) {
  // Border included, the text takes 1.1 times its size. For 1280 x 1024, 1280 / 1.1 rounds to 1164
  // wide, three quarters of that is 873 high, and the left-over 116 and 151 are halved, rounding
  // down, to 58 and 75. An empty window still gets a 1 x 1 area.
  const struct {
    int width, height;
    PixelShape shape;
    Placement placement;
  } cases[] = {
      {704, 528, PixelShape::Tall, {32, 24, 640, 480}},
      {1408, 1056, PixelShape::Tall, {64, 48, 1280, 960}},
      {1280, 1024, PixelShape::Tall, {58, 75, 1164, 873}},  // the width decides
      {1366, 768, PixelShape::Tall, {217, 35, 931, 698}},   // the height decides
      {1920, 1080, PixelShape::Tall, {305, 49, 1309, 982}},
      {352, 264, PixelShape::Tall, {16, 12, 320, 240}},
      {704, 528, PixelShape::Square, {32, 64, 640, 400}},
      {704, 440, PixelShape::Square, {32, 20, 640, 400}},
      {1920, 1080, PixelShape::Square, {174, 49, 1571, 982}},
      {0, 0, PixelShape::Tall, {0, 0, 1, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(placeText(c.width, c.height, c.shape), c.placement) << c.width << " x " << c.height;
  }
}

TEST(Layout, FullScreenFillsOneWayAndKeepsTheShape) {
  for (const PixelShape shape : {PixelShape::Tall, PixelShape::Square}) {
    const double aspect = shape == PixelShape::Tall ? 4.0 / 3.0 : 1.6;
    // Odd steps make the sizes alternate between even and odd, so centring is tried with both.
    for (int width = 300; width <= 4000; width += 97) {
      for (int height = 200; height <= 2400; height += 89) {
        const Placement p = placeText(width, height, shape);
        // The text area and its border reach two opposite edges of the screen.
        const bool wide = std::abs(p.width * 1.1 - width) <= 2.0;
        const bool high = std::abs(p.height * 1.1 - height) <= 2.0;
        ASSERT_TRUE(wide || high) << width << " x " << height;
        ASSERT_LE(p.width * 1.1, width + 1.0) << width << " x " << height;
        ASSERT_LE(p.height * 1.1, height + 1.0) << width << " x " << height;
        ASSERT_NEAR(p.width, p.height * aspect, 1.0) << width << " x " << height;
        // An odd remainder cannot be split evenly, so one pixel of difference is allowed: 1366
        // wide gives 2 * 217 + 931 = 1365.
        ASSERT_LE(std::abs(2 * p.x + p.width - width), 1) << "centred";
        ASSERT_LE(std::abs(2 * p.y + p.height - height), 1) << "centred";
      }
    }
  }
}

TEST(Layout, WholeScaleForAWindow) {
  // At scale 1 the text and border need 704 x 528 when Tall and 704 x 440 when Square. Here scale
  // 2 would need 1056 rows and only 1032 are there.
  EXPECT_EQ(wholeScaleFitting(1920, 1032, PixelShape::Tall), 1);
  EXPECT_EQ(wholeScaleFitting(2560, 1392, PixelShape::Tall), 2);
  // Three times 704 x 440 is 2112 x 1320, which fits; the Tall shape would need 1584 rows at that
  // scale.
  EXPECT_EQ(wholeScaleFitting(2560, 1392, PixelShape::Square), 3);
  EXPECT_EQ(wholeScaleFitting(3840, 2112, PixelShape::Tall), 4);
  // Not even scale 1 fits here, but the result does not go below 1.
  EXPECT_EQ(wholeScaleFitting(300, 200, PixelShape::Tall), 1);
}

}  // namespace
}  // namespace zorbley::render
