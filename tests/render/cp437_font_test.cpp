// SPDX-License-Identifier: GPL-2.0-or-later
// Code page 437 characters and the glyphs read from a Unifont hex file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "platform/render/cp437.h"
#include "platform/render/font.h"
#include "tests/support/missing.h"

namespace zorbley::render {
namespace {

TEST(Cp437, KnownBytesShowTheirCharacters) {
  const struct {
    int byte;
    char32_t character;
  } cases[] = {{0, U' '},   {1, U'☺'},   {2, U'☻'},   {7, U'•'},    {13, U'♪'},
               {31, U'▼'},  {32, U' '},  {65, U'A'},  {126, U'~'},  {127, U'⌂'},
               {128, U'Ç'}, {158, U'₧'}, {176, U'░'}, {201, U'╔'},  {219, U'█'},
               {224, U'α'}, {246, U'÷'}, {254, U'■'}, {255, 0x00A0}};
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<std::uint32_t>(cp437Character(static_cast<std::uint8_t>(c.byte))),
              static_cast<std::uint32_t>(c.character))
        << "byte " << c.byte;
  }
}

TEST(Cp437, EveryVisibleByteHasACharacterOfItsOwn) {
  std::set<char32_t> seen;
  for (int byte = 1; byte < 256; ++byte) {
    if (byte == 32) continue;
    const char32_t c = cp437Character(static_cast<std::uint8_t>(byte));
    EXPECT_TRUE(seen.insert(c).second) << "byte " << byte << " repeats a character";
    EXPECT_FALSE(c < 32 || (c >= 127 && c < 160 && c != 0xA0)) << "byte " << byte;
  }
}

TEST(Cp437, TypedCharactersGiveTheirBytes) {
  for (int byte = 32; byte < 256; ++byte) {
    if (byte == 127) continue;
    EXPECT_EQ(cp437Byte(cp437Character(static_cast<std::uint8_t>(byte))), byte) << "byte " << byte;
  }
  // The pictographs stand for control codes: typing one gives nothing.
  for (int byte = 1; byte < 32; ++byte) {
    EXPECT_EQ(cp437Byte(cp437Character(static_cast<std::uint8_t>(byte))), std::nullopt)
        << "byte " << byte;
  }
  EXPECT_EQ(cp437Byte(U'⌂'), std::nullopt);
  EXPECT_EQ(cp437Byte(U'€'), std::nullopt);
  EXPECT_EQ(cp437Byte(U'\t'), std::nullopt);
  EXPECT_EQ(cp437Byte(U'β'), 225);  // looks like sharp s
  EXPECT_EQ(cp437Byte(U'μ'), 230);  // looks like the micro sign
}

// A hex file with a glyph for every wanted code point: row r of byte b is b ^ r, narrow.
std::string syntheticHex(int skipByte = -1, int wideByte = -1) {
  std::string text;
  char line[160];
  for (int byte = 1; byte < 255; ++byte) {
    if (byte == 32 || byte == skipByte) continue;
    const char32_t character = cp437Character(static_cast<std::uint8_t>(byte));
    std::snprintf(line, sizeof line, "%04X:", static_cast<unsigned>(character));
    text += line;
    for (int row = 0; row < kGlyphHeight; ++row) {
      const unsigned bits = static_cast<unsigned>(byte ^ row) & 0xFF;
      if (byte == wideByte) {
        // Each pixel doubled: narrowing gives the same glyph back.
        unsigned wide = 0;
        for (int x = 0; x < 8; ++x) {
          if (bits & (0x80u >> x)) wide |= 0xC000u >> (2 * x);
        }
        std::snprintf(line, sizeof line, "%04X", wide);
      } else {
        std::snprintf(line, sizeof line, "%02X", bits);
      }
      text += line;
    }
    text += '\n';
  }
  // A glyph for the blank: it must not show.
  text += "0020:FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\n";
  return text;
}

TEST(UnifontHex, ReadsEveryGlyphBitExact) {
  std::istringstream in(syntheticHex(-1, 200) + "garbage line\nZZZZ:00\n");
  const FontLoad load = parseUnifontHex(in);
  ASSERT_TRUE(load.font) << load.error;
  for (int byte = 0; byte < 256; ++byte) {
    const bool blank = byte == 0 || byte == 32 || byte == 255;
    for (int row = 0; row < kGlyphHeight; ++row) {
      const int expected = blank ? 0 : (byte ^ row) & 0xFF;
      ASSERT_EQ(load.font->glyphs[byte][row], expected) << "byte " << byte << " row " << row;
    }
  }
}

TEST(UnifontHex, WideGlyphKeepsEveryLitColumnPair) {
  std::string text = syntheticHex();
  // U+263A (byte 1) again, 16 wide: only the right pixel of the first pair and the left one of
  // the last pair lit on row 0; later lines replace earlier ones.
  text += "263A:4001" + std::string(60, '0') + "\n";
  std::istringstream in(text);
  const FontLoad load = parseUnifontHex(in);
  ASSERT_TRUE(load.font);
  EXPECT_EQ(load.font->glyphs[1][0], 0x81);
  EXPECT_EQ(load.font->glyphs[1][1], 0);
}

TEST(UnifontHex, MissingGlyphIsNamed) {
  std::istringstream in(syntheticHex(246));
  const FontLoad load = parseUnifontHex(in);
  EXPECT_FALSE(load.font);
  EXPECT_NE(load.error.find("1 of the 253"), std::string::npos) << load.error;
  EXPECT_NE(load.error.find("U+00F7"), std::string::npos) << load.error;
}

TEST(UnifontHex, BitmapOfTheWrongLengthDoesNotCount) {
  std::string text = syntheticHex(1);
  text += "263A:00FF00\n";
  std::istringstream in(text);
  const FontLoad load = parseUnifontHex(in);
  EXPECT_FALSE(load.font);
  EXPECT_NE(load.error.find("U+263A"), std::string::npos) << load.error;
}

TEST(UnifontHex, DebianUnifontHasTheSmilingFace) {
  const char* path = "/usr/share/unifont/unifont.hex";
  if (!std::filesystem::exists(path)) ZORBLEY_SKIP_UNLESS_CI(std::string("no ") + path);
  const FontLoad load = loadFont(std::string(path));
  ASSERT_TRUE(load.font) << load.error;
  const Glyph face = {0x00, 0x00, 0x00, 0x00, 0x3C, 0x42, 0x81, 0xA5,
                      0x81, 0xA5, 0x99, 0x42, 0x3C, 0x00, 0x00, 0x00};
  EXPECT_EQ(load.font->glyphs[1], face);
  Glyph full;
  full.fill(0xFF);
  EXPECT_EQ(load.font->glyphs[219], full);
  EXPECT_EQ(load.font->glyphs[255], Glyph{});
}

// The glyphs built into the program are Unifont's: the same smiling face and full block as the
// file, and every glyph as the file has it.
TEST(FontLoad, WithoutAFileTheBuiltInGlyphsAreUnifonts) {
  const FontLoad builtIn = loadFont(std::nullopt);
  ASSERT_TRUE(builtIn.font) << builtIn.error;
  const Glyph face = {0x00, 0x00, 0x00, 0x00, 0x3C, 0x42, 0x81, 0xA5,
                      0x81, 0xA5, 0x99, 0x42, 0x3C, 0x00, 0x00, 0x00};
  EXPECT_EQ(builtIn.font->glyphs[1], face);
  EXPECT_EQ(builtIn.font->glyphs[0], Glyph{});
  const char* path = "/usr/share/unifont/unifont.hex";
  if (!std::filesystem::exists(path)) ZORBLEY_SKIP_UNLESS_CI(std::string("no ") + path);
  const FontLoad file = loadFont(std::string(path));
  ASSERT_TRUE(file.font) << file.error;
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(builtIn.font->glyphs[byte], file.font->glyphs[byte]) << "byte " << byte;
  }
}

TEST(FontLoad, NamedFileThatCannotBeReadIsReported) {
  const FontLoad load = loadFont(std::string("/nonexistent/zorbley-font.hex"));
  EXPECT_FALSE(load.font);
  EXPECT_NE(load.error.find("/nonexistent/zorbley-font.hex"), std::string::npos) << load.error;
}

TEST(FontLoad, NamedFileThatIsNoFontIsReported) {
  const std::string path = ::testing::TempDir() + "zorbley-not-a-font.hex";
  std::ofstream(path) << "hello\n";
  const FontLoad load = loadFont(path);
  EXPECT_FALSE(load.font);
  EXPECT_NE(load.error.find("cannot be used"), std::string::npos) << load.error;
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace zorbley::render
