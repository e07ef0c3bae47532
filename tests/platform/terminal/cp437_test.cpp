// SPDX-License-Identifier: GPL-2.0-or-later
// Code page 437 glyphs on screen and typed characters back to bytes.
#include "platform/terminal/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zorbley::terminal {
namespace {

// Checks the code page in both directions, and the UTF-8 encoding of characters. Byte to glyph
// covers all 256 values, while character to byte is narrower: it accepts text and gives nullopt
// for pictographs, control characters and characters the code page lacks. The two are therefore
// inverse only over the bytes that stand for text.
struct GlyphCase {
  int byte;
  char32_t glyph;
};

TEST(Cp437, KnownGlyphs) {
  const GlyphCase cases[] = {
      {0, U' '},   {1, U'☺'},   {2, U'☻'},   {7, U'•'},   {8, U'◘'},   {9, U'○'},   {10, U'◙'},
      {13, U'♪'},  {24, U'↑'},  {27, U'←'},  {31, U'▼'},  {32, U' '},  {65, U'A'},  {126, U'~'},
      {127, U'⌂'}, {128, U'Ç'}, {130, U'é'}, {155, U'¢'}, {156, U'£'}, {158, U'₧'}, {176, U'░'},
      {179, U'│'}, {196, U'─'}, {201, U'╔'}, {219, U'█'}, {224, U'α'}, {225, U'ß'}, {230, U'µ'},
      {246, U'÷'}, {248, U'°'}, {251, U'√'}, {254, U'■'}, {255, U' '}};
  for (const GlyphCase& c : cases) {
    EXPECT_EQ(glyphOf(static_cast<std::uint8_t>(c.byte)), c.glyph) << "byte " << c.byte;
  }
}

TEST(Cp437, NoByteReachesTheTerminalAsAControlCharacter) {
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t glyph = glyphOf(static_cast<std::uint8_t>(byte));
    // A terminal would act on C0 controls, DEL and the C1 range instead of drawing them; byte 27,
    // for one, has to come out as an arrow and not as Esc.
    EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) << "byte " << byte;
  }
}

TEST(Cp437, EveryByteButTheBlanksHasAGlyphOfItsOwn) {
  std::set<char32_t> seen;
  for (int byte = 0; byte < 256; ++byte) {
    if (byte == 0 || byte == 32 || byte == 255) continue;
    // insert reports false for a glyph already seen, so a failure names the second byte that uses
    // it.
    EXPECT_TRUE(seen.insert(glyphOf(static_cast<std::uint8_t>(byte))).second) << "byte " << byte;
  }
}

TEST(Cp437, TypedTextRoundTrips) {
  for (int byte = 32; byte < 255; ++byte) {
    // Byte 127 draws as a house, a pictograph that byteOf refuses, so it cannot round-trip.
    if (byte == 127) continue;
    EXPECT_EQ(byteOf(glyphOf(static_cast<std::uint8_t>(byte))), byte) << "byte " << byte;
  }
}

TEST(Cp437, TypedCharacters) {
  EXPECT_EQ(byteOf(U'é'), 130);
  EXPECT_EQ(byteOf(U'ü'), 129);
  EXPECT_EQ(byteOf(U'ñ'), 164);
  EXPECT_EQ(byteOf(U'£'), 156);
  EXPECT_EQ(byteOf(U'β'), 225);  // Greek beta: the code page's sharp s stands for both
  // This is Greek mu, U+03BC; the glyph of byte 230 is the micro sign, U+00B5, and both must give
  // 230.
  EXPECT_EQ(byteOf(U'μ'), 230);
  EXPECT_EQ(byteOf(U'€'), std::nullopt);
  EXPECT_EQ(byteOf(U'☺'), std::nullopt);  // a pictograph is not text
  EXPECT_EQ(byteOf(U'⌂'), std::nullopt);
  EXPECT_EQ(byteOf(0x1B), std::nullopt);
  EXPECT_EQ(byteOf(0x7F), std::nullopt);
  EXPECT_EQ(byteOf(0x1F600), std::nullopt);
}

TEST(Cp437, Utf8) {
  EXPECT_EQ(utf8(U'A'), "A");
  EXPECT_EQ(utf8(U'ü'), "\xC3\xBC");
  EXPECT_EQ(utf8(U'⌂'), "\xE2\x8C\x82");
  EXPECT_EQ(utf8(U'\U0001D11E'), "\xF0\x9D\x84\x9E");
  // A lone surrogate has no UTF-8 form, so U+FFFD is written in its place.
  EXPECT_EQ(utf8(0xD800), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace zorbley::terminal
